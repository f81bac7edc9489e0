// FSMInitializer: builds the application state machine on its own object's FSM and starts it.
// The top level holds the initialisation state and the menu state (authored components) and the
// play-chapter sub-machine, whose states depend on the pipeline:
//  - build pipeline: one SceneTracker shared by the episode states — InitializeEpisodeState (3),
//    LoadNextSceneAssetsState (4), LoadNextSceneState (5), ShutdownCurrentSceneState (6),
//    InitializeSceneState (7), UnloadPreviousSceneState (8), then the jump and the return to the
//    menu: JumpToSceneState (9), UnloadEverythingState (11), JumpToMenuState (10), which listen to
//    GoToScene / GoToMenu from their creation for the rest of the run;
//  - editor pipeline: EditorInitializeEpisodeState (3) with editorAssetsToLoad.
// Both get a RoutinesStarter added to this object as their routine host; the sub-machine starts at
// the key of value 3. A missing initializationState or menuState is reported and its key left out.
//
// SetPlayChapterStates replaces the states of a pipeline with a builder of one's own (tests, tools).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/BaseAsset.h"
#include "core/ApplicationSettings.h"
#include "core/IFSMInitializer.h"
#include "core/flow/ComponentState.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class FSMInitializer;
class RoutinesStarter;
class SubFSM;

// What a play-chapter builder gets to work with.
struct PlayChapterBuildContext {
    SubFSM& playChapter;               // add the states here
    RoutinesStarter& routinesStarter;  // routine host for plain states
    FSMInitializer& initializer;       // the authored fields (editorAssetsToLoad)
};
using PlayChapterStatesBuilder = std::function<void(PlayChapterBuildContext&)>;

class FSMInitializer : public Engine::Component, public IFSMInitializer {
public:
    Engine::Ref<ComponentState> initializationState;
    Engine::Ref<ComponentState> menuState;
    // Assets the authoring tool's episode start loads before it plays.
    std::vector<Engine::Ref<AssetManagement::BaseAsset>> editorAssetsToLoad;

    // Builds and starts the machine for the application's pipeline.
    void Init() override;
    // The same for a given pipeline (an authoring tool or a test building the other one).
    void Init(ApplicationSettings::Pipeline pipeline);

    // Installs a builder that replaces the pipeline's own states; an empty one restores them.
    static void SetPlayChapterStates(ApplicationSettings::Pipeline pipeline, PlayChapterStatesBuilder builder);

    template <class V>
    void Visit(V& v) {
        v("initializationState", initializationState);
        v("menuState", menuState);
        v("editorAssetsToLoad", editorAssetsToLoad);
    }

private:
    std::unique_ptr<SubFSM> GetRuntimePlayChapterState();
    std::unique_ptr<SubFSM> GetEditorPlayChapterState();
    // Runs the installed replacement for the pipeline, if any; false when there is none.
    bool BuildReplacement(ApplicationSettings::Pipeline pipeline, SubFSM& playChapter,
                          RoutinesStarter& routinesStarter);
};

}  // namespace Velmora
