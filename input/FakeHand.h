// FakeHand: one of the two animated hands that demonstrate a gesture before an interactive moment.
// Its animator (handAnimator) holds the states "Base.FadeIn", "Base.FadeOut" and "Base.Sleep" and
// a trigger per gesture; the names are authored, their hashes taken at creation.
//
// A demonstration (PlayVortexInteractionAnimation and its siblings) stops the one under way and
// runs a routine: play the fade-in state and draw the mesh, wait timeToWaitForFadeIn seconds of game
// time, set the gesture's trigger, wait timeToWaitForFadeOut, set the fade-out trigger.
// PlayFadeOutAnimation sends the hand away: nothing while it is fading out, asleep, or already told
// to; during a demonstration it stops the routine and sets the fade-out trigger (and, while the hand
// is still fading in, the gesture's trigger first, so the gesture plays once); otherwise it draws
// the mesh and plays the fade-out state. HideHand / ShowHands hide the mesh while interactivity is
// paused and put back its drawn state from before.
#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class FakeHand final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> palmTransform;
    Engine::Ref<Engine::Animator> handAnimator;
    Engine::Ref<Engine::Renderer> fakeHandsMeshRenderer;
    float timeToWaitForFadeIn = 2.5f;
    float timeToWaitForFadeOut = 4.0f;
    std::string FadeInAnimationString = "Base.FadeIn";
    std::string FadeOutAnimationString = "Base.FadeOut";
    std::string SleepAnimationString = "Base.Sleep";
    std::string vortexTriggerString = "VortexTrigger";
    std::string eyeTriggerString = "EyeTrigger";
    std::string constellationTriggerString = "ConstellationTrigger";
    std::string flashLightTriggerString = "FlashlightTrigger";
    std::string fadeOutTriggerString = "FadeOutTrigger";

    Engine::Transform* PalmTransform() const { return palmTransform.Get(); }
    // The hand is hidden because interactivity is paused.
    bool IsHandsHidden() const { return isHandsHidden_; }
    // A demonstration routine is under way.
    bool IsDemonstrating() const;
    // The animator's first layer is fading out or asleep (or there is no animator).
    bool IsFadingOutOrAsleep() const;

    void PlayVortexInteractionAnimation() { PlayDemonstration(vortexTriggerHash_); }
    void PlayEyeInteractionAnimation() { PlayDemonstration(eyeTriggerHash_); }
    void PlayConstellationInteractionAnimation() { PlayDemonstration(constellationTriggerHash_); }
    void PlayFlashlightInteractionAnimation() { PlayDemonstration(flashLightTriggerHash_); }
    void PlayFadeOutAnimation();
    void HideHand();
    void ShowHands();
    // Stops drawing the mesh (for authored reactions, such as the end of the fade-out state).
    void HideRenderer();

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("palmTransform", palmTransform);
        v("handAnimator", handAnimator);
        v("fakeHandsMeshRenderer", fakeHandsMeshRenderer);
        v("timeToWaitForFadeIn", timeToWaitForFadeIn);
        v("timeToWaitForFadeOut", timeToWaitForFadeOut);
        v("FadeInAnimationString", FadeInAnimationString);
        v("FadeOutAnimationString", FadeOutAnimationString);
        v("SleepAnimationString", SleepAnimationString);
        v("vortexTriggerString", vortexTriggerString);
        v("eyeTriggerString", eyeTriggerString);
        v("constellationTriggerString", constellationTriggerString);
        v("flashLightTriggerString", flashLightTriggerString);
        v("fadeOutTriggerString", fadeOutTriggerString);
    }

private:
    void PlayDemonstration(int trigger);
    Engine::Routine Demonstration(int trigger);
    void SetRendererDrawn(bool drawn);

    int fadeInHash_ = 0;
    int fadeOutHash_ = 0;
    int sleepHash_ = 0;
    int vortexTriggerHash_ = 0;
    int eyeTriggerHash_ = 0;
    int constellationTriggerHash_ = 0;
    int flashLightTriggerHash_ = 0;
    int fadeOutTriggerHash_ = 0;
    int currentTrigger_ = 0;
    Engine::RoutineHandle animationRoutine_;
    bool rendererStatusBeforePause_ = false;
    bool isHandsHidden_ = false;
};

}  // namespace Velmora
