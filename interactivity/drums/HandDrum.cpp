/*
 * Turns a hand entering the trigger into a drum hit. SetDrum binds the volume to a tracker, whose
 * events then call Enable and Disable, and copies the tracker's clips and renderers for later
 * hits. OnTriggerEnter filters the contacts and passes accepted ones to HitDrum, which starts the
 * cool-down, the effect, the particles and the vibration, and then tells the listeners. Two kinds
 * of lock work together: canHit blocks both hands for the cool-down, while each hand's own flag
 * stays down until that hand leaves.
 */
#include "interactivity/drums/HandDrum.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "input/HandSpeedProxy.h"
#include "interactivity/drums/DrumsManager.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace Velmora {

void HandDrum::Awake() {
    // SetDrum reads this reference, so Awake has to run before it or the attachment is not given
    // its target.
    drumAttachment = GetComponent<Attachment>();
    // Ids are fixed for the run, so taking it now rather than on the first frame changes nothing,
    // and a hit in the frame the drum is made still finds it.
    vibrationId = Engine::Shader::PropertyToID(VIBRATION);
}

void HandDrum::OnDestroy() { Unsubscribe(); }

void HandDrum::Unsubscribe() {
    // The tracker may be gone before the drum; then there is nothing left to unsubscribe from.
    if (DrumTracker* tracker = myTracker.Get()) {
        tracker->OnDisableDrum.Unsubscribe(this, &HandDrum::Disable);
        tracker->OnEnableDrum.Unsubscribe(this, &HandDrum::Enable);
    }
}

void HandDrum::SetDrum(DrumTracker* tracker) {
    // Must come before myTracker changes, because Unsubscribe finds the old tracker through that
    // field. Otherwise the previous drum would still switch this volume on and off.
    Unsubscribe();
    myTracker = tracker;
    drumClips.clear();
    vibrationRenderers.clear();
    vibrationPropertyBlocks.clear();
    // Null leaves the volume unbound with empty lists: a later hit has no clip and vibrates
    // nothing.
    if (!tracker) return;
    tracker->OnDisableDrum.Subscribe(this, &HandDrum::Disable);
    tracker->OnEnableDrum.Subscribe(this, &HandDrum::Enable);
    if (Attachment* attachment = drumAttachment.Get()) attachment->SetAttachment(tracker->GetTransform());
    FollowTrackerNow();
    drumClips = tracker->DrumClips();
    for (const auto& entry : tracker->VibrationRenderes()) {
        Engine::Renderer* renderer = entry.Get();
        if (!renderer) continue;
        // Renderer and block are added as a pair and null renderers are skipped for both, since
        // VibrateDrum uses one index for the two lists.
        vibrationRenderers.emplace_back(renderer);
        // The block belongs to the dictionary and is shared by instance id; the drum keeps only a
        // pointer to it.
        vibrationPropertyBlocks.push_back(&MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID()));
    }
}

// The attachment follows after the frame's updates, and not while the volume is hidden: a volume
// switched on is put on its drum at once, so the next physics step sees it where the drum is.
void HandDrum::FollowTrackerNow() {
    if (const DrumTracker* tracker = myTracker.Get()) {
        const Engine::Transform* drum = tracker->GetTransform();
        GetTransform()->SetPositionAndRotation(drum->Position(), drum->Rotation());
    }
}

void HandDrum::Enable() {
    isEnabled = true;
    FollowTrackerNow();
    GetGameObject()->SetActive(true);
}

void HandDrum::Disable() {
    isEnabled = false;
    GetGameObject()->SetActive(false);
    // Hiding ends the routines of the volume, the cool-down with them; switched on again, the drum
    // takes hits at once.
    canHit = true;
}

bool HandDrum::IsVibrating() const {
    const Engine::GameObject* go = GetGameObject();
    // A handle stays valid after its routine has ended, so the world is asked whether it still
    // runs.
    return vibrationRoutine.Valid() && go->GetWorld()->Routines().IsRunning(vibrationRoutine);
}

void HandDrum::OnTriggerEnter(Engine::Collider* other) {
    if (!isEnabled || !canHit) return;
    HandSpeedProxy* proxy = other->GetComponent<HandSpeedProxy>();
    if (!proxy) return;
    const PositionTracker* tracker = proxy->Tracker();
    if (!tracker) return;
    const Engine::Transform* face = forwardChecker ? forwardChecker.Get() : GetTransform();
    // The limit is compared with a dot product, not with degrees. For unit vectors, a hand moving
    // straight against the face gives -1 and passes, one moving along it gives 1 and is refused,
    // and 0.1 still admits slightly sideways movement. The negated test also refuses a NaN.
    if (!(Engine::Vector3::Dot(tracker->Direction(), face->Forward()) < maxHitAngle)) return;
    const Hand hand = proxy->HandType();
    // A reference, so that clearing it below changes the member of the hand concerned.
    bool& handCanHit = hand == Hand::Right ? canHitWithRight : canHitWithLeft;
    if (!handCanHit) return;
    // Cleared only after all the tests have passed: a hand refused for its direction stays free to
    // try again on its next entry.
    handCanHit = false;
    HitDrum(proxy->GetHandSpeed(), hand);
}

