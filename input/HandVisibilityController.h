// HandVisibilityController: a hand's visibility state machine with timed fades.
//   NotVisible —FadeIn→ FadeIn —end→ Visible —FadeOut→ FadeOut —end→ NotVisible
//   FadeInOut plays the fade-in and then the fade-out, the fade-out continuing from the value the
//   fade-in reached (through the inverted fade-out curve); it turns into the fade-out in a tracked
//   frame, so a hand lost just as the fade-in ends still fades out when it returns.
// Requests (SetVisibility): FadeIn is ignored while Visible, FadeOut while NotVisible; FadeInOut
// while Visible becomes a FadeOut; NotVisible and Visible are taken as they are; a request that is
// not ignored restarts the fade timer. Every frame (Update): the state moves on when the fade
// timer has reached the end of the current curve; the driven renderer is drawn exactly when the
// state is not NotVisible and the hand is tracked (not in the frame right after switching to a
// tracked hand); and, only while the hand is tracked, the fade advances by the unscaled frame time
// and its curve value is written as the renderer's fade value. So fades pause while the hand is
// untracked, and setting NotVisible or Visible directly leaves the fade value as it was.
// A change of kind turns the headset's skeleton, mesh and mesh drawing components on exactly for a
// tracked hand, and the controller colliders on for Controller, the hand colliders for Hand.
#pragma once

#include <limits>

#include "input/ControllerType.h"
#include "input/Hand.h"
#include "input/HandVisibilityState.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/base/Subscription.h"
#include "platform/scene/Ref.h"

namespace Engine {
class HandMesh;
class HandMeshDrawing;
class HandSkeleton;
}  // namespace Engine

namespace Velmora {

struct AllControllers;

class HandVisibilityController {
public:
    struct Config {
        HandVisibilityState initialState = HandVisibilityState::NotVisible;
        Engine::AnimationCurve fadeInCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        Engine::AnimationCurve fadeOutCurve = Engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 0.0f);

        template <class V>
        void Visit(V& v) {
            v("initialState", initialState);
            v("fadeInCurve", fadeInCurve);
            v("fadeOutCurve", fadeOutCurve);
        }
    };

    void Initialize(AllControllers& controllers, const Config& config, Hand hand, Engine::HandSkeleton* skeleton,
                    Engine::HandMesh* mesh, Engine::HandMeshDrawing* meshDrawing);
    void SetVisibility(HandVisibilityState state);
    void SetControllerType(ControllerType type);
    void Update();

    HandVisibilityState currentState() const { return currentState_; }
    HandVisibilityState lastState() const { return lastState_; }
    float fadeTimer() const { return fadeTimer_; }
    // The time of the current fade curve's last key; the largest float without a current curve.
    float MaxFadeTime() const;
    const Config& config() const { return config_; }
    bool skipAFrame() const { return skipAFrame_; }

private:
    void UpdateStatus();
    void UpdateRenderer();
    void UpdateFade();

    AllControllers* controllers_ = nullptr;
    Engine::Subscription typeChange_;
    Config config_;
    Hand hand_ = Hand::Left;
    HandVisibilityState currentState_ = HandVisibilityState::NotVisible;
    HandVisibilityState lastState_ = HandVisibilityState::NotVisible;
    float fadeTimer_ = 0.0f;
    const Engine::AnimationCurve* currentFadeCurve_ = nullptr;
    Engine::AnimationCurve fadeInCurveInverse_;
    Engine::AnimationCurve fadeOutCurveInverse_;
    bool skipAFrame_ = true;
    Engine::Ref<Engine::HandSkeleton> skeleton_;
    Engine::Ref<Engine::HandMesh> mesh_;
    Engine::Ref<Engine::HandMeshDrawing> meshDrawing_;
};

}  // namespace Velmora
