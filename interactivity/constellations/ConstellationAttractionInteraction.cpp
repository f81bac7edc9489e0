/*
 * Measures how well each arm points at a constellation and turns that into particle positions,
 * glow and emission. Play has to come first, since it fetches the hands and the eye and records
 * the starting values that later frames scale. Each frame then runs through Animate: the hand
 * clouds move, each hand's value drives its own list of parts, and the two values together decide
 * the lit state. The clouds' positions and the parts' glow are smoothed from the previous frame's
 * result, so they carry state between frames.
 */
#include "interactivity/constellations/ConstellationAttractionInteraction.h"

#include "camera/RigReferenceManager.h"
#include "core/MaterialPropertyBlockDictionary.h"
#include "interactivity/InteractivityManager.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"

namespace Velmora {

namespace Mathf = Engine::Mathf;
using Engine::Vector3;

using ParticleAnimation = ConstellationAttractionInteraction::ConstellationParticleAnimation;

// Records the baselines that UpdateParticleBehavior scales. The glow baseline comes from the
// shared material and not from the override block, so it does not include the glow written by
// earlier frames.
void ParticleAnimation::SetUp() {
    Engine::ParticleSystem* system = particle.Get();
    if (!system) {
        particleRenderer = nullptr;
        emission = nullptr;
        return;
    }
    particleRenderer = system->GetComponent<Engine::ParticleSystemRenderer>();
    rendererId = particleRenderer ? particleRenderer->GetInstanceID() : 0;
    colorIntensityId = Engine::Shader::PropertyToID("_ColorIntensity");
    const Engine::Material* material = particleRenderer ? particleRenderer->GetSharedMaterial() : nullptr;
    initialColorIntensity = material ? material->GetFloat(colorIntensityId) : 0.0f;
    // Points into the particle system itself, so it may be used only while particle still
    // resolves.
    emission = &system->emission;
    // useEmissionCurve picks which number is the baseline, and the frame update picks by the same
    // flag, so the flag must not change between set-up and use.
    initialEmissionAmount = useEmissionCurve ? emission->rateOverTime.curveMultiplier : emission->rateOverTime.constant;
}

void ParticleAnimation::UpdateParticleBehavior(float interactionIntensity, float modulationIntensitySpeed) {
    // A part whose system has gone since set-up is left alone (its module went with it).
    if (!particle) return;
    if (useColorIntensity) {
        if (Engine::ParticleSystemRenderer* renderer = particleRenderer.Get()) {
            Engine::MaterialPropertyBlock& block = MaterialPropertyBlockDictionary::GetProp(rendererId);
            previousIntensity = currentIntensity;
            // With an initial intensity of 1, a multiplier of 2 and an interaction of 0.5 the
            // target is 2; at a speed of 0.015 the first step from 0 reaches 0.03.
            currentIntensity = Mathf::Lerp(
                currentIntensity, initialColorIntensity * (1.0f + colorIntensityMultiplier * interactionIntensity),
                modulationIntensitySpeed);
            block.SetFloat(colorIntensityId, currentIntensity);
            renderer->SetPropertyBlock(block);
        }
    }
    if (useEmissionMultiplier && emission) {
        // Computed from the recorded baseline and not from the current rate, so the factor does
        // not build up over frames: a baseline of 10 with multiplier 2 and interaction 0.5 gives
        // 20 every time.
        const float amount = initialEmissionAmount * (1.0f + emissionMultiplier * interactionIntensity);
        if (useEmissionCurve) emission->rateOverTime.curveMultiplier = amount;
        else emission->rateOverTime.constant = amount;
    }
}

void ConstellationAttractionInteraction::Awake() {
    SetEnabled(false);
    // The default (0.2, -0.2) puts the left shoulder at (-0.2, -0.2, 0) from the eye. The offsets
    // do not turn with the head.
    leftShoulder = Vector3(-shoulderDistance.x, shoulderDistance.y, 0.0f);
    rightShoulder = Vector3(shoulderDistance.x, shoulderDistance.y, 0.0f);
}

void ConstellationAttractionInteraction::Play() {
    SetEnabled(true);
    leftHandController = HandController::Left();
    rightHandController = HandController::Right();
    const RigReferenceManager* rig = RigReferenceManager::Instance();
    centerEyeCamera = rig ? rig->CenterEye() : nullptr;
    if (!centerEyeCamera)
        Engine::Log::Warning(GetGameObject(),
                             "ConstellationAttractionInteraction on {0}: no centre eye of the rig; pointing is "
                             "measured from the world's origin",
                             GetGameObject()->GetName());
    // The parts need their baselines before the first LateUpdate drives them.
    for (ConstellationParticleAnimation& part : leftConstellationParticles) part.SetUp();
    for (ConstellationParticleAnimation& part : rightConstellationParticles) part.SetUp();
}

// Only stops the frame work; positions, glow, emission and lit_ stay as the last frame left them.
void ConstellationAttractionInteraction::ShutDown() { SetEnabled(false); }

void ConstellationAttractionInteraction::LateUpdate() {
    // A pause skips the whole frame, so the clouds hold still and the lit state cannot change.
    if (const InteractivityManager* manager = InteractivityManager::Instance();
        manager && manager->IsInteractivityPaused())
        return;
    Animate();
}

void ConstellationAttractionInteraction::Animate() {
    const HandController* left = leftHandController.Get();
    const HandController* right = rightHandController.Get();
    MoveHandParticles(left, leftHandParticles, previousLeftPosition, currentLeftPositionValue,
                      leftHandDirectionFromCamera);
    MoveHandParticles(right, rightHandParticles, previousRightPosition, currentRightPositionValue,
                      rightHandDirectionFromCamera);
    const float leftValue = DriveConstellation(left, leftShoulder, leftConstellationParticles);
    const float rightValue = DriveConstellation(right, rightShoulder, rightConstellationParticles);
    // Needs both values at once, because the constellation has one lit state for two hands.
    NoteLight(leftValue, rightValue);
}

void ConstellationAttractionInteraction::MoveHandParticles(
    const HandController* hand, const std::vector<Engine::Ref<Engine::ParticleSystem>>& particles, Vector3& previous,
    Vector3& current, Vector3& directionFromCamera) {
    if (!hand || !hand->IsInitialized()) return;
    const Vector3 eye = centerEyeCamera ? centerEyeCamera->Position() : Vector3::Zero();
    const bool tracked = hand->IsTracked();
    previous = current;
    const Vector3 target = tracked ? hand->HandPosition() : eye + directionFromCamera;
    // At 0.015 each frame closes 1.5% of the gap, so about half of it is left after 46 frames.
    current = Vector3::Lerp(previous, target, handsPositionLerpSpeed);
    for (const Engine::Ref<Engine::ParticleSystem>& entry : particles)
        if (Engine::ParticleSystem* system = entry.Get()) system->GetTransform()->SetPosition(current);
    // Stores the offset of the smoothed point, not of the palm. When tracking drops, eye plus this
    // offset is where the cloud already is, so it does not jump and from then on drifts after the
    // head.
    if (tracked) directionFromCamera = current - eye;
}

float ConstellationAttractionInteraction::DriveConstellation(const HandController* hand, const Vector3& shoulderOffset,
                                                             std::vector<ConstellationParticleAnimation>& parts) {
    // A hand that is not ready counts as 0 for the lit state, while its parts keep their last glow
    // and emission.
    if (!hand || !hand->IsInitialized()) return 0.0f;
    const float value = InteractionValue(hand, shoulderOffset);
    for (ConstellationParticleAnimation& part : parts) part.UpdateParticleBehavior(value, handsIntensityModulationLerp);
    return value;
}

// Works the value out afresh from the current positions and changes nothing, so it can be asked at
// any time.
float ConstellationAttractionInteraction::InteractionValue(Hand hand) const {
    return hand == Hand::Left ? InteractionValue(leftHandController.Get(), leftShoulder)
                              : InteractionValue(rightHandController.Get(), rightShoulder);
}

float ConstellationAttractionInteraction::InteractionValue(const HandController* hand,
                                                           const Vector3& shoulderOffset) const {
    if (!hand || !hand->IsInitialized()) return 0.0f;
    const Vector3 eye = centerEyeCamera ? centerEyeCamera->Position() : Vector3::Zero();
    const Vector3 constellation = constelationTransform ? constelationTransform->Position() : Vector3::Zero();
    const Vector3 handPosition = hand->HandPosition();
    const Vector3 shoulder = eye + shoulderOffset;
    const Vector3 pointing = (handPosition - shoulder).Normalized();
    const Vector3 towards = (constellation - eye).Normalized();
    // The bounds are reversed so that a smaller angle scores higher: with a tolerance of 40, 0
    // degrees gives 1, 10 degrees gives 0.75, and 40 or more gives 0.
    const float a = Mathf::InverseLerp(angleTolerance, 0.0f, Vector3::Angle(pointing, towards));
    // With an arm length of 0.4, a hand 0.3 from the shoulder gives 0.75; reaching further than
    // 0.4 stays at 1.
    const float r = Mathf::InverseLerp(0.0f, strechedArmLength, Vector3::Distance(handPosition, shoulder));
    // As a product, both must be good: 0.75 × 0.75 = 0.5625 is enough to light, but a perfect aim
    // with the hand at the shoulder gives 0.
    return a * r;
}

// The two thresholds keep a wavering arm from flooding the journal: 0.6 lights it, 0.3 then leaves
// it lit, 0.2 dims it, and a return to 0.3 leaves it dimmed.
void ConstellationAttractionInteraction::NoteLight(float leftValue, float rightValue) {
    // Taking the larger value lets either hand light the constellation and keeps it lit until both
    // fall. On a tie the left hand is named.
    const float best = leftValue >= rightValue ? leftValue : rightValue;
    if (!lit_ && best >= LIT_VALUE) {
        lit_ = true;
        Engine::Journal::Note(
            *this, "Constellation", "Lit",
            {{"constellation",
              constelationTransform ? constelationTransform->GetGameObject()->GetName() : GetGameObject()->GetName()},
             {"hand", ToString(leftValue >= rightValue ? Hand::Left : Hand::Right)},
             {"value", best}});
    } else if (lit_ && best < DIMMED_VALUE) {
        lit_ = false;
        Engine::Journal::Note(
            *this, "Constellation", "Dimmed",
            {{"constellation",
              constelationTransform ? constelationTransform->GetGameObject()->GetName() : GetGameObject()->GetName()}});
    }
}

}  // namespace Velmora

VELMORA_RECORD_NAMED(Velmora::ConstellationAttractionInteraction::ConstellationParticleAnimation,
                     "ConstellationParticleAnimation");
VELMORA_COMPONENT(Velmora::ConstellationAttractionInteraction);
