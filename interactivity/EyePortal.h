// The eye-portal moment: the viewer opens an eye-shaped portal between the two hands.
//
// EyeDrawerInteraction — Play takes both hands and, once both are initialised, starts drawing:
//   the portal is shown, played, and posts "Sc030_Portal_Opens". Each frame while drawing (not
//   while the application or interactivity is paused) two smoothed hand points follow the palms
//   (handPosLerpSpeed of the gap per frame); when a hand has been lost for longer than
//   inputLostShrinkDelay, its point drifts towards the other at inputLostShrinkSpeed of the gap per
//   second. The portal stands midway, faces the viewer with its width along the line between the
//   points (identity when that is degenerate), is scaled by handDistanceToScaleCurve(distance),
//   and its own timeline is set to handDistanceToTimelineCurve(distance) ×
//   viewDirDotToColorCurve(alignment of the view with its face). Two global real-time sound
//   parameters follow: "PortalScale" and "PortalToSunAngle" (its facing against the direction to
//   greatShadow). ShutDown counts both hands as lost from then on with no delay, so the points
//   meet and the portal closes (scale and timeline to the curves' values at distance 0). The
//   journal notes "EyePortal" "Opened" when drawing starts and "Closed" once the closing portal's
//   scale reaches 0.
// EyePortal — the portal object: its particles, its own timeline player (optional) scrubbed by
//   ChangeBy, and its colour ("_Color", black to white by SetIntensityBy) in its renderers' shared
//   override blocks. Disable rewinds the timeline over time and then stops the particles.
#pragma once

#include <vector>

#include "core/PauseReason.h"
#include "effects/GlobalShaderFeeders.h"
#include "input/HandController.h"
#include "interactivity/IInteraction.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Velmora {

class EyePortal final : public Engine::Component {
public:
    static constexpr const char* COLOR = "_Color";

    Engine::Ref<Engine::TimelinePlayer> director;
    Engine::Ref<GlobalShaderEyePortal> shaderFeeder;
    std::vector<Engine::Ref<Engine::ParticleSystem>> particles;
    std::vector<Engine::Ref<Engine::Renderer>> particleRenderers;
    int ColorPropertyId = -1;

    void Play();
    void ChangeBy(float time);
    void SetIntensityBy(float t);
    void Disable();
    // The time the portal's timeline was last set to (by ChangeBy); 0 before.
    float ScrubTime() const { return scrubTime_; }

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("director", director);
        v("shaderFeeder", shaderFeeder);
        v("scrubTime", scrubTime_);
    }

private:
    Engine::Routine Rewind();
    float scrubTime_ = 0.0f;
};

class EyeDrawerInteraction final : public Engine::Component, public IInteraction {
public:
    Engine::Ref<EyePortal> eyePortal;
    Engine::AnimationCurve viewDirDotToColorCurve = Engine::AnimationCurve::EaseInOut(0.4f, 0.0f, 0.6f, 1.0f);
    Engine::AnimationCurve handDistanceToScaleCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 0.25f);
    Engine::AnimationCurve handDistanceToTimelineCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float inputLostShrinkDelay = 2.0f;
    float inputLostShrinkSpeed = 0.5f;
    float handPosLerpSpeed = 0.1f;
    Engine::Ref<Engine::GameObject> greatShadow;

    Engine::Ref<HandController> handL, handR;
    Engine::Vector3 handPosL, handPosR;
    float inputLostTimer = 0.0f;
    float handsDistance = 0.0f;
    bool isPlaying = false;
    bool fadeOutEye = false;

    static constexpr const char* OPENS_EVENT = "Sc030_Portal_Opens";
    static constexpr const char* SCALE_PARAMETER = "PortalScale";
    static constexpr const char* SUN_PARAMETER = "PortalToSunAngle";

    void Play() override;
    void ShutDown() override;
    // The values of this frame (read by tests and the watch).
    float Scale() const { return scale_; }
    float TimelineFactor() const { return factor_; }

    void Update() override;
    void OnDestroy() override { RemovePauseReactions(); }

    template <class V>
    void Visit(V& v) {
        v("eyePortal", eyePortal);
        v("viewDirDotToColorCurve", viewDirDotToColorCurve);
        v("handDistanceToScaleCurve", handDistanceToScaleCurve);
        v("handDistanceToTimelineCurve", handDistanceToTimelineCurve);
        v("inputLostShrinkDelay", inputLostShrinkDelay);
        v("inputLostShrinkSpeed", inputLostShrinkSpeed);
        v("handPosLerpSpeed", handPosLerpSpeed);
        v("greatShadow", greatShadow);
        v("handsDistance", handsDistance);
        v("inputLostTimer", inputLostTimer);
    }

private:
    Engine::Routine StartWhenHandsReady();
    void UpdateHandPoints(float dt);
    void FeedPortal();
    void OnPause(PauseReason) { isPlaying = false; }
    void OnResume(PauseReason) { isPlaying = true; }
    void RemovePauseReactions();

    bool pauseReactions_ = false;
    bool opened_ = false;
    bool closedNoted_ = false;
    float scale_ = 0.0f;
    float factor_ = 0.0f;
};

}  // namespace Velmora
