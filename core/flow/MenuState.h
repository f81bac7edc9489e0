// MenuState: the main menu, a top-level state. Init builds the pipeline's menu loader (the build
// pipeline streams menuSceneRepresentation in and out, the authoring pipeline shows and hides the
// open menuSceneName). Entering sets the eye-texture resolution scale to 1 (the episode's pixel
// density is not the menu's), listens to ApplicationEvents::OnMenuUnload, switches pausing off and
// loads the menu. When the menu announces its end the loader unloads it; once it is unloaded the
// state requests playChapterStateName, and the episode starts at the menu's choice. Logs
// "Menu OnStateEnter" / "Menu OnStateExit"; notes "Menu" "Ended" when it hands over to the episode.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "content/catalogue/SceneRepresentation.h"
#include "core/ApplicationSettings.h"
#include "core/flow/ComponentState.h"
#include "platform/base/Subscription.h"
#include "platform/scene/Ref.h"
#include "ui/IMenuLoader.h"

namespace Velmora {

class MenuState final : public ComponentState {
public:
    Engine::Ref<SceneManagment::SceneRepresentation> menuSceneRepresentation;
    std::string menuSceneName = "MenuScene";
    std::string playChapterStateName = "PlayChapterState";

    void Init(FSMProxy stateProxy) override;
    void OnStateEnter() override;
    void OnStateUpdate(float) override {}
    void OnStateExit() override;

    void OnMenuLoaded() {}
    void OnMenuUnloaded();
    void OnMenuEnd();

    // The loader built by Init; none before it (and for an unknown pipeline).
    IMenuLoader* MenuLoader() const { return menuLoader.get(); }
    // The pipeline Init builds for: the application's, unless one is set (an authoring tool or a
    // test running the other one).
    void SetPipeline(ApplicationSettings::Pipeline pipeline) { pipelineOverride = pipeline; }

    template <class V>
    void Visit(V& v) {
        v("menuSceneRepresentation", menuSceneRepresentation);
        v("menuSceneName", menuSceneName);
        v("playChapterStateName", playChapterStateName);
    }

private:
    std::unique_ptr<IMenuLoader> menuLoader;
    std::optional<ApplicationSettings::Pipeline> pipelineOverride;
    Engine::Subscription menuEnd_;
    // The loader's events reach the state only while it is current.
    bool inMenu_ = false;
};

}  // namespace Velmora
