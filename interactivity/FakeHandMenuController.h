// FakeHandMenuController: the fake hands of the main menu. While the viewer holds a hand in the
// activation zone (handTriggerEvent) they glow brighter with its completion: every frame
// "_ColorMultiply" = lerp(handIntensityRange.x, .y, completion) in the shared override block of the
// skinned mesh renderer on each animator's object. When the current interactivity manager's moment
// ends (subscribed on the first frame, if a manager exists then) FadeHands sets the animators'
// fade trigger and fades the glow back down over the length of the first animator's current state.
#pragma once

#include <string>
#include <vector>

#include "interactivity/TriggerEvents.h"
#include "platform/anim/Animator.h"
#include "platform/math/Vector2.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InteractivityManager;

class FakeHandMenuController final : public Engine::Component {
public:
    Engine::Ref<TriggerEvents> handTriggerEvent;
    std::vector<Engine::Ref<Engine::Animator>> interactiveHandsAnims;
    std::string animatorFadeTrigger = "FadeOut";
    Engine::Vector2 handIntensityRange{1.0f, 3.0f};
    bool canLerpIntensity = false;

    void FadeHands();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("handTriggerEvent", handTriggerEvent);
        v("interactiveHandsAnims", interactiveHandsAnims);
        v("animatorFadeTrigger", animatorFadeTrigger);
        v("handIntensityRange", handIntensityRange);
    }

private:
    void SetIntensity(float value);
    Engine::Routine Fade();

    std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>> renderers_;
    int colorMultiplyId_ = 0;
    Engine::Ref<InteractivityManager> subscribedTo_;
};

}  // namespace Velmora
