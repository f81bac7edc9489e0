/*
 * Opens an eye-shaped portal between two tracked hands and keeps it fitted to them. Play waits in
 * a routine for the hands and then sets isPlaying; from then on Update first moves the two
 * smoothed points, and FeedPortal turns them into the portal's pose, scale, timeline position and
 * sound parameters. ShutDown leaves isPlaying alone and merely treats both hands as lost, so
 * closing runs through the same per-frame path as drawing.
 */
#include "interactivity/EyePortal.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "core/pause/PauseManager.h"
#include "interactivity/InteractivityManager.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"
#include "platform/scene/Journal.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Vector3;

// ---------------------------------------------------------------- the portal

void EyePortal::Awake() {
    ColorPropertyId = Engine::Shader::PropertyToID(COLOR);
    // The two lists are filled in step, so an index means the same particle system in both.
    for (Engine::ParticleSystem* ps : GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        particles.emplace_back(ps);
        particleRenderers.emplace_back(ps->GetGameObject()->GetComponent<Engine::ParticleSystemRenderer>());
    }
}

void EyePortal::Play() {
    for (const auto& ref : particles)
        if (Engine::ParticleSystem* ps = ref.Get()) ps->Play();
}

void EyePortal::ChangeBy(float time) {
    // Stored before the player is looked up, so ScrubTime follows along even on a portal that has
    // no director.
    scrubTime_ = time;
    if (Engine::TimelinePlayer* player = director.Get()) {
        player->SetTime(time);
        player->Evaluate();
    }
}

void EyePortal::SetIntensityBy(float t) {
    // Alpha is 1 at both ends, so t changes brightness alone: 0.25 gives (0.25, 0.25, 0.25, 1).
    const Engine::Color color = Engine::Color::Lerp(Engine::Color(0, 0, 0, 1), Engine::Color(1, 1, 1, 1), t);
    for (const auto& ref : particleRenderers) {
        Engine::Renderer* renderer = ref.Get();
        if (!renderer) continue;
        // The block is looked up by renderer id and shared, so one property is changed in it
        // instead of starting from a new block, which would drop overrides set elsewhere.
        Engine::MaterialPropertyBlock& block = MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID());
        block.SetColor(ColorPropertyId, color);
        renderer->SetPropertyBlock(block, 0);
        // A second material slot holds the trail's material.
        if (renderer->MaterialCount() > 1) renderer->SetPropertyBlock(block, 1);
    }
}

void EyePortal::Disable() { StartRoutine(Rewind()); }

// Counts down from the player's present time by the frame time, so a timeline standing at 2
// seconds takes about 2 seconds to rewind. The particles keep running until then; with no director
// the loop is skipped and they stop at once.
Engine::Routine EyePortal::Rewind() {
    const Engine::TimelinePlayer* player = director.Get();
    float time = player ? static_cast<float>(player->GetTime()) : 0.0f;
    while (time > 0.0f) {
        time -= Engine::Time::DeltaTime();
        ChangeBy(time);
        co_await Engine::NextFrame();
    }
    for (const auto& ref : particles)
        if (Engine::ParticleSystem* ps = ref.Get()) ps->Stop();
}

// ---------------------------------------------------------------- the drawing

void EyeDrawerInteraction::Play() {
    handL = HandController::Left();
    handR = HandController::Right();
    StartRoutine(StartWhenHandsReady());
}

Engine::Routine EyeDrawerInteraction::StartWhenHandsReady() {
    for (;;) {
        const HandController* left = handL.Get();
        const HandController* right = handR.Get();
        if (!left || !right) co_return;  // a hand gone for good: nothing to draw between
        if (left->IsInitialized() && right->IsInitialized()) break;
        co_await Engine::NextFrame();
    }
    isPlaying = true;
    // Subscribing here, after the wait, means a resume cannot switch drawing on while the hands
    // are still being awaited. The flag keeps a repeated Play from subscribing twice.
    if (!pauseReactions_) {
        PauseManager::OnApplicationPause.Subscribe(this, &EyeDrawerInteraction::OnPause);
        PauseManager::OnApplicationResume.Subscribe(this, &EyeDrawerInteraction::OnResume);
        pauseReactions_ = true;
    }
    if (EyePortal* portal = eyePortal.Get()) {
        portal->GetGameObject()->SetActive(true);
        portal->Play();
        // A bank without the event only counts it (for the report) rather than logging a failure.
        Engine::Sound::SoundEngine* engine = Engine::Sound::SoundEngine::Current();
        if (engine && !engine->FindEvent(OPENS_EVENT))
            engine->PostEvent(OPENS_EVENT, Engine::Sound::ToGameObjectId(portal->GetGameObject()->GetInstanceID()));
        else Engine::Sound::PostEvent(OPENS_EVENT, portal->GetGameObject());
    }
    opened_ = true;
    Engine::Journal::Note(*this, "EyePortal", "Opened");
}

void EyeDrawerInteraction::ShutDown() {
    inputLostShrinkDelay = 0.0f;
    // Update has to go on running after this, because the shrinking of the portal is the ordinary
    // drift of UpdateHandPoints.
    fadeOutEye = true;
    RemovePauseReactions();
}

