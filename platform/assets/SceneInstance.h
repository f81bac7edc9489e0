// SceneInstance: the result of an addressable scene load. A scene loaded with activateOnLoad is
// built (its objects made and woken) before the load completes; one loaded without it waits,
// parsed, until ActivateAsync, which builds it from the start of a later frame (over as many
// frames as the load budget asks, see Addressables.h) and completes once it is woken. Promises:
//  - Scene() is the built scene while it is loaded; an empty handle before activation and after
//    the unload;
//  - ActivateAsync on an instance that is already active completes at once on the next frame; on an
//    empty instance (a failed load) it gives a handle that fails.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/LoadSceneMode.h"
#include "platform/assets/SceneFile.h"
#include "platform/assets/SceneHandle.h"

namespace Engine {

class SceneInstance;
struct SceneData;

namespace detail {

struct SceneSlot;

// What activates a waiting scene (the addressable system that loaded it).
class ISceneActivator {
public:
    virtual ~ISceneActivator() = default;
    virtual AsyncOperationHandle<SceneInstance> Activate(const std::shared_ptr<SceneSlot>& slot) = 0;
};

// One scene load's state, shared by its instance and its system.
struct SceneSlot {
    std::string key;
    LoadSceneMode mode = LoadSceneMode::Additive;
    std::shared_ptr<const SceneData> data;  // parsed, until it is built
    SceneHandle scene;                      // once built and woken
    bool building = false;                  // being built and woken (over frames)
    bool activated = false;
    bool unloading = false;
    std::weak_ptr<ISceneActivator> system;
};

}  // namespace detail

class SceneInstance {
public:
    SceneInstance() = default;
    explicit SceneInstance(std::shared_ptr<detail::SceneSlot> slot) : slot_(std::move(slot)) {}

    SceneHandle Scene() const;
    bool IsActivated() const;
    // The scene's key ("scenes/Story_010_TownSchool"); empty for an empty instance.
    const std::string& Key() const;
    AsyncOperationHandle<SceneInstance> ActivateAsync() const;

    const std::shared_ptr<detail::SceneSlot>& Slot() const { return slot_; }

    friend bool operator==(const SceneInstance& a, const SceneInstance& b) { return a.slot_ == b.slot_; }

private:
    std::shared_ptr<detail::SceneSlot> slot_;
};

}  // namespace Engine
