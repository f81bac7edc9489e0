/*
 * Turns a pipeline into a list of steps, runs them through a queue and asks the machine for the
 * next state when the queue reports its end. Entry stores the chosen pipeline in runningPipeline
 * and the finish handler reads it from there, so calling SetPipeline during a run does not alter
 * that run's route. An exception from building the list or starting the queue is caught and
 * logged, and no state change is requested in response.
 */
#include "core/flow/InitializationState.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "core/ApplicationManager.h"
#include "core/flow/InitializationSteps/BuildDateCanvasInitializationStep.h"
#include "core/flow/InitializationSteps/CacheSceneDataInitializationStep.h"
#include "core/flow/InitializationSteps/CameraRecenterListenerInitializationStep.h"
#include "core/flow/InitializationSteps/DelayInitializationStep.h"
#include "core/flow/InitializationSteps/FPSCanvasInitializationStep.h"
#include "core/flow/InitializationSteps/LoadGlobalAssetsInitializationStep.h"
#include "core/flow/InitializationSteps/SetupEditorTimelineInitializationStep.h"
#include "core/flow/InitializationSteps/SetupFFRInitializationStep.h"
#include "core/flow/InitializationSteps/SetupRuntimeTimelineInitializationStep.h"
#include "core/flow/InitializationSteps/SetupShadersInitializationStep.h"
#include "core/flow/InitializationSteps/StepSettings.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "timeline/MasterTimeline.h"
#include "ui/VROverlay.h"

