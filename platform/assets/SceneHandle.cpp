/*
 * Remembers a scene by its world and number and searches the loaded scenes afresh for each
 * question, so after an unload the answers turn to null, false or empty by themselves.
 */
#include "platform/assets/SceneHandle.h"

#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace Engine {

SceneHandle::SceneHandle(const Scene* scene) {
    if (!scene) return;
    world_ = scene->GetWorld();
    handle_ = scene->GetHandle();
    name_ = scene->GetName();
}

Scene* SceneHandle::Get() const {
    if (!world_) return nullptr;
    // By number, never by the old pointer: the scene object is gone after its unload.
    for (Scene* s : world_->LoadedScenes())
        if (s->GetHandle() == handle_) return s;
    return nullptr;
}

bool SceneHandle::IsLoaded() const {
    const Scene* s = Get();
    return s && s->IsLoaded();
}

const std::vector<GameObject*>& SceneHandle::GetRootGameObjects() const {
    // Static because the method returns a reference: the empty list must outlive the call that
    // hands it out.
    static const std::vector<GameObject*> NONE;
    const Scene* s = Get();
    return s ? s->GetRootGameObjects() : NONE;
}

std::vector<SceneHandle> SceneHandle::Loaded(const World& world) {
    std::vector<SceneHandle> out;
    for (const Scene* s : world.LoadedScenes()) out.emplace_back(s);
    return out;
}

}  // namespace Engine