void EyeDrawerInteraction::RemovePauseReactions() {
    // Both ShutDown and OnDestroy come here, so the second call must find nothing left to do.
    if (!pauseReactions_) return;
    PauseManager::OnApplicationPause.Unsubscribe(this, &EyeDrawerInteraction::OnPause);
    PauseManager::OnApplicationResume.Unsubscribe(this, &EyeDrawerInteraction::OnResume);
    pauseReactions_ = false;
}

void EyeDrawerInteraction::Update() {
    const InteractivityManager* manager = InteractivityManager::Instance();
    // Returning before the points are updated also holds the lost-input timer, so a pause does not
    // use up the shrink delay.
    if (!isPlaying || !manager || manager->IsInteractivityPaused()) return;
    UpdateHandPoints(Engine::Time::DeltaTime());
    FeedPortal();
}

void EyeDrawerInteraction::UpdateHandPoints(float dt) {
    const HandController* left = handL.Get();
    const HandController* right = handR.Get();
    const bool leftOK = !fadeOutEye && left && left->IsTracked();
    const bool rightOK = !fadeOutEye && right && right->IsTracked();
    // One timer serves both hands and restarts only in a frame where both are tracked. After
    // ShutDown the delay is 0, so a first frame of 0.02 s already exceeds it and the drift starts
    // at once.
    if (leftOK && rightOK) inputLostTimer = 0.0f;
    else inputLostTimer += dt;
    const bool drift = inputLostTimer > inputLostShrinkDelay;
    if (leftOK) handPosL = Vector3::Lerp(handPosL, left->HandPosition(), handPosLerpSpeed);
    else if (drift) handPosL += (handPosR - handPosL) * inputLostShrinkSpeed * dt;
    // The left point has already moved this frame, so the right one closes what remains of the
    // gap. With both lost 1 apart, speed 0.5 and dt 0.02, left moves 0.01 and right 0.0099,
    // leaving 0.9801.
    if (rightOK) handPosR = Vector3::Lerp(handPosR, right->HandPosition(), handPosLerpSpeed);
    else if (drift) handPosR += (handPosL - handPosR) * inputLostShrinkSpeed * dt;
    handsDistance = Vector3::Distance(handPosL, handPosR);
}

void EyeDrawerInteraction::FeedPortal() {
    const Vector3 mid = (handPosL + handPosR) * 0.5f;
    const Vector3 across = handPosR - handPosL;
    const Engine::Camera* camera = Engine::Camera::Main();
    const Vector3 view = mid - (camera ? camera->GetTransform()->Position() : Vector3());
    const Vector3 n = Vector3::Cross(across, view);
    // This is the part of the view at right angles to the line between the points, scaled by that
    // line's squared length. For across (1, 0, 0) and view (0.3, 0, 1) it is (0, 0, 1).
    const Vector3 f = Vector3::Cross(n, across);
    // Points that coincide, or a line that runs straight along the view, make the cross products
    // zero and leave no direction to build a rotation from.
    const bool degenerate = n == Vector3() || f == Vector3();
    const Engine::Quaternion rotation =
        degenerate ? Engine::Quaternion::Identity() : Engine::Quaternion::LookRotation(f, n);
    scale_ = handDistanceToScaleCurve.Evaluate(handsDistance);
    // Equals the sine of the angle between the view and the line of the hands: 1 when seen square
    // on, 0.5 at 30 degrees, which is the middle of the default colour curve's 0.4 to 0.6 range.
    const float alignment = Vector3::Dot(f.Normalized(), view.Normalized());
    factor_ = handDistanceToTimelineCurve.Evaluate(handsDistance) * viewDirDotToColorCurve.Evaluate(alignment);

    EyePortal* portal = eyePortal.Get();
    if (!portal) return;
    Engine::Transform* t = portal->GetTransform();
    float sun = 0.0f;
    // Runs from 1, facing the target, to -1, facing away. It is read before the new pose is set
    // below, so it describes the pose of the previous update.
    if (const Engine::GameObject* shadow = greatShadow.Get())
        sun = Vector3::Dot(t->Forward(), (shadow->GetTransform()->Position() - t->Position()).Normalized());
    t->SetLocalPosition(mid);
    t->SetLocalRotation(rotation);
    t->SetLocalScale(Vector3(scale_, scale_, scale_));
    portal->ChangeBy(factor_);
    if (Engine::Sound::SoundEngine* engine = Engine::Sound::SoundEngine::Current()) {
        engine->SetRTPCValue(SCALE_PARAMETER, scale_);
        engine->SetRTPCValue(SUN_PARAMETER, sun);
    }
    // The gap shrinks by a fraction per frame and so nears zero without landing on it, hence a
    // small threshold. closedNoted_ keeps the note to one, as this test stays true in later
    // frames.
    if (fadeOutEye && opened_ && !closedNoted_ && scale_ <= 1e-4f) {
        closedNoted_ = true;
        Engine::Journal::Note(*this, "EyePortal", "Closed");
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::EyePortal);
VELMORA_COMPONENT(Velmora::EyeDrawerInteraction);
VELMORA_METHOD(Velmora::EyePortal, Disable);
VELMORA_METHOD(Velmora::EyePortal, Play);
