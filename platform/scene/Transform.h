// Transform: position, rotation and scale of an object, local to its parent, and the ordered list
// of its children. Left-handed, y-up, +z forward; angles in degrees.
// World values are derived from the parent chain and kept: a query recomputes only what changed
// since the last one, so reading a world value costs the same at any depth. Whatever changes a
// world pose (a local value, a parent, a re-parenting, a turn) marks the transform and its whole
// subtree stale. Reading is exact (the same composition of every local step as walking the
// chain), and WorldChangeStamp tells a cache of world values whether it is still current.
// Main thread only: queries are const but fill the cache.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        PoseChanged();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        PoseChanged();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        PoseChanged();
    }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e.x, e.y, e.z)); }

    Vector3 Position() const { return WorldMatrix().GetPosition(); }
    void SetPosition(const Vector3& p);
    // The product of the local rotations from the root down.
    Quaternion Rotation() const {
        if (worldDirty_) UpdateWorld();
        return rotation_;
    }
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e.x, e.y, e.z)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    // World scale as far as a vector can tell (exact without rotated non-uniform parents): the
    // product of the local scales, axis by axis.
    Vector3 LossyScale() const {
        if (worldDirty_) UpdateWorld();
        return lossyScale_;
    }

    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    // Turns the object so its forward (or up) points along the given world direction.
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f, Vector3(0, 1, 0))); }

    Matrix4x4 LocalToWorldMatrix() const { return WorldMatrix(); }
    // The general inverse of LocalToWorldMatrix (the zero matrix when that is singular).
    Matrix4x4 WorldToLocalMatrix() const { return WorldMatrix().Inverse(); }

    // Points take position, rotation and scale; vectors rotation and scale; directions rotation only.
    // The inverse forms undo each local step in turn; an axis of zero scale comes back as 0.
    Vector3 TransformPoint(const Vector3& p) const { return WorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return InverseMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformVector(const Vector3& v) const { return WorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return InverseMatrix().MultiplyVector(v); }
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }

    // Changes whenever the world pose may have changed since it was last read: a cache that reads
    // any world value and keeps this number is current while the number stays the same. The
    // numbers come from the world's transform version (World::TransformVersion).
    uint64_t WorldChangeStamp() const { return changeStamp_; }

    // For a cache made from many transforms' world poses (the physics scene's shapes), which
    // should not ask each one whether it moved: a watched transform (a tag of 0 or more, the
    // watcher's own number for it) is put on its world's list of changed watched poses
    // (World::ChangedWatchedPoses) when it starts to be watched and, after the list was cleared,
    // when its world pose changes next; once until the list is cleared. Whoever clears the list
    // reads a world value of every transform on it (so that the next change is seen). A tag of
    // -1 stops the watch and takes the transform off the list.
    void SetPoseWatch(int32_t tag);
    int32_t PoseWatch() const { return poseWatch_; }

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angleDegrees, Space relativeTo = Space::Self);
    // Turns about a world axis through a world point, moving the position too.
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
    // Points forward at the target, with up as close to worldUp as the direction allows.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0)) {
        LookAt(target.Position(), worldUp);
    }

    Transform* Parent() const { return parent_; }
    Transform* Root();
    // keepWorldPose: the object stays where it is in the world; otherwise its local values are kept.
    // Refused (error logged) when the new parent is this transform or one of its descendants.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* ancestor) const;
    // "a/b/c" below this transform, by child names; nullptr when missing.
    Transform* Find(std::string_view path) const;
    // Depth-first search of every descendant by name.
    Transform* FindDeep(std::string_view name) const;

private:
    friend class World;
    friend class GameObject;

    // The world pose of this transform and so of its subtree changed.
    void PoseChanged() {
        if (!worldDirty_ || !inverseDirty_) MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    void UpdateWorld() const;
    void UpdateInverse() const;
    const Matrix4x4& WorldMatrix() const {
        if (worldDirty_) UpdateWorld();
        return localToWorld_;
    }
    const Matrix4x4& InverseMatrix() const {
        if (inverseDirty_) UpdateInverse();
        return worldToLocal_;
    }

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // The cache. A stale transform has stale descendants and a current one current ancestors (a
    // value is recomputed from its parent's), so marking a subtree stops where it is marked already.
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;  // the local steps undone from the root down
    mutable Quaternion rotation_ = Quaternion::Identity();
    mutable Vector3 lossyScale_{1, 1, 1};
    uint64_t changeStamp_ = 0;
    int32_t poseWatch_ = -1;
    bool poseListed_ = false;  // on the world's list of changed watched poses
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace Engine
