// InteractivityTrigger: begins the scene's interactive moment as soon as the viewer holds a
// tracked hand in front of the eyes, and meanwhile has the fake hands demonstrate the gesture.
//
// On its first frame it takes the left and the right hand (in that order) and the main camera, and
// when no hand is in sight asks the fake hands for FakeHandsAnimation. Every frame while enabled,
// a hand in sight starts the interaction: the current manager's begin event is raised (a warning
// when there is no manager), the fake hands fade out and the trigger disables itself, so it fires
// once. A hand is in sight when it is tracked and the cosine of the angle between the camera's
// forward direction and the direction from the camera to the hand's object is above
// sightTreshHold (strictly).
#pragma once

#include <vector>

#include "input/FakeHandsAnimations.h"
#include "input/HandController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class InteractivityTrigger final : public Engine::Component {
public:
    float sightTreshHold = 0.75f;
    FakeHandsAnimations FakeHandsAnimation = FakeHandsAnimations::None;
    Engine::Ref<Engine::Transform> cameraTransform;  // taken on the first frame
    std::vector<Engine::Ref<HandController>> hands;  // left, right; filled on the first frame

    bool AreHandsOnSight() const;
    void StartInteraction();

    void Start() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("sightTreshHold", sightTreshHold);
        v("FakeHandsAnimation", FakeHandsAnimation);
    }

private:
    void SetUpReferences();
    void DisplayFakeHands();
};

}  // namespace Velmora
