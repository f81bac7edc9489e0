// PauseMenu: the row of scene buttons that opens when the viewer pauses the story, and, with
// isInMainMenu, the main menu's scene selector.
//  - Episode pause menu: at creation it becomes Instance() and its object is kept alive across
//    scene loads. Init (the episode start, the pause-menu scene module) subscribes to the pause
//    manager on every call and, once until Shutdown, builds one button per entry of `scenes` (a
//    copy of the template under contentRect; scene entries the episode does not contain are left
//    out), sizes the window to scrollRectWidthChildMultiplier buttons and the row to all of them,
//    puts the row far out of view and hides the menu. A pause for any reason but focus opens it:
//    placed at positionTarget, the button of the scene being watched highlighted and scrolled into
//    view, faded in, both hands pointing (their interactivity and visibility before kept) and their
//    colliders off. The matching resume fades it out and gives the hands back what they had.
//    Pressing a button closes it at once and raises ApplicationEvents::GoToMenu (the menu entry) or
//    GoToScene(entry) when somebody listens; until then the request is only noted and logged.
//  - Main-menu selector: Init at creation, visible from the start, no menu entry; pressing a button
//    makes the episode start at that entry's scene and offset, ends the main menu (MenuManager)
//    and stops the selector.
//  - Every frame once built: "_AlphaScroll" on every button material = the row's scroll position in
//    button units, each time stamp faded by its distance from the middle of the window, and the
//    window moved left by half the width the hovered buttons gained, so the row stays centred.
// The journal notes "PauseMenu" "Opened" (the highlighted scene) and "Closed", and "JumpRequested"
// (scene, offset) and "MenuRequested" for presses.
#pragma once

#include <cstdint>
#include <vector>

#include "content/modules/IPauseMenu.h"
#include "core/JumpToSceneData.h"
#include "core/PauseReason.h"
#include "effects/MaterialFader.h"
#include "input/HandVisibilityState.h"
#include "platform/base/Subscription.h"
#include "platform/panels/RectTransform.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "ui/PauseMenuButton.h"
#include "ui/ScrollRectContetSizer.h"

namespace Velmora {

// The axis along which the pause menu sizes its rectangles.
enum class RectTransformAxis : int32_t { Horizontal = 0, Vertical = 1 };

class PauseMenu final : public Engine::Component, public IPauseMenu {
public:
    static constexpr const char* ALPHA_VECTOR = "_AlphaVec";
    static constexpr const char* ALPHA_SCROLL = "_AlphaScroll";

    // The episode's pause menu (never the main menu's selector).
    static PauseMenu* Instance() { return instance.Get(); }
    // Between runs only (the run session).
    static void ResetInstance() { instance = nullptr; }

    // ---- authored
    bool isInMainMenu = false;
    std::vector<Engine::Ref<JumpToSceneData>> scenes;
    Engine::Ref<PauseMenuButton> pauseMenuButtonTemplate;
    Engine::Ref<Engine::RectTransform> contentRect;
    Engine::Ref<Engine::RectTransform> scrollRect;
    float scrollRectWidthChildMultiplier = 3.0f;
    RectTransformAxis axis = RectTransformAxis::Horizontal;
    Engine::Ref<Engine::Transform> positionTarget;

    // ---- run time
    bool lastInteractionStateLeft = false;
    bool lastInteractionStateRight = false;
    HandVisibilityState lastVisibilityStateLeft = HandVisibilityState::NotVisible;
    HandVisibilityState lastVisibilityStateRight = HandVisibilityState::NotVisible;

    bool IsInitialized() const { return isInitialized; }
    bool IsOpen() const { return isOpen_; }
    const std::vector<Engine::Ref<PauseMenuButton>>& SceneButtons() const { return sceneButtons; }
    const std::vector<Engine::Ref<Engine::Material>>& Materials() const { return materials; }
    const std::vector<Engine::Ref<ScrollRectContetSizer>>& ContentSizers() const { return contentSizers; }
    MaterialFader* Fader() const { return materialFader.Get(); }

    void Init() override;
    void Shutdown();
    void ApplicationPaused(PauseReason reason);
    void ApplicationResumed(PauseReason reason);
    void Enable();
    void Disable(bool fadeOut);
    // The index in SceneButtons() of the button to highlight.
    int GetSceneIndex() const;
    void SetContentPosition(float sceneIndex);
    void SetButtonHighlight(int sceneIndex);
    void SetPositionAndRotation();
    void SetWidth(Engine::RectTransform* rect, float childWidth, float childMultiplier) const;
    void SetScrollRectPosition();
    void GoToScene(const JumpToSceneData* sceneData);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("isInMainMenu", isInMainMenu);
        v("scenes", scenes);
        v("pauseMenuButtonTemplate", pauseMenuButtonTemplate);
        v("contentRect", contentRect);
        v("scrollRect", scrollRect);
        v("scrollRectWidthChildMultiplier", scrollRectWidthChildMultiplier);
        v("axis", axis);
        v("positionTarget", positionTarget);
    }

private:
    void BuildButtons();
    void Subscribe();
    void StoreAndPointHands();
    void RestoreHands();

    static inline Engine::Ref<PauseMenu> instance;

    bool isInitialized = false;
    bool isOpen_ = false;  // opened and not closed since
    Engine::Subscription pauseSubscription_, resumeSubscription_;
    std::vector<Engine::Ref<PauseMenuButton>> sceneButtons;
    std::vector<Engine::Ref<Engine::Material>> materials;
    std::vector<Engine::Ref<ScrollRectContetSizer>> contentSizers;
    int alphaVecID = -1;
    int scrollIndexID = -1;
    Engine::Ref<MaterialFader> materialFader;
};

}  // namespace Velmora
