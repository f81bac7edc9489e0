/*
 * Keeps item boxes in a binary tree that changes leaf by leaf, so queries can skip whole branches.
 * Nodes live in one vector and refer to each other by index, with freed ones chained for reuse.
 * Insert, Remove and Move share InsertLeaf and RemoveLeaf, which splice one inner node in or out
 * and then have FixUpwards repair boxes, heights and balance up to the root. A leaf's id stays
 * valid until Remove, because moves and rotations only relink nodes.
 */
#include "platform/physics/BoundsTree.h"

#include <cmath>
#include <utility>

namespace Engine {

namespace {

// Half the surface of a box: what a query pays, roughly, for entering it.
float Area(const Vector3& lo, const Vector3& hi) {
    const Vector3 d = hi - lo;
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

}  // namespace

// Takes the head of the free list before growing the vector. Growth can move the nodes, so a Node
// reference obtained before this call must not be used after it.
int32_t BoundsTree::Allocate() {
    int32_t id;
    if (free_ != NONE) {
        id = free_;
        free_ = nodes_[static_cast<size_t>(id)].parent;
    } else {
        id = static_cast<int32_t>(nodes_.size());
        nodes_.emplace_back();
    }
    nodes_[static_cast<size_t>(id)] = Node{};
    return id;
}

void BoundsTree::Free(int32_t node) {
    Node& n = nodes_[static_cast<size_t>(node)];
    // Resetting wipes the links, so whatever the caller still needs from the node must be read
    // beforehand.
    n = Node{};
    n.height = -1;
    n.parent = free_;
    free_ = node;
}

int32_t BoundsTree::Insert(const Bounds& box, int32_t item) {
    const int32_t leaf = Allocate();
    Node& n = nodes_[static_cast<size_t>(leaf)];
    const Vector3 margin(MARGIN, MARGIN, MARGIN);
    // A box from 0 to 1 on an axis is stored as -0.1 to 1.1.
    n.lo = box.Min() - margin;
    n.hi = box.Max() + margin;
    n.item = item;
    InsertLeaf(leaf);
    ++leafCount_;
    return leaf;
}

void BoundsTree::Remove(int32_t leaf) {
    // Unlinking comes first because it needs the parent link that Free overwrites.
    RemoveLeaf(leaf);
    Free(leaf);
    --leafCount_;
}

bool BoundsTree::Move(int32_t leaf, const Bounds& box) {
    Node& n = nodes_[static_cast<size_t>(leaf)];
    const Vector3 lo = box.Min(), hi = box.Max();
    // Still inside the grown box, faces included: the stored box stays conservative, so nothing is
    // touched.
    if (n.lo.x <= lo.x && n.lo.y <= lo.y && n.lo.z <= lo.z && hi.x <= n.hi.x && hi.y <= n.hi.y && hi.z <= n.hi.z)
        return false;
    // Unless the leaf is the root, this frees its parent node and InsertLeaf takes one back, so a
    // move never grows the pool.
    RemoveLeaf(leaf);
    const Vector3 margin(MARGIN, MARGIN, MARGIN);
    Node& moved = nodes_[static_cast<size_t>(leaf)];
    moved.lo = lo - margin;
    moved.hi = hi + margin;
    InsertLeaf(leaf);
    return true;
}

bool BoundsTree::RayEnters(const Node& n, const Ray& ray, float maxDistance) {
    // The slab test of Bounds::IntersectRay, limited to 0..maxDistance along the ray.
    const Vector3& o = ray.Origin();
    const Vector3& d = ray.Direction();
    float t0 = 0.0f, t1 = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float oa = o[axis], da = d[axis];
        // Nearly parallel to this pair of faces: dividing would blow up, so the origin itself must
        // lie between them.
        if (std::fabs(da) < 1e-12f) {
            if (oa < n.lo[axis] || oa > n.hi[axis]) return false;
            continue;
        }
        float ta = (n.lo[axis] - oa) / da;
        float tb = (n.hi[axis] - oa) / da;
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) t0 = ta;
        if (tb < t1) t1 = tb;
        // Equality passes, so a ray that just grazes an edge or starts on a face counts as
        // entering.
        if (t0 > t1) return false;
    }
    return true;
}

// Both children must already be right, which is why callers work from the bottom up.
void BoundsTree::Refit(Node& n) const {
    const Node& l = nodes_[static_cast<size_t>(n.left)];
    const Node& r = nodes_[static_cast<size_t>(n.right)];
    n.lo = Vector3::Min(l.lo, r.lo);
    n.hi = Vector3::Max(l.hi, r.hi);
    n.height = 1 + (l.height > r.height ? l.height : r.height);
}