void HandDrum::OnTriggerExit(Engine::Collider* other) {
    const HandSpeedProxy* proxy = other->GetComponent<HandSpeedProxy>();
    if (!proxy) return;
    (proxy->HandType() == Hand::Right ? canHitWithRight : canHitWithLeft) = true;
}

void HandDrum::HitDrum(float speed, Hand hand) {
    // Closed for both hands at once, before anything else in the hit runs.
    canHit = false;
    cooldownRoutine = StartRoutine(AllowHitAfter(drumCooldown));

    DrumsManager* manager = DrumsManager::Instance();
    // Maps the speed linearly onto the authored range: with a range of 0.2 to 1.2, a speed of 0.7
    // becomes 0.5. Without a manager this value is used as the strength, with no curve applied.
    const float normalised = Engine::Mathf::InverseLerp(speedRange.x, speedRange.y, speed);
    const float t = manager ? manager->DrumSpeedCurve().Evaluate(normalised) : normalised;

    DrumTracker* tracker = myTracker.Get();
    const Engine::Transform* self = GetTransform();
    if (DrumHitEffect* effect = manager ? manager->GetHitEffect(self->Position(), self->Rotation()) : nullptr) {
        // Index 1 is the clip that sounds; a shorter list passes null on to the effect.
        Engine::AudioClip* clip = drumClips.size() >= 2 ? drumClips[1].Get() : nullptr;
        effect->SetEffect(GetTransform(), clip, t,
                          tracker ? tracker->GetDrumColors() : std::span<const Engine::Color>());
        effect->PlayEffect();
    }
    if (tracker)
        if (Engine::ParticleSystem* particles = tracker->HitParticles()) particles->Play();

    // A new hit replaces the running vibration; two routines would write different values into the
    // same blocks every frame.
    if (vibrationRoutine.Valid()) StopRoutine(vibrationRoutine);
    vibrationRoutine = StartRoutine(VibrateDrum(t));

    Engine::Journal::Note(*this, "Drums", "Hit",
                          {{"drum", tracker ? std::string_view(tracker->GetGameObject()->GetName())
                                            : std::string_view(GetGameObject()->GetName())},
                           {"hand", ToString(hand)},
                           {"strength", t}});
    // Raised last, so listeners find the cool-down and the vibration already started.
    if (!OnDrumHit.Empty()) OnDrumHit.Raise(t, GetGameObject());
}

Engine::Routine HandDrum::AllowHitAfter(float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    canHit = true;
}

Engine::Routine HandDrum::VibrateDrum(float speedT) {
    // Held as a reference and read again each frame, because the manager can disappear while the
    // routine is waiting.
    const Engine::Ref<DrumsManager> manager = DrumsManager::Instance();
    if (!manager) co_return;
    const double start = Engine::Time::GameTime();
    const float duration = manager->VibrationDuration();
    // Fixed for the whole vibration, whereas the curve is read anew each frame. Strength 0.5 at
    // intensity 1 gives 0.5; halfway along the default falling curve 0.25 is written.
    const float amplitude = speedT * manager->VibrationIntensity();
    float elapsed = 0.0f;
    // The time is refreshed after this test, so the frame that passes the end still writes once.
    // With a duration of 0.3 and 0.32 elapsed, the default curve is past its end and writes 0,
    // which brings the renderers back to rest. A duration of zero skips the loop and with it the
    // division.
    while (elapsed < duration) {
        elapsed = static_cast<float>(Engine::Time::GameTime() - start);
        const DrumsManager* m = manager.Get();
        if (!m) co_return;
        const float value = amplitude * Engine::Mathf::Clamp01(m->VibrationCurve().Evaluate(elapsed / duration));
        for (size_t i = 0; i < vibrationRenderers.size(); ++i) {
            Engine::Renderer* renderer = vibrationRenderers[i].Get();
            if (!renderer) continue;
            vibrationPropertyBlocks[i]->SetFloat(vibrationId, value);
            renderer->SetPropertyBlock(*vibrationPropertyBlocks[i]);
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandDrum);
