// Scene: a named set of root objects in order. Scenes are created and owned by the world; the
// boot scene stays loaded for the run, and one keep-alive scene holds objects kept across loads.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class World;

class Scene {
public:
    const std::string& GetName() const { return name_; }
    // Content key or path the scene was loaded from (empty for scenes made in code).
    const std::string& GetPath() const { return path_; }
    int GetHandle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    bool IsKeepAlive() const { return keepAlive_; }
    // The world's scene of template prototypes (see World::PrototypeScene).
    bool IsPrototype() const { return prototype_; }
    // Being built by a loader (World::CreateStagedScene): not loaded yet, and no lifecycle call yet.
    bool IsStaged() const { return staged_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    size_t RootCount() const { return roots_.size(); }
    World* GetWorld() const { return world_; }

private:
    friend class World;
    friend class Transform;
    Scene(World* world, std::string name, std::string path, int handle)
        : world_(world), name_(std::move(name)), path_(std::move(path)), handle_(handle) {}

    World* world_;
    std::string name_;
    std::string path_;
    int handle_;
    bool loaded_ = true;
    bool keepAlive_ = false;
    bool prototype_ = false;
    bool staged_ = false;      // built, not yet added: components added to it wait
    bool holdStarts_ = false;  // being woken: first-frame calls wait until the whole scene is
    std::vector<GameObject*> roots_;
    // While holdStarts_: its components' first-frame calls, in the order they were queued, kept
    // apart so the frames before the release do not walk them.
    std::vector<Component*> heldStarts_;
};

}  // namespace Engine
