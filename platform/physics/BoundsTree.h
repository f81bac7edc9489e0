// BoundsTree: the physics scene's broad phase, a binary tree of axis-aligned boxes whose leaves are
// items (the scene's numbers for its colliders). A leaf holds its item's world box grown by MARGIN
// on every side, so an item that moves a little stays in its leaf and the tree changes only when
// it leaves that box. New
// leaves go where they add the least surface to the tree, and every change rebalances the path
// above it, so a query visits about log n boxes plus the ones it really touches. Promises:
//  - Query visits every leaf whose box touches the given box (faces included), and Raycast every
//    leaf whose box the ray enters within maxDistance (inclusive), each leaf once; both visit in
//    tree order, which depends on the order of the changes made, never on addresses, so callers
//    that need an order sort what they collect;
//  - the boxes are conservative: a leaf's box always holds the box it was last given;
//  - nothing allocates once the node pool has grown to the tree's size; a query allocates nothing;
//  - a visitor may query the tree again, but must not change it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine {

class BoundsTree {
public:
    static constexpr float MARGIN = 0.1f;
    static constexpr int32_t NONE = -1;
    // A walk holds at most the tree's height on its stack; the tree is kept balanced (height at
    // most 1.44 log2 of the leaves), so this covers far more leaves than a world holds.
    static constexpr size_t STACK_ROOM = 128;

    // A new leaf for the item around its world box; returns the leaf's id.
    int32_t Insert(const Bounds& box, int32_t item);
    void Remove(int32_t leaf);
    // Gives the leaf its item's new box; the tree changes only when the box left the leaf's.
    // Returns whether the leaf's box changed.
    bool Move(int32_t leaf, const Bounds& box);

    // Makes room for this many leaves, so that growing to it
    // allocates nothing later.
    void Reserve(size_t leaves) { nodes_.reserve(2 * leaves); }

    size_t LeafCount() const { return leafCount_; }
    // The longest path from the root to a leaf (0 for one leaf or none).
    int Height() const { return root_ == NONE ? 0 : nodes_[static_cast<size_t>(root_)].height; }

    template <class F>
    void Query(const Bounds& box, F&& visit) const {
        const Vector3 lo = box.Min(), hi = box.Max();
        Walk([&](const Node& n) { return Touches(n, lo, hi); }, visit);
    }
    // The same for a box given by its corners (a leaf's own box, say).
    template <class F>
    void Query(const Vector3& lo, const Vector3& hi, F&& visit) const {
        Walk([&](const Node& n) { return Touches(n, lo, hi); }, visit);
    }
    // The box a leaf holds: its item's box grown by the margin (or more).
    void LeafBox(int32_t leaf, Vector3& lo, Vector3& hi) const {
        lo = nodes_[static_cast<size_t>(leaf)].lo;
        hi = nodes_[static_cast<size_t>(leaf)].hi;
    }
    template <class F>
    void Raycast(const Ray& ray, float maxDistance, F&& visit) const {
        Walk([&](const Node& n) { return RayEnters(n, ray, maxDistance); }, visit);
    }

private:
    struct Node {
        Vector3 lo, hi;
        int32_t parent = NONE;
        int32_t left = NONE;  // NONE for a leaf
        int32_t right = NONE;
        int32_t height = 0;  // 0 for a leaf, -1 while free
        int32_t item = NONE;
        bool IsLeaf() const { return left == NONE; }
    };

    static bool Touches(const Node& n, const Vector3& lo, const Vector3& hi) {
        return n.lo.x <= hi.x && n.hi.x >= lo.x && n.lo.y <= hi.y && n.hi.y >= lo.y && n.lo.z <= hi.z && n.hi.z >= lo.z;
    }
    static bool RayEnters(const Node& n, const Ray& ray, float maxDistance);

    template <class Enter, class F>
    void Walk(Enter&& enter, F&& visit) const {
        // Depth first, left before right; a child is tested before it is put on the stack, and
        // the stack is the walk's own (so queries may nest).
        if (root_ == NONE || !enter(nodes_[static_cast<size_t>(root_)])) return;
        WalkFrom(root_, enter, visit);
    }
    template <class Enter, class F>
    void WalkFrom(int32_t at, Enter& enter, F& visit) const {
        int32_t stack[STACK_ROOM];
        size_t depth = 0;
        for (;;) {
            const Node& n = nodes_[static_cast<size_t>(at)];
            if (n.IsLeaf()) {
                visit(n.item);
            } else {
                const bool left = enter(nodes_[static_cast<size_t>(n.left)]);
                const bool right = enter(nodes_[static_cast<size_t>(n.right)]);
                if (left) {
                    // A tree taller than the stack (never seen) has its right side walked first.
                    if (right && depth == STACK_ROOM) WalkFrom(n.right, enter, visit);
                    else if (right) stack[depth++] = n.right;
                    at = n.left;
                    continue;
                }
                if (right) {
                    at = n.right;
                    continue;
                }
            }
            if (depth == 0) return;
            at = stack[--depth];
        }
    }

    int32_t Allocate();
    void Free(int32_t node);
    void InsertLeaf(int32_t leaf);
    void RemoveLeaf(int32_t leaf);
    // Refits the boxes and heights from node up to the root, rotating where one side got too tall.
    void FixUpwards(int32_t node);
    int32_t Balance(int32_t node);
    void Refit(Node& n) const;

    std::vector<Node> nodes_;
    int32_t root_ = NONE;
    int32_t free_ = NONE;  // free nodes, linked through parent
    size_t leafCount_ = 0;
};

}  // namespace Engine
