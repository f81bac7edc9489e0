// FSMInitializer: builds the application state machine on its own object's FSM and starts it.
// The top level holds the initialisation state and the menu state (authored components) and the
// play-chapter sub-machine, whose states depend on the pipeline. The machine itself knows no
// concrete play-chapter state: the code that provides them registers, per pipeline, a builder that
// creates and adds them to the sub-machine (SetPlayChapterStates). The builder runs once per Init,
// after the sub-machine has been created and a RoutinesStarter added to this object; the
// sub-machine's start state is then set to the key of value 3.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/ApplicationSettings.h"
#include "core/ComponentState.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

namespace AssetManagement {
class BaseAsset;
}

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

class FSMInitializer : public Engine::Component {
public:
    Engine::Ref<ComponentState> initializationState;
    Engine::Ref<ComponentState> menuState;
    // Assets the authoring tool's episode start loads before it plays.
    std::vector<std::shared_ptr<AssetManagement::BaseAsset>> editorAssetsToLoad;

    // Builds and starts the machine for the application's pipeline.
    void Init();
    // The same for a given pipeline (an authoring tool or a test building the other one).
    void Init(ApplicationSettings::Pipeline pipeline);

    // Installs (or, with an empty builder, removes) the play-chapter builder of a pipeline.
    static void SetPlayChapterStates(ApplicationSettings::Pipeline pipeline, PlayChapterStatesBuilder builder);

    template <class V>
    void Visit(V& v) {
        v("initializationState", initializationState);
        v("menuState", menuState);
        // editorAssetsToLoad joins the authored fields when the asset types exist.
    }

private:
    std::unique_ptr<SubFSM> GetRuntimePlayChapterState();
    std::unique_ptr<SubFSM> GetEditorPlayChapterState();
    std::unique_ptr<SubFSM> BuildPlayChapterState(ApplicationSettings::Pipeline pipeline);
};

}  // namespace Velmora
