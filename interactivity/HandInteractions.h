// The small interactions a moment switches on and off for the viewer's hands. Each is an
// IInteraction: the scene's InteractivityManager plays it when the moment begins and shuts it down
// when it ends; all are idle until Play and return to idle at ShutDown.
//
// HandParticlesInteraction — particles that follow one hand. Disabled at creation; Play enables
//   it. On its first enabled frame it takes the hand, follows its tracking (gain replays the
//   particles, loss shuts them down) and, once the hand is initialised, plays them: the object
//   moves to the palm, the seek follower targets the palm (again on every controller-kind change)
//   and every particle system plays. ShutDown stops emitting (live particles live on). While
//   interactivity is paused the follower is released and drifts; on resume it takes the palm.
// HandPointerInteraction — both hands' pointer interactivity on at Play (right, then left), off at
//   ShutDown.
// HandColliderInteractionController — from Play on, follows one hand's tracking gains and losses
//   and switches that hand's colliders on a change of tracking (not while paused); a hand already
//   tracked at Play keeps its colliders until tracking is lost and regained.
// HandControllerVisibilityInteraction — both hands to playVisibilityState with particles at Play,
//   to shutDownVisibilityState without at ShutDown.
// FlashlightInteraction — shows both flashlight objects at Play (right, then left), hides them at
//   ShutDown.
// LightRevealInteraction — reveal lights grow from nothing to their authored range and spot angle
//   over timeToFadeIn at Play and shrink back over timeToFadeOut at ShutDown, on real time (so a
//   fade goes on through an application pause). Fades are never cancelled: one started while
//   another runs runs alongside it, the later writing last each frame.
#pragma once

#include <vector>

#include "input/ControllerType.h"
#include "input/Hand.h"
#include "input/HandController.h"
#include "input/HandVisibilityState.h"
#include "interactivity/IInteraction.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "timeline/Seek.h"

namespace Velmora {

class HandParticlesInteraction final : public Engine::Component, public IInteraction {
public:
    Hand handType = Hand::Left;
    Engine::Ref<Engine::GameObject> particlesParent;
    Engine::Ref<Seek> seek;

    Engine::Ref<HandController> handController;
    std::vector<Engine::Ref<Engine::ParticleSystem>> particles;

    void Play() override { SetEnabled(true); }
    void ShutDown() override;
    void PlayParticles();
    void ChangeSeekTarget(ControllerType type);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
        v("particlesParent", particlesParent);
        v("seek", seek);
    }

private:
    Engine::Routine StartWhenHandReady();
};

class HandPointerInteraction final : public Engine::Component, public IInteraction {
public:
    Engine::Ref<HandController> leftHandController;
    Engine::Ref<HandController> rightHandController;

    void Play() override;
    void ShutDown() override;

    template <class V>
    void Visit(V&) {}
};

class HandColliderInteractionController final : public Engine::Component, public IInteraction {
public:
    Hand handType = Hand::Left;
    bool isTracked = false;
    bool wasTracked = false;

    void Play() override;
    void ShutDown() override;

    void Update() override;
    void OnDestroy() override { ShutDown(); }

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
    }

private:
    void Tracked() { isTracked = true; }
    void Lost() { isTracked = false; }
    Engine::Ref<HandController> followed_;
};

class HandControllerVisibilityInteraction final : public Engine::Component, public IInteraction {
public:
    HandVisibilityState playVisibilityState = HandVisibilityState::FadeInOut;
    HandVisibilityState shutDownVisibilityState = HandVisibilityState::NotVisible;

    void Play() override;
    void ShutDown() override;

    template <class V>
    void Visit(V& v) {
        v("playVisibilityState", playVisibilityState);
        v("shutDownVisibilityState", shutDownVisibilityState);
    }
};

class FlashlightInteraction final : public Engine::Component, public IInteraction {
public:
    Engine::Ref<Engine::GameObject> leftFlashlight;
    Engine::Ref<Engine::GameObject> rightFlashlight;

    void Play() override;
    void ShutDown() override;

    template <class V>
    void Visit(V& v) {
        v("leftFlashlight", leftFlashlight);
        v("rightFlashlight", rightFlashlight);
    }
};

class LightRevealInteraction final : public Engine::Component, public IInteraction {
public:
    std::vector<Engine::Ref<Engine::Light>> revealerLights;
    float timeToFadeIn = 2.0f;
    float timeToFadeOut = 7.0f;
    float initialRange = 0.0f;
    float initialAngle = 0.0f;

    void Play() override { StartRoutine(Fade(true)); }
    void ShutDown() override { StartRoutine(Fade(false)); }

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("revealerLights", revealerLights);
        v("timeToFadeIn", timeToFadeIn);
        v("timeToFadeOut", timeToFadeOut);
    }

private:
    Engine::Routine Fade(bool on);
    void SetLights(float range, float angle);
};

}  // namespace Velmora
