/*
 * Awake prepares the threshold that each Update compares with, and shown_ carries the last result
 * between frames, so the journal is told of changes only.
 */
#include "interactivity/birds/EasterEggHandler.h"

#include <cmath>

#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/scene/Journal.h"

namespace Velmora {

// Squared once here, so a later change of visibilityRadius alone does not move the threshold.
void EasterEggHandler::Awake() { visibilityRadiusSqr = visibilityRadius * visibilityRadius; }

void EasterEggHandler::Update() {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return;
    const Engine::Transform* point = origin ? origin.Get() : GetTransform();
    const float distanceSqr = (camera->GetTransform()->Position() - point->Position()).SqrMagnitude();
    const bool show = distanceSqr < visibilityRadiusSqr;
    for (const auto& ref : hidden)
        if (Engine::GameObject* go = ref.Get(); go && go->ActiveSelf() != show) go->SetActive(show);
    const int now = show ? 1 : 0;
    if (now != shown_) {
        // Starting out of range goes from -1 to 0 silently; starting within range still notes a
        // find.
        if (show || shown_ == 1)
            Engine::Journal::Note(*this, "Birds", show ? "EasterEggFound" : "EasterEggLost",
                                  {{"object", GetGameObject()->GetName()}, {"distance", std::sqrt(distanceSqr)}});
        shown_ = now;
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::EasterEggHandler);
