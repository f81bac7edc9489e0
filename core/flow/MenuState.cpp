/*
 * Drives the menu through a loader. Init builds the loader and hooks its events, entering starts
 * the load, the application's menu-unload event starts the unload, and the loader's unloaded event
 * requests the next state. Init therefore has to run before the state is entered.
 */
#include "core/flow/MenuState.h"

#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"
#include "ui/EditorMenuLoader.h"
#include "ui/RuntimeMenuLoader.h"

namespace Velmora {

using Pipeline = ApplicationSettings::Pipeline;

void MenuState::Init(FSMProxy stateProxy) {
    ComponentState::Init(stateProxy);
    // The override is read only here, so it has to be set before Init.
    const Pipeline pipeline = pipelineOverride ? *pipelineOverride : ApplicationManager::ApplicationPipeline();
    switch (pipeline) {
        case Pipeline::BuildPipeline:
            menuLoader = std::make_unique<RuntimeMenuLoader>(menuSceneRepresentation.Get());
            break;
        case Pipeline::EditorPipeline:
            menuLoader = std::make_unique<EditorMenuLoader>(menuSceneName);
            break;
        default:
            Engine::Log::Error("Unsuported ApplicationPipeline selected: {0}", static_cast<int>(pipeline));
            // Leaves before hooking any events; entering and ending the menu both test for a
            // missing loader.
            return;
    }
    // These subscriptions are not dropped when the state is left, so each handler checks inMenu_
    // itself.
    menuLoader->onMenuLoaded.Subscribe([this] {
        if (inMenu_) OnMenuLoaded();
    });
    menuLoader->onMenuUnloaded.Subscribe([this] {
        if (inMenu_) OnMenuUnloaded();
    });
}

void MenuState::OnStateEnter() {
    Engine::Log::Info("Menu OnStateEnter");
    // Set before LoadMenu, so that an event raised during that call already passes the check.
    inMenu_ = true;
    Engine::HeadsetRuntime::Current().SetEyeTextureResolutionScale(1.0f);
    menuEnd_ = Engine::Subscription(ApplicationEvents::OnMenuUnload, this, &MenuState::OnMenuEnd);
    if (PauseManager* pause = PauseManager::Instance()) pause->IsEnabled = false;
    if (menuLoader) menuLoader->LoadMenu();
}

void MenuState::OnMenuEnd() {
    if (menuLoader) menuLoader->UnloadMenu();
}

void MenuState::OnMenuUnloaded() {
    Engine::Journal::Note(menuSceneName, "Menu", "Ended");
    proxy.StateChangeRequest(playChapterStateName);
}

void MenuState::OnStateExit() {
    Engine::Log::Info("Menu OnStateExit");
    // From here on a late unloaded event no longer requests the chapter state. Leaving does not
    // unload the menu; that is started by OnMenuEnd.
    inMenu_ = false;
    menuEnd_.Reset();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MenuState);
