// Component: behaviour attached to a GameObject. The world calls, with the engine's usual meaning:
//   Awake      at creation, only while the object is active in the hierarchy (else at first activation)
//   OnEnable   whenever it becomes enabled and active;  OnDisable when it stops being so
//   Start      once, on its first frame, before its first Update
//   Update     every frame; LateUpdate every frame after all updates
//   OnDestroy  when destroyed, only if Awake ran
// Override them as public members. The world detects which of Update / LateUpdate a type overrides,
// so components without them cost nothing per frame. A type may declare
// `static constexpr int EXECUTION_ORDER` to run before (negative) or after (positive) the rest.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/scene/Object.h"

namespace Engine {

class GameObject;
class Transform;
class World;
class RoutineScheduler;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;

    // Enabled flag of this component (the object's active state is separate).
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines hosted by this component; refused (error logged) while the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Runs at the world's stage for its kind: 0 for most, negative first.
    int ExecutionOrder() const { return executionOrder_; }

    struct Callbacks {
        bool update = false;
        bool lateUpdate = false;
        int executionOrder = 0;
    };
    template <class T>
    static constexpr Callbacks CallbacksOf() {
        Callbacks c;
        c.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        c.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (requires { T::EXECUTION_ORDER; }) c.executionOrder = T::EXECUTION_ORDER;
        return c;
    }

    uint64_t CreationSerial() const { return serial_; }

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    uint64_t serial_ = 0;
    uint32_t routineCount_ = 0;
    int executionOrder_ = 0;
    uint64_t startOrder_ = 0;    // when it was queued for its first-frame call (the queues' order)
    uint32_t startSlot_ = 0;     // its place in its start queue (the world's or its scene's held one)
    uint32_t deferredSlot_ = 0;  // its place in the held-back batch, while awakeDeferred_
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool awakeDeferred_ = false;  // in the world's batch of creation calls held back
    bool hasUpdate_ = false;
    bool hasLateUpdate_ = false;
    bool destroyed_ = false;
};

}  // namespace Engine

// GameObject needs Component complete; Component's query templates are defined there.
#include "platform/scene/GameObject.h"
