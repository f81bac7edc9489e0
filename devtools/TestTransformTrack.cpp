/*
 * Turns clip assets into behaviours that write a transform's local pose. The track resolves its
 * binding to a transform, ProcessFrame receives and remembers it, and OnLeave, which is given no
 * binding, reuses it; both end in Apply.
 */
#include "devtools/TestTransformTrack.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

std::unique_ptr<Engine::ClipBehaviour> TestTransformClip::CreateBehaviour(const Engine::BehaviourContext&) const {
    auto b = std::make_unique<TestTransformBehaviour>();
    b->curve = curve;
    b->startPosition = startPosition;
    b->endPosition = endPosition;
    b->startEuler = startEuler;
    b->endEuler = endEuler;
    return b;
}

// ProcessFrame casts without a check, so this may return nothing but a Transform or null.
Engine::Object* TestTransformTrack::ResolveBinding(Engine::Object* bound) const {
    if (auto* go = dynamic_cast<Engine::GameObject*>(bound)) return go->GetTransform();
    return dynamic_cast<Engine::Transform*>(bound);
}

void TestTransformBehaviour::ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) {
    auto* transform = static_cast<Engine::Transform*>(binding);  // typed by the track
    if (target_.Get() != transform) target_ = transform;
    Apply(static_cast<float>(info.NormalizedTime()));
}

void TestTransformBehaviour::OnLeave(const Engine::FrameInfo& info, bool stillPlaying) {
    const double t = info.NormalizedTime();
    // Stopping playback at t = 0.4 applies 0, the start of the curve; moving the playhead off the
    // clip applies 1.
    Apply(stillPlaying || t == 1.0 ? 1.0f : 0.0f);
}

void TestTransformBehaviour::Apply(float t) {
    Engine::Transform* transform = target_.Get();
    if (!transform) return;
    // Clamped after evaluation, so a curve that overshoots to 1.2 still lands on the end pose.
    const float k = Engine::Mathf::Clamp01(curve.Evaluate(t));
    transform->SetLocalPosition(Engine::Vector3::LerpUnclamped(startPosition, endPosition, k));
    const Engine::Vector3 e = Engine::Vector3::LerpUnclamped(startEuler, endEuler, k);
    transform->SetLocalRotation(Engine::Quaternion::Euler(e.x, e.y, e.z));
}

}  // namespace Velmora

VELMORA_RECORD(Velmora::TestTransformClip);
VELMORA_RECORD(Velmora::TestTransformTrack);
