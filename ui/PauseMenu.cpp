/*
 * Builds a scrollable row of scene buttons that opens and closes with the application's pause, or
 * stands in the main menu as its scene chooser. Init builds the buttons and their material copies,
 * and Shutdown removes them so that a later Init can build again. In between, Update turns the
 * content's position into one scroll value for the materials and the buttons' time stamps. A pause
 * leads to Enable, which scrolls to the current scene and takes over the hands; a resume or a
 * pressed button leads to Disable, which gives them back.
 */
#include "ui/PauseMenu.h"

#include <limits>
#include <vector>

#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/MasterTimelineSource.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "core/pause/PauseManager.h"
#include "input/HandController.h"
#include "platform/assets/Instantiate.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector4.h"
#include "platform/panels/HorizontalLayoutGroup.h"
#include "platform/panels/Image.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "ui/MenuManager.h"

namespace Velmora {

namespace {

// The scene the story is in (empty before the story or between scenes): the menu belongs to no
// story scene itself, so its notes go to the one the viewer paused in.
std::string StoryScene() {
    const SceneDataDrawer* registry = SceneDataDrawer::Instance();
    if (!registry) return {};
    const double now = MasterTimelineSource::CurrentTime();
    // The start belongs to a scene and the end does not: with scenes at 10 to 20 and 20 to 30, the
    // time 20.0 falls in the second.
    for (const auto& [scene, times] : registry->scenesTimes)
        if (now >= times.startTime && now < times.endTime) return ToString(scene);
    return {};
}

float LocalX(const Engine::RectTransform* rect) { return rect ? rect->GetTransform()->LocalPosition().x : 0.0f; }

float Width(const Engine::RectTransform* rect) { return rect ? rect->GetRect().width : 0.0f; }

// Puts the rectangle's object at this local position (its rectangle values follow).
void SetLocalPosition(Engine::RectTransform* rect, const Engine::Vector3& position) {
    if (!rect) return;
    rect->SetLocalPositionXY({position.x, position.y});
    Engine::Transform* t = rect->GetTransform();
    // Read again after the XY step, so that writing z keeps the x and y just set.
    Engine::Vector3 local = t->LocalPosition();
    local.z = position.z;
    t->SetLocalPosition(local);
}

}  // namespace

void PauseMenu::Awake() {
    // Taken before Init can run, because Init hands the new material copies to this fader.
    materialFader = GetComponent<MaterialFader>();
    // In the main menu the row is built at once, and the object neither becomes the shared
    // instance nor is kept across scene loads. Elsewhere the building waits for a call of Init.
    if (isInMainMenu) {
        Init();
        return;
    }
    instance = this;
    GetGameObject()->GetWorld()->DontDestroyOnLoad(GetGameObject());
}

void PauseMenu::OnDestroy() {
    Shutdown();
    // Another menu may have become the instance since; its reference must survive this one's end.
    if (instance.Get() == this) instance = nullptr;
}

void PauseMenu::Subscribe() {
    // Once, however often Init is called: every scene's start-up module calls it again, and a second
    // subscription would open the menu twice and make it remember the hands it had itself changed.
    pauseSubscription_.Reset();
    resumeSubscription_.Reset();
    pauseSubscription_ = Engine::Subscription(PauseManager::OnApplicationPause, this, &PauseMenu::ApplicationPaused);
    resumeSubscription_ = Engine::Subscription(PauseManager::OnApplicationResume, this, &PauseMenu::ApplicationResumed);
}

void PauseMenu::Init() {
    // Stands before the initialized check, so a repeated Init renews the subscriptions without
    // building a second row.
    if (!isInMainMenu) Subscribe();
    if (isInitialized) return;
    // Set before the template check, so a missing template is reported once and not again at each
    // Init, until Shutdown clears the flag.
    isInitialized = true;

    PauseMenuButton* prototype = pauseMenuButtonTemplate.Get();
    if (!prototype) {
        Engine::Log::Error(GetGameObject(), "PauseMenu could not initialize. Pause menu button prefab is not set");
        return;
    }
    alphaVecID = Engine::Shader::PropertyToID(ALPHA_VECTOR);
    scrollIndexID = Engine::Shader::PropertyToID(ALPHA_SCROLL);
    BuildButtons();

    const Engine::RectTransform* templateRect = prototype->GetComponent<Engine::RectTransform>();
    const float childWidth = templateRect ? templateRect->GetRect().width : 0.0f;
    SetWidth(scrollRect.Get(), childWidth, scrollRectWidthChildMultiplier);
    // The content is sized for the buttons really built, so this must come after BuildButtons; the
    // window above is sized for the number in view.
    SetWidth(contentRect.Get(), childWidth, static_cast<float>(sceneButtons.size()));

    // Far beyond the row's end until the menu opens and scrolls to a button.
    if (Engine::RectTransform* content = contentRect.Get()) {
        const Engine::Vector3 local = content->GetTransform()->LocalPosition();
        SetLocalPosition(content, {static_cast<float>(std::numeric_limits<int32_t>::max()), local.y, local.z});
    }

    if (MaterialFader* fader = materialFader.Get()) {
        // The copies of buttons an earlier Shutdown removed are gone: the fader forgets them.
        std::erase_if(fader->materials, [](const Engine::Ref<Engine::Material>& m) { return !m; });
        std::vector<Engine::Material*> added;
        added.reserve(materials.size());
        for (const auto& m : materials)
            if (Engine::Material* material = m.Get()) added.push_back(material);
        fader->AddMaterials(added);
    }
    // The main menu's row is visible from the start, while the pause menu stays off until Enable
    // activates it.
    GetGameObject()->SetActive(isInMainMenu);
}

void PauseMenu::BuildButtons() {
    const EpisodeDataDrawer* episode = EpisodeDataDrawer::Instance();
    Engine::Transform* parent = contentRect ? contentRect->GetTransform() : GetTransform();
    for (size_t i = 0; i < scenes.size(); ++i) {
        JumpToSceneData* entry = scenes[i].Get();
        if (!entry) continue;
        // The menu entry is left out inside the main menu, where the viewer already is. A story
        // scene is left out when the catalogue does not contain it, so without a catalogue no
        // story scene gets a button.
        if (entry->IsMenu() ? isInMainMenu : !(episode && episode->ContainsScene(entry->SceneName()))) continue;

        PauseMenuButton* button = Engine::Instantiate(pauseMenuButtonTemplate.Get(), parent);
        if (!button) continue;
        // Counts positions in scenes, moved down by one in the main menu, so scenes[1] gets 0
        // there. The shader vector below counts the buttons built so far instead.
        const float index = static_cast<float>(i) - (isInMainMenu ? 1.0f : 0.0f);
        button->Initialize(entry, index, this);

        // The button is not in the list yet, so the list's size is its own place in the row: 0 for
        // the first. Its images all get the same vector and so share one place in the fade.
        const Engine::Vector4 alphaVector{0.0f, scrollRectWidthChildMultiplier, static_cast<float>(sceneButtons.size()),
                                          0.0f};
        for (Engine::Image* image : button->GetGameObject()->GetComponentsInChildren<Engine::Image>(true)) {
            Engine::Material* copy = image->GetMaterial();
            if (!copy) continue;
            copy->SetVector(alphaVecID, alphaVector);
            materials.emplace_back(copy);
        }
        if (ScrollRectContetSizer* sizer = button->GetComponent<ScrollRectContetSizer>())
            contentSizers.emplace_back(sizer);
        sceneButtons.emplace_back(button);
    }
}

void PauseMenu::Shutdown() {
    pauseSubscription_.Reset();
    resumeSubscription_.Reset();
    // A button may be gone before the menu, so each reference is checked before its object is
    // destroyed.
    for (const auto& entry : sceneButtons)
        if (PauseMenuButton* button = entry.Get())
            button->GetGameObject()->GetWorld()->Destroy(button->GetGameObject());
    sceneButtons.clear();
    contentSizers.clear();
    // The copies go with their buttons; the next Init makes new ones.
    materials.clear();
    // Allows the next Init to build the row again; until then Update returns at once.
    isInitialized = false;
}

void PauseMenu::Update() {
    if (!isInitialized) return;
    const Engine::RectTransform* content = contentRect.Get();
    // Half the content's travel, then the scroll in button units. A content 800 wide in a window
    // of 300 gives 250; with 8 buttons and 3 in view the scroll runs from 0 to -5, and x = 150
    // gives t = 0.2 and a scroll of -1.
    const float half = Width(content) * 0.5f - Width(scrollRect.Get()) * 0.5f;
    const float t = Engine::Mathf::InverseLerp(half, -half, LocalX(content));
    const float scroll =
        Engine::Mathf::Lerp(0.0f, scrollRectWidthChildMultiplier - static_cast<float>(sceneButtons.size()), t);
    for (const auto& m : materials)
        if (Engine::Material* material = m.Get()) material->SetFloat(scrollIndexID, scroll);
    // The sign is turned here: the buttons get how many places the row has moved on, 1 in the
    // example above, where the shader gets -1.
    for (const auto& entry : sceneButtons)
        if (PauseMenuButton* button = entry.Get())
            button->InterpolateTimeStampAlpha(-scroll, scrollRectWidthChildMultiplier);
    // Repeated every frame because the window's place depends on how far the sizers have grown at
    // this moment.
    SetScrollRectPosition();
}

void PauseMenu::ApplicationPaused(PauseReason reason) {
    // A pause for lost focus does not open the menu, and its resume below does not close one, so a
    // menu opened for another reason stays as it is.
    if (reason != PauseReason::AppFocus) Enable();
}

void PauseMenu::ApplicationResumed(PauseReason reason) {
    if (reason != PauseReason::AppFocus) Disable(true);
}

void PauseMenu::Enable() {
    // Placing, scrolling and highlighting come before the activation, so the menu does not show at
    // its old place first.
    SetPositionAndRotation();
    const int index = GetSceneIndex();
    if (!sceneButtons.empty()) {
        SetContentPosition(static_cast<float>(index));
        SetButtonHighlight(index);
    }
    GetGameObject()->SetActive(true);
    if (MaterialFader* fader = materialFader.Get()) fader->FadeIn();
    StoreAndPointHands();
    isOpen_ = true;

    // GetSceneIndex gives 0 even for an empty row, so the index is checked against the list before
    // it is used.
    const PauseMenuButton* highlighted =
        index >= 0 && static_cast<size_t>(index) < sceneButtons.size() ? sceneButtons[index].Get() : nullptr;
    const JumpToSceneData* entry = highlighted ? highlighted->SceneData() : nullptr;
    const std::string highlightedScene = entry ? ToString(entry->SceneName()) : std::string();
    Engine::Journal::Note(StoryScene(), "PauseMenu", "Opened", {{"highlighted", highlightedScene}, {"button", index}});
}

// Without fadeOut the object's active state is left alone, so the caller has to switch it off
// itself, as GoToScene does. The hands are restored in both cases.
void PauseMenu::Disable(bool fadeOut) {
    if (fadeOut) {
        // The fader switches the menu off at the end of its fade; without one it goes at once.
        if (MaterialFader* fader = materialFader.Get()) fader->FadeOut();
        else GetGameObject()->SetActive(false);
    }
    for (const auto& entry : contentSizers)
        if (ScrollRectContetSizer* sizer = entry.Get()) {
            if (fadeOut) sizer->ScaleDown();
            else sizer->ForceScaleDown();
        }
    // Runs on a repeated close as well; the stored states are kept, so the same ones are applied
    // again.
    RestoreHands();
    // A press closes the menu and the resume that ends the jump's pause closes it again: noted once.
    if (isOpen_) Engine::Journal::Note(StoryScene(), "PauseMenu", "Closed", {{"fade", fadeOut}});
    isOpen_ = false;
}

void PauseMenu::StoreAndPointHands() {
    if (HandController* left = HandController::Left()) {
        // What the switch returns is kept, and RestoreHands passes it back to the same method.
        lastInteractionStateLeft = left->ToggleInteractivity(true);
        lastVisibilityStateLeft = left->CurrentVisibilityState();
    }
    if (HandController* right = HandController::Right()) {
        lastInteractionStateRight = right->ToggleInteractivity(true);
        lastVisibilityStateRight = right->CurrentVisibilityState();
    }
    // Comes after both visibility states have been stored, because the fade-in would otherwise be
    // remembered in their place.
    for (HandController* hand : {HandController::Left(), HandController::Right()})
        if (hand) {
            hand->SetVisibility(HandVisibilityState::FadeIn, false);
            hand->ToggleColliders(false);
        }
}

// Interactivity and visibility go back to the stored values. The colliders have no stored value
// and are simply switched on.
void PauseMenu::RestoreHands() {
    if (HandController* left = HandController::Left()) {
        left->ToggleInteractivity(lastInteractionStateLeft);
        left->SetVisibility(lastVisibilityStateLeft, false);
        left->ToggleColliders(true);
    }
    if (HandController* right = HandController::Right()) {
        right->ToggleInteractivity(lastInteractionStateRight);
        right->SetVisibility(lastVisibilityStateRight, false);
        right->ToggleColliders(true);
    }
}

// Finds the button for the story's present place. A scene may have several entries at different
// offsets: a single match is returned whatever the time, and among several the one passed last
// wins. With a scene start of 100, offsets 0, 30 and 60 and the clock at 145, the distances are
// 45, 15 and -15, so the second is chosen.
int PauseMenu::GetSceneIndex() const {
    const SceneDataDrawer* registry = SceneDataDrawer::Instance();
    if (!registry) return 0;
    const SceneDataDrawer::SceneData* current = registry->GetCurrentSceneData(0.0f);
    if (!current) return 0;

    // The clock the registry finds the current scene by.
    const double now = MasterTimelineSource::CurrentTime();
    int matches = 0;
    int only = 0;
    int latestPassed = -1;  // the entry the story passed last: the smallest positive distance
    double latestDistance = 0.0;
    for (size_t i = 0; i < sceneButtons.size(); ++i) {
        const PauseMenuButton* button = sceneButtons[i].Get();
        const JumpToSceneData* entry = button ? button->SceneData() : nullptr;
        if (!entry || entry->IsMenu() || entry->SceneName() != current->sceneName) continue;
        if (++matches == 1) only = static_cast<int>(i);
        const double d = now - current->sceneTimes.startTime - entry->TimeOffSet();
        // An entry reached at this very instant, with a distance of 0, does not count as passed
        // yet.
        if (d > 0.0 && (latestPassed < 0 || d < latestDistance)) {
            latestPassed = static_cast<int>(i);
            latestDistance = d;
        }
    }
    if (matches == 1) return only;
    return latestPassed >= 0 ? latestPassed : 0;
}

void PauseMenu::SetContentPosition(float sceneIndex) {
    Engine::RectTransform* content = contentRect.Get();
    if (!content) return;
    const float width = Width(content);
    // One button has nowhere to scroll: the row stands at its start.
    const float count = static_cast<float>(sceneButtons.size());
    // The first button maps to 0 and the last to 1. With 5 buttons, index 1 gives 0.25, which puts
    // a content 800 wide at x = 200.
    const float t = count > 1.0f ? sceneIndex / (count - 1.0f) : 0.0f;
    SetLocalPosition(content, {Engine::Mathf::Lerp(width * 0.5f, -width * 0.5f, t), 0.0f, 0.0f});
}

void PauseMenu::SetButtonHighlight(int sceneIndex) {
    // Clearing the whole row first leaves at most one button highlighted; an index outside the row
    // leaves none.
    for (const auto& entry : sceneButtons)
        if (PauseMenuButton* button = entry.Get()) button->SetHighlight(false);
    if (sceneIndex >= 0 && static_cast<size_t>(sceneIndex) < sceneButtons.size())
        if (PauseMenuButton* button = sceneButtons[sceneIndex].Get()) button->SetHighlight(true);
}

void PauseMenu::SetPositionAndRotation() {
    // Without a target the menu stays where it is.
    if (const Engine::Transform* target = positionTarget.Get())
        GetTransform()->SetPositionAndRotation(target->Position(), target->Rotation());
}

void PauseMenu::SetWidth(Engine::RectTransform* rect, float childWidth, float childMultiplier) const {
    if (!rect) return;
    const Engine::RectTransform* content = contentRect.Get();
    // The spacing comes from the content's layout group even when the window is being sized, so
    // both are measured alike.
    const Engine::HorizontalLayoutGroup* layout =
        content ? content->GetComponent<Engine::HorizontalLayoutGroup>() : nullptr;
    const float spacing = layout ? layout->spacing : 0.0f;
    // Gaps lie only between buttons: 3 buttons of 100 with a spacing of 10 take 300 + 20 = 320.
    // The max keeps an empty row from adding a negative gap.
    const float size = childWidth * childMultiplier + spacing * std::max(0.0f, childMultiplier - 1.0f);
    Engine::Vector2 current = rect->GetSize();
    if (axis == RectTransformAxis::Horizontal) current.x = size;
    else current.y = size;
    rect->SetSize(current);
}

void PauseMenu::SetScrollRectPosition() {
    float grown = 0.0f;
    for (const auto& entry : contentSizers)
        if (const ScrollRectContetSizer* sizer = entry.Get()) grown += sizer->HalfWidthDelta();
    // Moves the window to the left by the summed half growth: sizers grown by 10 and 5 put it at x
    // = -15, and with none grown it stands at 0.
    SetLocalPosition(scrollRect.Get(), {-grown, 0.0f, 0.0f});
}

void PauseMenu::GoToScene(const JumpToSceneData* sceneData) {
    if (!sceneData) return;
    if (isInMainMenu) {
        // Scene and offset are stored before EndMainMenu is called, because that call reads both
        // for its journal note.
        if (EpisodeDataDrawer* episode = EpisodeDataDrawer::Instance())
            episode->OverrideStartingScene(sceneData->SceneName());
        if (ApplicationManager* manager = ApplicationManager::Instance())
            manager->Settings().startOffset = sceneData->TimeOffSet();
        Engine::Journal::Note(*this, "PauseMenu", "SceneChosen",
                              {{"scene", ToString(sceneData->SceneName())}, {"offset", sceneData->TimeOffSet()}});
        if (MenuManager* menu = MenuManager::Instance()) menu->EndMainMenu();
        SetEnabled(false);
        return;
    }

    // The menu is hidden without a fade and the hands are given back before either event is
    // raised, so the listeners find it closed.
    GetGameObject()->SetActive(false);
    Disable(false);
    if (sceneData->IsMenu()) {
        Engine::Journal::Note(StoryScene(), "PauseMenu", "MenuRequested");
        Engine::Log::Info(GetGameObject(), "PauseMenu: return to the menu requested");
        ApplicationEvents::GoToMenu.Raise();
        return;
    }
    // Noted before the event is raised, so the note goes to the scene being left and not to the
    // target.
    Engine::Journal::Note(StoryScene(), "PauseMenu", "JumpRequested",
                          {{"scene", ToString(sceneData->SceneName())}, {"offset", sceneData->TimeOffSet()}});
    Engine::Log::Info(GetGameObject(), "PauseMenu: jump to {0} at {1} s requested", ToString(sceneData->SceneName()),
                      sceneData->TimeOffSet());
    if (!ApplicationEvents::GoToScene.Empty()) ApplicationEvents::GoToScene.Raise(sceneData);
}

}  // namespace Velmora

VELMORA_ENUM(Velmora::RectTransformAxis, (Horizontal, Vertical));
VELMORA_COMPONENT(Velmora::PauseMenu);
VELMORA_METHOD(Velmora::PauseMenu, Init);
VELMORA_METHOD(Velmora::PauseMenu, Shutdown);
