/*
 * Each kind finds its renderers once at creation, and the calls that follow write straight to
 * them. Toggle, Trigger and Length have an effect only after Awake, because until then there is
 * nothing for them to write to.
 */
#include "input/HandPointerLine.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void HandPointerLine::SetPositionAndRotation(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    GetTransform()->SetPositionAndRotation(position, rotation);
}

void HandPointerLineHand::Awake() {
    animator = GetComponentInChildren<Engine::Animator>(true);
    arrowParts.clear();
    for (Engine::Renderer* r : GetComponentsInChildren<Engine::Renderer>(true)) arrowParts.emplace_back(r);
    Toggle(false);
}

void HandPointerLineHand::Toggle(bool state) {
    // A part whose reference yields null is skipped, and the others still switch.
    for (const auto& part : arrowParts)
        if (Engine::Renderer* r = part.Get()) r->SetEnabled(state);
}

void HandPointerLineHand::Trigger(float strength) {
    if (Engine::Animator* a = animator.Get()) a->SetFloat(arrowSqueezeID, strength);
}

void HandPointerLineTouch::Awake() {
    lineRenderer = GetComponentInChildren<Engine::LineRenderer>(true);
    Toggle(false);
}

void HandPointerLineTouch::Toggle(bool state) {
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(state);
}

void HandPointerLineTouch::Length(float length) {
    // Only z is written, so the x and y set on the component keep the line's cross-section. A
    // length of 2.5 gives z = 1, and 0.4 stays 0.4.
    localScale.z = Engine::Mathf::Clamp(length, 0.0f, 1.0f);
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->GetTransform()->SetLocalScale(localScale);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandPointerLineHand);
VELMORA_COMPONENT(Velmora::HandPointerLineTouch);
