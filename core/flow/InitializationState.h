// InitializationState: the application's first state. On entry it prepares what the menu and the
// episode need as a polled step queue on the per-frame ticker, one step finishing per frame at most:
//  - build pipeline: a 2-second settling delay, the recentre listener, fixed foveated rendering,
//    the master timeline (runtime generator with sceneLoadTimeOffset), shader warm-up, the global
//    asset pack (marked global as the list is built), the frame-rate panels, the build-date panel;
//  - editor pipeline: the delay, the recentre listener, foveated rendering, the scene-data caches,
//    the master timeline (editor generator), the frame-rate panels, the build-date panel.
// When the settings start in the menu it also shows the loading overlay after timeToWaitForOverlay
// seconds of real time (a routine of this component that runs on after the state is left).
// When the queue has finished: "Application fully initialized", then the next state — the build
// pipeline goes to the menu when startInMenu is set, else into the episode; the editor pipeline goes
// to the menu when a loaded scene is the menu scene (menuSceneName, letter case ignored), else into
// the episode. A step that cannot finish (missing master timeline, failed generation or shader load,
// no camera controller or headset) keeps the application here, as its errors say.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/AssetPack.h"
#include "core/ApplicationSettings.h"
#include "core/StepsExecution/IStep.h"
#include "core/StepsExecution/StepsQueue.h"
#include "core/flow/ComponentState.h"
#include "platform/reflect/AddressableKey.h"
#include "platform/routines/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InitializationState final : public ComponentState {
public:
    static constexpr float SETTLING_DELAY = 2.0f;  // seconds of game time

    std::string menuStateName = "MenuState";
    std::string playChapterStateName = "PlayChapterState";
    // The menu scene's name; the editor pipeline goes to the menu when that scene is open.
    std::string menuSceneName;
    Engine::Ref<AssetManagement::AssetPack> globalAssetPack;
    Engine::AddressableKey shaderVariantAsset;
    Engine::Ref<Engine::GameObject> buildDateCanvasTemplate;
    Engine::Ref<Engine::GameObject> fpsCanvasTemplate;
    Engine::Ref<Engine::GameObject> fpsCanvasVRTemplate;
    // Seconds before a scene's end at which the next one starts loading.
    double sceneLoadTimeOffset = 2.0;
    // Real-time seconds before the loading overlay shows when the application starts in the menu.
    float timeToWaitForOverlay = 2.0f;

    void OnStateEnter() override;
    void OnStateUpdate(float deltaTime) override;
    void OnStateExit() override;

    // The pipeline this state initialises for: the application's, unless one is set (an authoring
    // tool or a test running the other one).
    ApplicationSettings::Pipeline InitializationPipeline() const;
    void SetPipeline(ApplicationSettings::Pipeline pipeline) { pipelineOverride = pipeline; }

    // The queue of the current stay; null before the first entry.
    const StepsExecution::StepsQueue* Queue() const { return queue.get(); }

    template <class V>
    void Visit(V& v) {
        v("menuStateName", menuStateName);
        v("playChapterStateName", playChapterStateName);
        v("menuSceneName", menuSceneName);
        v("globalAssetPack", globalAssetPack);
        v("shaderVariantAsset", shaderVariantAsset);
        v("buildDateCanvasTemplate", buildDateCanvasTemplate);
        v("fpsCanvasTemplate", fpsCanvasTemplate);
        v("fpsCanvasVRTemplate", fpsCanvasVRTemplate);
        v("sceneLoadTimeOffset", sceneLoadTimeOffset);
        v("timeToWaitForOverlay", timeToWaitForOverlay);
    }

private:
    void StartInitialization(ApplicationSettings::Pipeline pipeline);
    std::vector<std::unique_ptr<StepsExecution::IStep>> GetBuildPipelineSteps();
    std::vector<std::unique_ptr<StepsExecution::IStep>> GetEditorPipelineSteps();
    std::vector<std::unique_ptr<StepsExecution::IStep>> GetSteps(ApplicationSettings::Pipeline pipeline);
    void OnInitializationFinish();
    bool IsMenuSceneLoaded() const;
    Engine::Routine ActivateOverlay();

    std::optional<ApplicationSettings::Pipeline> pipelineOverride;
    ApplicationSettings::Pipeline runningPipeline = ApplicationSettings::Pipeline::BuildPipeline;
    std::unique_ptr<StepsExecution::StepsQueue> queue;
};

}  // namespace Velmora
