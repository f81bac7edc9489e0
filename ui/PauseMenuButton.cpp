/*
 * Fills a row button from its scene entry and hands presses back to the menu given to Initialize.
 * The image, stamp and highlight are each skipped when absent.
 */
#include "ui/PauseMenuButton.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "ui/PauseMenu.h"

namespace Velmora {

bool PauseMenuButton::IsHighlighted() const {
    const Engine::Image* image = highlight.Get();
    return image && image->IsEnabled();
}

void PauseMenuButton::Initialize(JumpToSceneData* data, float buttonIndex, PauseMenu* menu) {
    sceneData = data;
    index = buttonIndex;
    owner = menu;
    // The index and owner are already set, so without an entry the button still fades and still
    // passes its press, with a null entry, to the menu.
    if (!data) return;
    if (Engine::Image* image = GetComponent<Engine::Image>()) image->sprite = data->SceneLogo();
    GetGameObject()->SetName("Button_" + data->GetName());
    if (Engine::Text* stamp = timeStamp.Get()) stamp->text = data->IsMenu() ? std::string() : data->Timestamp();
    SetHighlight(false);
}

void PauseMenuButton::SetHighlight(bool state) {
    if (Engine::Image* image = highlight.Get()) image->SetEnabled(state);
}

void PauseMenuButton::InterpolateTimeStampAlpha(float scrollIndex, float buttonsInView) {
    const float m = buttonsInView - 1.0f;
    // With 3 buttons in view m is 2; index 2 at scroll 1 gives |2 - 1 - 1 + 0.5| = 0.5, hence t =
    // 0.75.
    diff = std::abs(index - m * 0.5f - scrollIndex + 0.5f);
    t = Engine::Mathf::InverseLerp(m, 0.0f, diff);
    if (Engine::Text* stamp = timeStamp.Get()) stamp->color.a = t;
}

void PauseMenuButton::ButtonDown() {
    if (PauseMenu* menu = owner.Get()) menu->GoToScene(sceneData.Get());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PauseMenuButton);
VELMORA_METHOD(Velmora::PauseMenuButton, ButtonDown);
