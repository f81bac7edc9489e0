// BaseScene: a story scene that can load and unload itself as an engine scene. Scene descriptions
// point at one; SceneManager loads and unloads through it. The system always loads additively.
#pragma once

#include <functional>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/assets/LoadSceneMode.h"
#include "platform/scene/Scene.h"

namespace Velmora::SceneManagment {

class BaseScene : public Engine::Asset {
public:
    virtual std::string Name() const = 0;
    virtual Engine::Scene* Load(Engine::LoadSceneMode loadMode) = 0;
    virtual void Unload() = 0;
    // onFinish gets the loaded engine scene (null when the scene could not be loaded).
    virtual void LoadAsync(Engine::LoadSceneMode loadMode, std::function<void(Engine::Scene*)> onFinish) = 0;
    virtual void UnloadAsync(std::function<void()> onFinish) = 0;
    // A hint that LoadAsync will follow: the scene's file work may begin now. Nothing is loaded.
    virtual void ReadAhead() {}

    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora::SceneManagment