namespace Velmora {

using Pipeline = ApplicationSettings::Pipeline;
using StepList = std::vector<std::unique_ptr<StepsExecution::IStep>>;

namespace {

// The readable name of an exception's type.
std::string TypeName(const std::exception& exception) {
    // For a polymorphic class, typeid looks through the reference to the object's real type, so a
    // thrown std::runtime_error gives St13runtime_error here, which the demangler turns into
    // std::runtime_error.
    const char* mangled = typeid(exception).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc, so it is freed here once name holds a copy;
    // after a failure the pointer is null and free does nothing.
    std::free(readable);
    return name;
}

}  // namespace

Pipeline InitializationState::InitializationPipeline() const {
    return pipelineOverride ? *pipelineOverride : ApplicationManager::ApplicationPipeline();
}

void InitializationState::OnStateEnter() {
    Engine::Log::Info("InitializationState OnStateEnter");
    if (InitializationSettings::Settings().startInMenu) StartRoutine(ActivateOverlay());
    StartInitialization(InitializationPipeline());
}

// Left empty because the step queue is polled by the per-frame ticker, not through the machine's
// update.
void InitializationState::OnStateUpdate(float) {}

void InitializationState::OnStateExit() { Engine::Log::Info("InitializationState OnStateExit"); }

void InitializationState::StartInitialization(ApplicationSettings::Pipeline pipeline) {
    // Covers building the list and starting the queue; what a step does on a later frame is
    // outside this try.
    try {
        runningPipeline = pipeline;
        // A new entry replaces the queue of the previous stay. If GetSteps throws, the assignment
        // does not happen and queue keeps its earlier value, which is null on a first entry.
        queue = std::make_unique<StepsExecution::StepsQueue>(GetSteps(pipeline));
        // Subscribed before the queue starts, so the finish is not missed even if it comes during
        // ExecuteQueue.
        queue->onExecutionFinish.Subscribe(this, &InitializationState::OnInitializationFinish);
        queue->ExecuteQueue();
    } catch (const std::exception& exception) {
        Engine::Log::Error("Application failed to initialize. \n Exception{0} \n {1}", TypeName(exception),
                           exception.what());
    }
}

StepList InitializationState::GetSteps(ApplicationSettings::Pipeline pipeline) {
    switch (pipeline) {
        case Pipeline::BuildPipeline:
            return GetBuildPipelineSteps();
        case Pipeline::EditorPipeline:
            return GetEditorPipelineSteps();
    }
    // No steps of its own: the steps every pipeline shares run, and the end reports the pipeline.
    StepList steps;
    steps.push_back(std::make_unique<DelayInitializationStep>(SETTLING_DELAY));
    steps.push_back(std::make_unique<CameraRecenterListenerInitializationStep>());
    steps.push_back(std::make_unique<SetupFFRInitializationStep>());
    return steps;
}

// The templates and the asset pack are read with Get while the list is built, so assigning other
// ones afterwards does not reach the current run.
StepList InitializationState::GetBuildPipelineSteps() {
    StepList steps;
    steps.push_back(std::make_unique<DelayInitializationStep>(SETTLING_DELAY));
    steps.push_back(std::make_unique<CameraRecenterListenerInitializationStep>());
    steps.push_back(std::make_unique<SetupFFRInitializationStep>());
    steps.push_back(std::make_unique<SetupRuntimeTimelineInitializationStep>(sceneLoadTimeOffset));
    steps.push_back(std::make_unique<SetupShadersInitializationStep>(shaderVariantAsset));
    // Constructing this step has an effect of its own: the pack is marked global now, before the
    // 2-second settling delay has begun to count.
    steps.push_back(std::make_unique<LoadGlobalAssetsInitializationStep>(globalAssetPack.Get()));
    steps.push_back(std::make_unique<FPSCanvasInitializationStep>(fpsCanvasTemplate.Get(), fpsCanvasVRTemplate.Get()));
    steps.push_back(std::make_unique<BuildDateCanvasInitializationStep>(buildDateCanvasTemplate.Get()));
    return steps;
}

// Shares its first three and last two steps with the build list, so a change to one of those
// usually concerns both lists, and the first three also appear in the fallback of GetSteps.
StepList InitializationState::GetEditorPipelineSteps() {
    StepList steps;
    steps.push_back(std::make_unique<DelayInitializationStep>(SETTLING_DELAY));
    steps.push_back(std::make_unique<CameraRecenterListenerInitializationStep>());
    steps.push_back(std::make_unique<SetupFFRInitializationStep>());
    steps.push_back(std::make_unique<CacheSceneDataInitializationStep>());
    steps.push_back(std::make_unique<SetupEditorTimelineInitializationStep>());
    steps.push_back(std::make_unique<FPSCanvasInitializationStep>(fpsCanvasTemplate.Get(), fpsCanvasVRTemplate.Get()));
    steps.push_back(std::make_unique<BuildDateCanvasInitializationStep>(buildDateCanvasTemplate.Get()));
    return steps;
}

// With menuSceneName set to "Menu", a loaded scene called "MENU" counts as a match. An object
// without a world gives false, which sends the editor pipeline into the episode.
bool InitializationState::IsMenuSceneLoaded() const {
    const Engine::World* world = GetGameObject()->GetWorld();
    if (!world) return false;
    for (const Engine::Scene* scene : world->LoadedScenes())
        if (Engine::EqualsIgnoringCase(scene->GetName(), menuSceneName)) return true;
    return false;
}

// Each request is the last act on its path, because the change happens inside the call and this
// state may already have been exited when it returns.
void InitializationState::OnInitializationFinish() {
    Engine::Log::Info("Application fully initialized");
    switch (runningPipeline) {
        case Pipeline::BuildPipeline:
            // startInMenu is read here a second time, apart from the read on entry that decided
            // whether the overlay routine starts.
            proxy.StateChangeRequest(InitializationSettings::Settings().startInMenu ? menuStateName
                                                                                    : playChapterStateName);
            return;
        case Pipeline::EditorPipeline:
            proxy.StateChangeRequest(IsMenuSceneLoaded() ? menuStateName : playChapterStateName);
            return;
    }
    Engine::Log::Error("Unsuported ApplicationPipeline selected: {0}", static_cast<int>(runningPipeline));
    proxy.StateChangeRequest("");
}

Engine::Routine InitializationState::ActivateOverlay() {
    co_await Engine::WaitForSecondsRealtime(timeToWaitForOverlay);
    // The instance is looked up after the wait, so an overlay created during those seconds, 2 by
    // default, is still found.
    if (VROverlay* overlay = VROverlay::Instance()) overlay->Show(true);
    else Engine::Log::Warning(GetGameObject(), "VROverlay instance is null.");
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InitializationState);
