/*
 * Assembles the application state machine from two authored states and a play-chapter sub-machine,
 * then starts it. Builders wait in a map keyed by pipeline, and Init looks up the one for its
 * pipeline while it creates the sub-machine. A builder therefore has to be installed before Init
 * runs; installing one later does not change a machine already built.
 */
#include "core/FSMInitializer.h"

#include <map>

#include "core/ApplicationManager.h"
#include "core/ApplicationStates.h"
#include "core/FSM.h"
#include "core/RoutinesStarter.h"
#include "core/SubFSM.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

namespace {
// Function-local so builders may be installed from static initialisers of other files.
std::map<ApplicationSettings::Pipeline, PlayChapterStatesBuilder>& Builders() {
    static std::map<ApplicationSettings::Pipeline, PlayChapterStatesBuilder> builders;
    return builders;
}
}  // namespace

void FSMInitializer::SetPlayChapterStates(ApplicationSettings::Pipeline pipeline, PlayChapterStatesBuilder builder) {
    // One builder is held per pipeline: a second one replaces the first. Erasing a pipeline that
    // has none does nothing.
    if (builder) Builders()[pipeline] = std::move(builder);
    else Builders().erase(pipeline);
}

void FSMInitializer::Init() { Init(ApplicationManager::ApplicationPipeline()); }

void FSMInitializer::Init(ApplicationSettings::Pipeline pipeline) {
    FSM* fsm = GetComponent<FSM>();
    if (!fsm) {
        Engine::Log::Error("The object {0} has no FSM for its FSMInitializer to build", GetGameObject()->GetName());
        return;
    }
    fsm->AddState(ToString(ApplicationStates::InitializationState), initializationState.Get());
    fsm->AddState(ToString(ApplicationStates::MenuState), menuState.Get());
    std::unique_ptr<SubFSM> playChapter;
    if (pipeline == ApplicationSettings::Pipeline::BuildPipeline) playChapter = GetRuntimePlayChapterState();
    else if (pipeline == ApplicationSettings::Pipeline::EditorPipeline) playChapter = GetEditorPlayChapterState();
    fsm->AddState(ToString(ApplicationStates::PlayChapterState), std::move(playChapter));
    fsm->SetStartState(ToString(ApplicationStates::InitializationState));
    // Starting comes last, once the three states and the start key are in place.
    fsm->Init();
}

std::unique_ptr<SubFSM> FSMInitializer::GetRuntimePlayChapterState() {
    return BuildPlayChapterState(ApplicationSettings::Pipeline::BuildPipeline);
}

std::unique_ptr<SubFSM> FSMInitializer::GetEditorPlayChapterState() {
    return BuildPlayChapterState(ApplicationSettings::Pipeline::EditorPipeline);
}

std::unique_ptr<SubFSM> FSMInitializer::BuildPlayChapterState(ApplicationSettings::Pipeline pipeline) {
    auto playChapter = std::make_unique<SubFSM>();
    // Added before the lookup, so the object gains this component even when no builder is
    // installed.
    RoutinesStarter* routinesStarter = GetGameObject()->AddComponent<RoutinesStarter>();
    auto it = Builders().find(pipeline);
    if (it != Builders().end()) {
        // The context is a local holding references, so a builder must not keep the context itself
        // after it returns. The sub-machine is on the heap and keeps its address when ownership
        // passes to the caller.
        PlayChapterBuildContext context{*playChapter, *routinesStarter, *this};
        it->second(context);
    } else {
        Engine::Log::Warning("No play-chapter states are provided for the {0}", ToString(pipeline));
    }
    playChapter->SetStartState(ToString(ApplicationStates::InitializeEpisodeState));
    return playChapter;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::FSMInitializer);
