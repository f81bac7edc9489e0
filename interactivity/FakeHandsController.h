// FakeHandsController: the pair of fake hands of the viewer's rig, which demonstrate the gesture an
// interactive moment expects until the viewer raises the real hands. One per application: a second
// one removes itself (the component only) and the first stays Instance.
//
// PlayHandsAnimation plays a demonstration kind on both hands (left first), FadeOut sends them away,
// None does nothing and any other value is an error ("FakeHandsAnimation setup missing.").
// Every frame: while the current interactivity manager is paused the hands are hidden (and shown
// again, with their drawn state from before, once it is not); and the hands' object, which sits in
// the tracking space beside the camera, glides towards the camera's local position + offset and
// turns towards the camera's horizontal forward, by a fixed fraction of the way per frame
// (positionLerpSmooth, rotationLerpSmooth).
//
// The run journal gets "FakeHands" "DemonstrationStarted" (kind) for each demonstration asked for,
// and "DemonstrationFaded" (kind) once both hands are fading out or asleep after it, noted under the
// scene of the current interactivity manager (the moment the demonstration is for).
#pragma once

#include "input/FakeHand.h"
#include "input/FakeHandsAnimations.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class FakeHandsController final : public Engine::Component {
public:
    static FakeHandsController* Instance() { return instance; }

    Engine::Ref<FakeHand> leftFakeHand;
    Engine::Ref<FakeHand> rightFakeHand;
    float positionLerpSmooth = 0.05f;
    float rotationLerpSmooth = 0.05f;
    Engine::Vector3 offset{0.0f, -0.5f, 0.0f};

    Engine::Vector3 positionLerped;
    Engine::Vector3 rotationLerped;

    Engine::Transform* LeftFakeHandPalmBone() const;
    Engine::Transform* RightFakeHandPalmBone() const;

    void PlayHandsAnimation(FakeHandsAnimations animationType);
    void PlayVortexAnimation();
    void PlayEyeAnimation();
    void PlayConstellationAnimation();
    void PlayFlashlightAnimation();
    void PlayFadeOutAnimation();
    void ModifyOffset(const Engine::Vector3& newOffset) { offset = newOffset; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("leftFakeHand", leftFakeHand);
        v("rightFakeHand", rightFakeHand);
        v("positionLerpSmooth", positionLerpSmooth);
        v("rotationLerpSmooth", rotationLerpSmooth);
        v("offset", offset);
    }

private:
    void Demonstrate(FakeHandsAnimations kind, void (FakeHand::*play)());
    void FollowPause();
    void FollowCamera();
    void NoteFaded();
    // The component whose scene notes go under: the current moment's manager, else this one.
    const Engine::Component& NoteSource() const;

    static inline FakeHandsController* instance = nullptr;
    FakeHandsAnimations shown_ = FakeHandsAnimations::None;  // demonstrated and not yet faded
};

}  // namespace Velmora
