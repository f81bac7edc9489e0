/*
 * Runs the panel's whole life as one routine begun in Start: hide, wait, attach, fade, remove.
 * Every way out of that routine goes through RemovePanel, which destroys the component's own
 * object. The label is held by a Ref and fetched again after each wait, because it can be
 * destroyed while the routine is suspended.
 */
#include "ui/BuildDateDrawer.h"

#include <string>

#include "core/ApplicationManager.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace Velmora {

void BuildDateDrawer::Start() { StartRoutine(DrawBuildDate()); }

void BuildDateDrawer::RemovePanel() {
    if (Engine::World* world = GetGameObject()->GetWorld()) world->Destroy(GetGameObject());
}

Engine::Routine BuildDateDrawer::DrawBuildDate() {
    if (!dateText) {
        RemovePanel();
        co_return;
    }
    dateText->SetEnabled(false);
    co_await Engine::WaitForSecondsRealtime(SHOW_DELAY);

    Engine::Text* text = dateText.Get();
    if (!text) {  // the label went while we waited
        RemovePanel();
        co_return;
    }
    // A drawer that is disabled by the end of the wait leaves its text hidden.
    text->SetEnabled(IsEnabled());
    // With no main camera the panel stays where it was placed.
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        Engine::Transform* panel = GetTransform();
        panel->SetParent(camera->GetTransform(), false);
        panel->SetLocalPosition(Engine::Vector3(0.0f, 0.0f, 0.0f));
        panel->SetLocalRotation(Engine::Quaternion::Identity());
    }
    const ApplicationManager* manager = ApplicationManager::Instance();
    text->text = std::string("Build Date\n") + (manager ? manager->BuildOutput().BuildDate() : std::string());

    const Engine::Color color = text->color;
    const auto& keys = fadeCurve.keys();
    // A last key at 1.0 gives a one-second fade. A curve without keys gives 0, so the loop is
    // skipped and the panel goes at once.
    const float fadeLength = keys.empty() ? 0.0f : keys.back().time;
    float elapsed = 0.0f;
    // The time is advanced before the curve is read, so the last pass may read beyond the last
    // key: frames of 0.4 seconds against a length of 1 sample 0.4, 0.8 and 1.2.
    while (elapsed < fadeLength) {
        elapsed += Engine::Time::DeltaTime();
        if (Engine::Text* label = dateText.Get())
            label->color = Engine::Color(color.r, color.g, color.b, fadeCurve.Evaluate(elapsed));
        co_await Engine::NextFrame();
    }
    RemovePanel();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::BuildDateDrawer);
