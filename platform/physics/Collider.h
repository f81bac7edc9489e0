// Collider: the base of BoxCollider, SphereCollider and CapsuleCollider. The shape is authored in
// the object's local space and follows the transform (world position, rotation and lossy scale,
// read at every query; a rotated parent with non-uniform scale would shear the shape, which is
// not followed: the shape stays a box, sphere or capsule). A collider takes part in ray casts,
// overlap queries and triggers exactly while it is enabled and its object active in the hierarchy:
// it joins its world's PhysicsScene when enabled and leaves it when disabled or destroyed. Its
// layer is its object's layer. GetBounds and ClosestPoint answer from the transform whether or
// not the collider is in the scene; Raycast against a collider outside the scene hits nothing.
// The scene keeps each collider's world shape and recomputes it when the transform's world pose or
// the authored values (ShapeInputs, isTrigger) changed, at its next query or fixed step.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/math/Bounds.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/scene/Component.h"

namespace Engine {

struct RaycastHit;

// An authored value of a collider's shape (isTrigger, center, size, radius, height, direction). It
// reads as a T; assigning it, or taking it for writing (Edit, as reflection does), counts an edit
// (Collider::EditCount). So the physics scenes know without comparing every collider at every
// query whether authored values may have changed since they last looked.
template <class T>
class ShapeValue {
public:
    ShapeValue() = default;
    explicit ShapeValue(const T& value) : value_(value) {}
    ShapeValue(const ShapeValue& other) = default;
    ShapeValue& operator=(const ShapeValue& other) { return *this = other.value_; }
    ShapeValue& operator=(const T& value) {
        value_ = value;
        CountEdit();
        return *this;
    }
    operator const T&() const { return value_; }
    const T& Get() const { return value_; }
    T& Edit() {
        CountEdit();
        return value_;
    }

private:
    static void CountEdit();
    T value_{};
};

class Collider : public Component {
public:
    // A trigger reports overlaps to listeners (ITriggerListener) instead of being solid.
    ShapeValue<bool> isTrigger{false};

    // Grows with every edit of any collider's authored values (ShapeValue), in any world.
    static uint64_t EditCount() { return edits_.load(std::memory_order_relaxed); }

    // The shape in world space, from the transform as it is now.
    virtual PhysicsShape WorldShape() const = 0;

    // World-space axis-aligned box around the shape.
    Bounds GetBounds() const { return WorldShape().GetBounds(); }
    // The point of the shape nearest to point; point itself when inside.
    Vector3 ClosestPoint(const Vector3& point) const { return WorldShape().ClosestPoint(point); }
    // This collider alone, ignoring layers and the trigger flag; no hit from inside it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    bool IsTrigger() const { return isTrigger; }
    int GetLayer() const;
    // True while the collider is part of its world's physics scene.
    bool IsInPhysicsScene() const { return inScene_; }

    void OnEnable() final;
    void OnDisable() final;

    // The authored values the world shape is made of besides the transform.
    struct ShapeInputs {
        Vector3 center;
        Vector3 extents;  // what each kind has of size, radius and height
        int direction = 0;
    };
    virtual ShapeInputs Inputs() const = 0;

protected:
    Collider() = default;
    // Largest absolute axis of the world scale: what a radius is scaled by.
    static float MaxAbs(float a, float b) { return Mathf::Max(a < 0 ? -a : a, b < 0 ? -b : b); }

private:
    friend class PhysicsScene;
    template <class T>
    friend class ShapeValue;
    // Only ever grows, and only tells whether something changed: nothing to reset between runs.
    static inline std::atomic<uint64_t> edits_{0};
    bool inScene_ = false;
    int32_t slot_ = -1;  // where the scene keeps its shape while in the scene
};

template <class T>
void ShapeValue<T>::CountEdit() {
    Collider::edits_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Engine
