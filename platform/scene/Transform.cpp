/*
 * Derives world poses from local position, rotation and scale, and keeps the hierarchy's links in
 * order. MarkSubtreeStale flags the two cached matrices of a whole branch; UpdateWorld and
 * UpdateInverse rebuild them separately, each building on the parent's. The world-space setters
 * convert into the parent's space and end in the local setters. SetParent also keeps the scene's
 * roots and the active state in step with the new links.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

// a * b for matrices whose bottom rows are (0, 0, 0, 1), as operator* adds it up but without the
// products that are known to be zero.
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
    // Elements 3, 7, 11 and 15 are not written below, so the bottom row is whatever the default
    // constructor gives.
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        const float b0 = b.m[c * 4], b1 = b.m[c * 4 + 1], b2 = b.m[c * 4 + 2];
        r.m[c * 4] = a.m[0] * b0 + a.m[4] * b1 + a.m[8] * b2;
        r.m[c * 4 + 1] = a.m[1] * b0 + a.m[5] * b1 + a.m[9] * b2;
        r.m[c * 4 + 2] = a.m[2] * b0 + a.m[6] * b1 + a.m[10] * b2;
    }
    // Only the last column of b has a 1 in its bottom row, so a's translation is added to that
    // column alone.
    r.m[12] += a.m[12];
    r.m[13] += a.m[13];
    r.m[14] += a.m[14];
    return r;
}

}  // namespace

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::MarkSubtreeStale() {
    // Both flags are needed to stop: rebuilding a cache goes through the parent's, so below a
    // transform with both stale nothing is fresh, while one flag alone says nothing about the
    // other matrix.
    if (worldDirty_ && inverseDirty_) return;  // this subtree is marked already
    worldDirty_ = inverseDirty_ = true;
    if (GameObject* go = GetGameObject()) {
        World* world = go->GetWorld();
        // The version rises for each transform marked, so a parent's stamp is lower than those its
        // children get in the same walk.
        changeStamp_ = ++world->transformVersion_;
        // poseListed_ keeps a transform from being listed twice, which the reserved room counts
        // on.
        if (poseWatch_ >= 0 && !poseListed_) {
            poseListed_ = true;
            world->watchedPosesChanged_.push_back(this);
        }
    }
    for (Transform* c : children_) c->MarkSubtreeStale();
}

void Transform::SetPoseWatch(int32_t tag) {
    GameObject* go = GetGameObject();
    if (!go) return;
    World* world = go->GetWorld();
    auto& listed = world->watchedPosesChanged_;
    if (tag >= 0 && poseWatch_ < 0) {
        // Room for every watched transform at once, made as they are watched, so that a change
        // never allocates.
        ++world->watchedPoses_;
        // The first watch asks for room for 18 (2 * 1 + 16); with just that, the 19th asks for 54.
        if (listed.capacity() < world->watchedPoses_) listed.reserve(2 * world->watchedPoses_ + 16);
        // A newly watched transform is listed at once, as if it had just changed.
        if (!poseListed_) {
            poseListed_ = true;
            listed.push_back(this);
        }
    } else if (tag < 0 && poseWatch_ >= 0) {
        --world->watchedPoses_;
        if (poseListed_) {
            poseListed_ = false;
            // The order of the list is not kept: the last entry takes the freed place.
            auto it = std::find(listed.begin(), listed.end(), this);
            if (it != listed.end()) {
                *it = listed.back();
                listed.pop_back();
            }
        }
    }
    // Going from one tag of 0 or more to another changes only this value, not the count or the
    // list.
    poseWatch_ = tag;
}

void Transform::UpdateWorld() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Asked for before the parent's rotation_ and lossyScale_ are read directly below, since
        // UpdateWorld fills all three together.
        const Matrix4x4& parentWorld = parent_->WorldMatrix();
        localToWorld_ = AffineProduct(parentWorld, local);
        rotation_ = parent_->rotation_ * localRotation_;
        // Multiplied axis by axis, ignoring rotation: under a parent scaled (2, 1, 1), an unscaled
        // child turned a quarter about z still gets (2, 1, 1), though its own y axis is the one
        // stretched.
        lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
    } else {
        localToWorld_ = local;
        rotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldDirty_ = false;
}

void Transform::UpdateInverse() const {
    // Undo the local steps: the translation, then the rotation, then the scale (an axis of zero
    // scale gives 0 rather than a singular matrix).
    const Vector3 s = localScale_;
    const Vector3 inv(s.x != 0 ? 1.0f / s.x : 0.0f, s.y != 0 ? 1.0f / s.y : 0.0f, s.z != 0 ? 1.0f / s.z : 0.0f);
    Matrix4x4 local = Matrix4x4::Rotate(Quaternion::Inverse(localRotation_));
    // The inverse scale applies after the inverse rotation, so it multiplies rows, not columns.
    for (int column = 0; column < 3; ++column) {
        local(0, column) *= inv.x;
        local(1, column) *= inv.y;
        local(2, column) *= inv.z;
    }
    // The translation must pass through the same rotation and scale. With position (4, 0, 0),
    // scale 2 and no rotation, t.x is 2 and m[12] is -2, so x = 6 in the parent's space maps to 6
    // * 0.5 - 2 = 1.
    const Vector3 t = local.MultiplyVector(localPosition_);
    local.m[12] = -t.x;
    local.m[13] = -t.y;
    local.m[14] = -t.z;
    // The right-hand matrix applies first: world to the parent's space, then to this one's.
    worldToLocal_ = parent_ ? AffineProduct(local, parent_->InverseMatrix()) : local;
    inverseDirty_ = false;
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to get local
    // back.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World) SetPosition(Position() + delta);
    else SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& e, Space relativeTo) {
    Quaternion r = Quaternion::Euler(e.x, e.y, e.z);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // The offset from the point is turned, then added back: a half turn about y around (1, 0, 0)
    // takes (3, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - Position();
    // The limit is on the squared length, so it means a distance of 0.000001.
    if (dir.SqrMagnitude() < 1e-12f) return;  // looking at itself: keep the rotation
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error(LogContext(GetGameObject()), "Cannot parent '{0}' under itself or one of its children",
                   GetGameObject()->GetName());
        return;
    }
    GameObject* go = GetGameObject();
    World* world = go->GetWorld();
    // The world pose is read before relinking; afterwards it would be worked out from the new
    // parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    } else {
        world->RemoveRoot(go);
    }
    parent_ = parent;
    PoseChanged();
    if (parent) {
        parent->children_.push_back(this);
        Scene* target = parent->GetGameObject()->GetScene();
        if (target != go->GetScene()) {
            // The subtree follows its new parent into that scene.
            world->AddRoot(go, go->GetScene());
            // The object is listed as a root only during the move, as it ends up a child in the
            // target scene.
            world->MoveToScene(go, target);
            world->RemoveRoot(go);
        }
    } else {
        world->AddRoot(go, go->GetScene());
    }
    // Without keepWorldPose the local values stay, so the object moves along with its new parent.
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3(1, 1, 1);
        // World scale 6 under a parent of scale 2 gives local 3; on an axis where the parent's
        // scale is 0 the world scale is used undivided.
        SetLocalScale(Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                              ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                              ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    // Whether the object is active in the hierarchy depends on its parents, which have just
    // changed.
    world->RefreshActive(go);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i] == this) return static_cast<int>(i);
        return -1;
    }
    const auto& roots = GetGameObject()->GetScene()->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == GetGameObject()) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // roots keep their load order
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after this transform was taken out: in A, B, C, moving A to 1 gives
    // B, A, C, and 2 or more puts it last.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), s.size());
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// A transform counts as its own child, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Each part between slashes names a direct child, and the first match is followed without trying
// later children of the same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->GetGameObject()->GetName() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Searches a child's whole branch before its next sibling, so a deep match can win over a nearer
// one; this transform's own name is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->GetGameObject()->GetName() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

}  // namespace Engine