void BoundsTree::InsertLeaf(int32_t leaf) {
    if (root_ == NONE) {
        root_ = leaf;
        nodes_[static_cast<size_t>(leaf)].parent = NONE;
        return;
    }
    // Walk down to the node whose pairing with the leaf adds the least surface: making a new
    // parent here costs the combined box; going further down costs that child's growth, plus the
    // growth of every box on the way (inherited).
    const Vector3 lo = nodes_[static_cast<size_t>(leaf)].lo, hi = nodes_[static_cast<size_t>(leaf)].hi;
    int32_t index = root_;
    while (!nodes_[static_cast<size_t>(index)].IsLeaf()) {
        const Node& n = nodes_[static_cast<size_t>(index)];
        const float combined = Area(Vector3::Min(n.lo, lo), Vector3::Max(n.hi, hi));
        const float here = 2.0f * combined;
        // Example: a node of area 10 that would grow to 12 gives here = 24 and inherited = 4. A
        // leaf child whose combined box has area 7 then costs 11, so the walk goes down.
        const float inherited = 2.0f * (combined - Area(n.lo, n.hi));
        auto descend = [&](int32_t child) {
            const Node& c = nodes_[static_cast<size_t>(child)];
            const float grown = Area(Vector3::Min(c.lo, lo), Vector3::Max(c.hi, hi));
            return (c.IsLeaf() ? grown : grown - Area(c.lo, c.hi)) + inherited;
        };
        const float left = descend(n.left), right = descend(n.right);
        // Stops only when pairing here beats both children; ties go down, and to the left when the
        // two are equal, so the same changes give the same tree.
        if (here < left && here < right) break;
        index = left <= right ? n.left : n.right;
    }

    const int32_t sibling = index;
    const int32_t oldParent = nodes_[static_cast<size_t>(sibling)].parent;
    const int32_t parent = Allocate();  // may move the pool: indices only from here
    Node& p = nodes_[static_cast<size_t>(parent)];
    p.parent = oldParent;
    p.left = sibling;
    p.right = leaf;
    nodes_[static_cast<size_t>(sibling)].parent = parent;
    nodes_[static_cast<size_t>(leaf)].parent = parent;
    if (oldParent == NONE) {
        root_ = parent;
    } else {
        Node& op = nodes_[static_cast<size_t>(oldParent)];
        (op.left == sibling ? op.left : op.right) = parent;
    }
    FixUpwards(parent);
}

// Puts the sibling in the parent's place and frees the parent. The leaf itself stays allocated,
// for Move to link again or Remove to free.
void BoundsTree::RemoveLeaf(int32_t leaf) {
    if (leaf == root_) {
        root_ = NONE;
        return;
    }
    const int32_t parent = nodes_[static_cast<size_t>(leaf)].parent;
    const Node& p = nodes_[static_cast<size_t>(parent)];
    const int32_t grand = p.parent;
    const int32_t sibling = p.left == leaf ? p.right : p.left;
    nodes_[static_cast<size_t>(sibling)].parent = grand;
    if (grand == NONE) {
        root_ = sibling;
    } else {
        Node& g = nodes_[static_cast<size_t>(grand)];
        (g.left == parent ? g.left : g.right) = sibling;
    }
    // Resets the node p refers to; grand and sibling were copied out before this.
    Free(parent);
    nodes_[static_cast<size_t>(leaf)].parent = NONE;
    // The sibling's own subtree has not changed, so repair starts at the grandparent.
    if (grand != NONE) FixUpwards(grand);
}

void BoundsTree::FixUpwards(int32_t node) {
    while (node != NONE) {
        // Balance reads only the heights below the node, so it can run before Refit. It returns
        // whichever node now stands in this place, and the climb goes on from that one's parent.
        node = Balance(node);
        Node& n = nodes_[static_cast<size_t>(node)];
        Refit(n);
        node = n.parent;
    }
}

// Example: b has height 0 and c height 2, with children of heights 1 and 0. Then c moves up and
// keeps the child of height 1, while A takes the other and drops to height 1, leaving c at height
// 2 with even sides.
int32_t BoundsTree::Balance(int32_t a) {
    Node& A = nodes_[static_cast<size_t>(a)];
    if (A.IsLeaf()) return a;
    const int32_t b = A.left, c = A.right;
    const int balance = nodes_[static_cast<size_t>(c)].height - nodes_[static_cast<size_t>(b)].height;
    if (balance >= -1 && balance <= 1) return a;

    // The taller child (up) takes A's place; A becomes its child and keeps the other child of A
    // and the shorter of up's two children; up keeps its taller child.
    const bool rightUp = balance > 1;
    const int32_t up = rightUp ? c : b;
    Node& U = nodes_[static_cast<size_t>(up)];
    const int32_t f = U.left, g = U.right;
    const bool fTaller = nodes_[static_cast<size_t>(f)].height > nodes_[static_cast<size_t>(g)].height;
    const int32_t keep = fTaller ? f : g, give = fTaller ? g : f;

    U.parent = A.parent;
    if (U.parent == NONE) {
        root_ = up;
    } else {
        Node& P = nodes_[static_cast<size_t>(U.parent)];
        (P.left == a ? P.left : P.right) = up;
    }
    U.left = a;
    U.right = keep;
    A.parent = up;
    (rightUp ? A.right : A.left) = give;
    nodes_[static_cast<size_t>(give)].parent = a;
    // A is now below U, so its box and height must be settled before U's are derived from them.
    Refit(A);
    Refit(U);
    return up;
}

}  // namespace Engine
