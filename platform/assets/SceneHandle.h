// SceneHandle: a safe way to hold on to a loaded scene. A Scene object goes away when its scene is
// unloaded, so code that outlives a scene keeps a handle instead: the world and the scene's handle
// number, and the name the scene had. Promises:
//  - IsValid / IsLoaded are true while the scene is among the world's loaded scenes (not the
//    keep-alive scene); afterwards Get() is null and GetRootGameObjects() is empty;
//  - Name() stays readable after the unload;
//  - Loaded(world) lists the world's loaded scenes in load order.
// The world must outlive the handle's use. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Scene;
class World;

class SceneHandle {
public:
    SceneHandle() = default;
    explicit SceneHandle(const Scene* scene);

    bool IsValid() const { return Get() != nullptr; }
    bool IsLoaded() const;
    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    // The scene, or null once it is unloaded (or for an empty handle).
    Scene* Get() const;
    // The scene's root objects in order; empty once it is unloaded.
    const std::vector<GameObject*>& GetRootGameObjects() const;

    static std::vector<SceneHandle> Loaded(const World& world);

    friend bool operator==(const SceneHandle& a, const SceneHandle& b) {
        return a.world_ == b.world_ && a.handle_ == b.handle_;
    }

private:
    World* world_ = nullptr;
    int handle_ = 0;
    std::string name_;
};

}  // namespace Engine
