// SoulsSpawnedInteraction: once the viewer's own hands are tracked, the souls still flying go to
// the viewer's palms instead of the fake ones. Disabled at creation; Play enables it and follows
// each hand's kind changes (tracked hand or controller: the palm object changes). From its first
// enabled frame it checks once per frame whether the left or the right hand is tracked; at the
// first frame one is, every soul of the spawner that still exists starts fading and flies to a
// palm, alternating left and right in spawn order (the souls at odd positions to the right). A
// soul that is destroyed leaves its hand's list. ShutDown lets go of the hands and the souls and
// destroys this interaction's object; being destroyed without ShutDown lets go as well.
//
// Journal: "Souls" "SentToHands" (left, right: how many souls each) at the hand-over and
// "Souls" "Retargeted" (hand, souls) when a hand's kind change sends its souls to its new palm.
#pragma once

#include <vector>

#include "input/ControllerType.h"
#include "input/HandController.h"
#include "interactivity/IInteraction.h"
#include "interactivity/souls/Soul.h"
#include "interactivity/souls/SoulSpawner.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class SoulsSpawnedInteraction final : public Engine::Component, public IInteraction {
public:
    Engine::Ref<SoulSpawner> soulSpawner;
    std::vector<Engine::Ref<Soul>> leftHandSouls;
    std::vector<Engine::Ref<Soul>> rightHandSouls;

    void Play() override;
    void ShutDown() override;

    void EndSoulsBehaviour();
    void ChangeLeftSoulTarget(ControllerType type);
    void ChangeRightSoulTarget(ControllerType type);
    void RemoveSoulFromList(Soul* soul);
    // The hand-over has happened.
    bool HandedOver() const { return handedOver_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("soulSpawner", soulSpawner);
    }

private:
    Engine::Routine WaitForTrackedHand();
    void Retarget(std::vector<Engine::Ref<Soul>>& souls, Hand hand);
    void LetGo();
    void LetGoOfHands();

    // The hands whose kind changes are followed (so they are let go of even if replaced since).
    Engine::Ref<HandController> leftHand_;
    Engine::Ref<HandController> rightHand_;
    bool handedOver_ = false;
};

}  // namespace Velmora
