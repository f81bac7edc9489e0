/*
 * Fills the FSM on the same object with the top-level states, chooses the play-chapter sub-machine
 * for the pipeline and starts the result. Each of the two play-chapter methods makes a sub-machine
 * and a routine host, then lets BuildReplacement try an installed builder before it adds states of
 * its own. The builders sit in one static map shared by all initializers, so SetPlayChapterStates
 * affects only machines built after the call.
 */
#include "core/flow/FSMInitializer.h"

#include <map>

#include "content/catalogue/SceneTracker.h"
#include "core/ApplicationManager.h"
#include "core/flow/ApplicationStates.h"
#include "core/flow/EpisodeStates/EditorInitializeEpisodeState.h"
#include "core/flow/EpisodeStates/InitializeEpisodeState.h"
#include "core/flow/EpisodeStates/InitializeSceneState.h"
#include "core/flow/EpisodeStates/JumpToMenuState.h"
#include "core/flow/EpisodeStates/JumpToSceneState.h"
#include "core/flow/EpisodeStates/LoadNextSceneAssetsState.h"
#include "core/flow/EpisodeStates/LoadNextSceneState.h"
#include "core/flow/EpisodeStates/ShutdownCurrentSceneState.h"
#include "core/flow/EpisodeStates/UnloadEverythingState.h"
#include "core/flow/EpisodeStates/UnloadPreviousSceneState.h"
#include "core/flow/FSM.h"
#include "core/flow/RoutinesStarter.h"
#include "core/flow/SubFSM.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

namespace {

// Function-local so builders may be installed from static initialisers of other files.
std::map<ApplicationSettings::Pipeline, PlayChapterStatesBuilder>& Builders() {
    static std::map<ApplicationSettings::Pipeline, PlayChapterStatesBuilder> builders;
    return builders;
}

// Registration and start keys both go through this conversion, so the two cannot differ in
// spelling.
std::string Key(ApplicationStates state) { return ToString(state); }

}  // namespace

void FSMInitializer::SetPlayChapterStates(ApplicationSettings::Pipeline pipeline, PlayChapterStatesBuilder builder) {
    // An empty std::function tests as false, so passing one erases the entry; a second builder for
    // the same pipeline overwrites the first.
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
    // These two are components, so the FSM refers to them without owning them, while the
    // sub-machine below is moved in and owned by it.
    fsm->AddState(Key(ApplicationStates::InitializationState), initializationState.Get());
    fsm->AddState(Key(ApplicationStates::MenuState), menuState.Get());
    std::unique_ptr<SubFSM> playChapter;
    if (pipeline == ApplicationSettings::Pipeline::BuildPipeline) playChapter = GetRuntimePlayChapterState();
    else if (pipeline == ApplicationSettings::Pipeline::EditorPipeline) playChapter = GetEditorPlayChapterState();
    fsm->AddState(Key(ApplicationStates::PlayChapterState), std::move(playChapter));
    fsm->SetStartState(Key(ApplicationStates::InitializationState));
    // Must come last: it initialises the states registered so far and changes to the start key at
    // once, so the first state is entered before this call returns.
    fsm->Init();
}

// Runs the builder synchronously. A true result makes the caller skip its own states altogether,
// so the builder has to add every state the sub-machine needs, including one under the start key
// that the caller sets afterwards.
bool FSMInitializer::BuildReplacement(ApplicationSettings::Pipeline pipeline, SubFSM& playChapter,
                                      RoutinesStarter& routinesStarter) {
    auto it = Builders().find(pipeline);
    if (it == Builders().end()) return false;
    // The context lives on this stack frame and holds only references, so a builder must not keep
    // it after it returns.
    PlayChapterBuildContext context{playChapter, routinesStarter, *this};
    it->second(context);
    return true;
}

std::unique_ptr<SubFSM> FSMInitializer::GetRuntimePlayChapterState() {
    auto playChapter = std::make_unique<SubFSM>();
    // Every state below except UnloadEverythingState is given this same tracker; shared ownership
    // keeps it alive after this local pointer is gone, for as long as a state holds it.
    auto sceneTracker = std::make_shared<SceneTracker>();
    // Added before the replacement is tried, because a builder receives it too. As a component it
    // belongs to this object, and the plain states are handed just a pointer.
    RoutinesStarter* routinesStarter = GetGameObject()->AddComponent<RoutinesStarter>();
    if (!BuildReplacement(ApplicationSettings::Pipeline::BuildPipeline, *playChapter, *routinesStarter)) {
        playChapter->AddState(Key(ApplicationStates::InitializeEpisodeState),
                              std::make_unique<InitializeEpisodeState>(sceneTracker, routinesStarter));
        playChapter->AddState(Key(ApplicationStates::LoadNextSceneAssetsState),
                              std::make_unique<LoadNextSceneAssetsState>(sceneTracker));
        playChapter->AddState(Key(ApplicationStates::LoadNextSceneState),
                              std::make_unique<LoadNextSceneState>(sceneTracker));
        playChapter->AddState(Key(ApplicationStates::ShutdownCurrentSceneState),
                              std::make_unique<ShutdownCurrentSceneState>(sceneTracker));
        playChapter->AddState(Key(ApplicationStates::InitializeSceneState),
                              std::make_unique<InitializeSceneState>(sceneTracker));
        playChapter->AddState(Key(ApplicationStates::UnloadPreviousSceneState),
                              std::make_unique<UnloadPreviousSceneState>(sceneTracker));
        // Created here, these two listen to GoToScene / GoToMenu for the rest of the run.
        playChapter->AddState(Key(ApplicationStates::JumpToSceneState),
                              std::make_unique<JumpToSceneState>(sceneTracker, routinesStarter));
        playChapter->AddState(Key(ApplicationStates::UnloadEverythingState), std::make_unique<UnloadEverythingState>());
        playChapter->AddState(Key(ApplicationStates::JumpToMenuState), std::make_unique<JumpToMenuState>(sceneTracker));
    }
    playChapter->SetStartState(Key(ApplicationStates::InitializeEpisodeState));
    return playChapter;
}

// The editor variant adds one state of its own where the runtime one adds nine, and makes no
// SceneTracker. The build context has no field for a tracker, so a builder that needs one makes it
// itself, whichever pipeline it serves.
std::unique_ptr<SubFSM> FSMInitializer::GetEditorPlayChapterState() {
    auto playChapter = std::make_unique<SubFSM>();
    RoutinesStarter* routinesStarter = GetGameObject()->AddComponent<RoutinesStarter>();
    if (!BuildReplacement(ApplicationSettings::Pipeline::EditorPipeline, *playChapter, *routinesStarter))
        playChapter->AddState(Key(ApplicationStates::EditorInitializeEpisodeState),
                              std::make_unique<EditorInitializeEpisodeState>(routinesStarter, editorAssetsToLoad));
    playChapter->SetStartState(Key(ApplicationStates::InitializeEpisodeState));
    return playChapter;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::FSMInitializer);
