// The small components that follow a hand (tracking, rotation, drawn state) and the circle tracker.
#include <gtest/gtest.h>

#include <cmath>

#include "input/CircleTracker.h"
#include "input/HandLookAtRotationAttachment.h"
#include "input/HandPalmRotationAttachment.h"
#include "input/HandTrackingActivator.h"
#include "input/HandVisibilityLink.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

struct HandFollowersTest : ::testing::Test, InputTesting::HandRig {
    template <class T>
    T* Follower(Hand hand) {
        T* t = world.CreateGameObject("Follower")->AddComponent<T>();
        t->handType = hand;
        return t;
    }
    void LoseTracking() { rt.SetControllers(Controller::None, Controller::None); }
    void RegainTracking() { rt.SetControllers(Controller::BothControllers, Controller::BothControllers); }
};

}  // namespace

TEST_F(HandFollowersTest, TheActivatorShowsItsObjectExactlyWhileTheHandIsTracked) {
    auto* activator = Follower<HandTrackingActivator>(Hand::Right);
    Engine::GameObject* go = activator->GetGameObject();
    Steps(1);
    EXPECT_EQ(activator->hand.Get(), Right().controller);
    EXPECT_TRUE(go->ActiveSelf());
    LoseTracking();
    Steps(1);
    EXPECT_FALSE(go->ActiveSelf());
    RegainTracking();
    Steps(1);
    EXPECT_TRUE(go->ActiveSelf()) << "it keeps listening while its object is inactive";

    world.DestroyImmediate(go);
    LoseTracking();
    Steps(1);  // no handler of the destroyed follower is called
}

TEST_F(HandFollowersTest, RotationAttachmentsFollowTheHandWhileAttached) {
    auto* lookAt = Follower<HandLookAtRotationAttachment>(Hand::Left);
    auto* palm = Follower<HandPalmRotationAttachment>(Hand::Left);
    const Quaternion handTurn = Quaternion::Euler(-30, 40, 0);
    rt.SetNodePose(Engine::TrackedNode::LeftHand, {{-0.2f, 1.3f, 0.35f}, handTurn});
    Steps(1);
    const Quaternion lookTarget = Left().controller->HandLookAtRotation();
    EXPECT_EQ(lookAt->GetTransform()->Rotation(), lookTarget);
    // The palm attachment turns a fixed share of the way each frame: frame time × rotationSpeed.
    const Quaternion palmTarget = Left().controller->HandPalmRotation();
    EXPECT_EQ(palm->GetTransform()->Rotation(), Quaternion::Slerp(Quaternion::Identity(), palmTarget, 2.0f / 64.0f));
    Steps(300);
    EXPECT_LT(Quaternion::Angle(palm->GetTransform()->Rotation(), palmTarget), 0.1f);

    LoseTracking();
    Steps(1);
    EXPECT_FALSE(lookAt->attached);
    EXPECT_FALSE(palm->attached);
    rt.SetNodePose(Engine::TrackedNode::LeftHand, {{-0.2f, 1.3f, 0.35f}, Quaternion::Euler(0, -60, 0)});
    RegainTracking();
    Steps(1);
    EXPECT_TRUE(lookAt->attached);
    EXPECT_EQ(lookAt->GetTransform()->Rotation(), Left().controller->HandLookAtRotation());
}

TEST_F(HandFollowersTest, TheVisibilityLinkIsEnabledExactlyWhileTheHandIsDrawn) {
    auto* link = Follower<HandVisibilityLink>(Hand::Right);
    Steps(2);
    EXPECT_FALSE(link->IsEnabled()) << "the hand starts not visible";
    Right().controller->SetVisibility(HandVisibilityState::Visible, false);
    Steps(1);
    EXPECT_TRUE(Right().touchRenderer->IsEnabled());
    EXPECT_TRUE(link->IsEnabled());
    Right().controller->SetVisibility(HandVisibilityState::NotVisible, false);
    Steps(1);
    EXPECT_FALSE(link->IsEnabled());
}

namespace {

// Feeds a tracker a path sampled at 64 Hz from the given time; returns the time after it.
template <class Path>
float Feed(CircleTracker& tracker, float start, float seconds, Path path) {
    const int samples = static_cast<int>(seconds * 64.0f);
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i) / 64.0f;
        tracker.Track(path(t / seconds), start + t);
    }
    return start + static_cast<float>(samples) / 64.0f;
}

Vector3 OnCircle(float radius, float turns) {
    const float a = turns * 2.0f * 3.14159265f;
    return {radius * std::cos(a), 1.2f + radius * std::sin(a), 0.4f};
}

}  // namespace

TEST(CircleTracker, ADrawnCircleIsFoundOnceItClosesAndRestartsTheHistory) {
    Engine::World world;
    auto* tracker = world.CreateGameObject("Palm")->AddComponent<CircleTracker>();
    // A 10 cm circle (63 cm round) drawn in a second by a hand that speeds up a little, as hands
    // do (a perfectly even one puts the quarter points on a square, where the turn test is on
    // its edge). Three quarters of it: not closed.
    auto turns = [](float u) { return std::pow(u, 1.1f); };
    float t = Feed(*tracker, 0.0f, 0.75f, [&](float u) { return OnCircle(0.1f, turns(0.75f * u)); });
    EXPECT_EQ(tracker->CirclesDrawn(), 0);
    t = Feed(*tracker, t + 1.0f / 64.0f, 0.25f, [&](float u) { return OnCircle(0.1f, turns(0.75f + 0.25f * u)); });
    EXPECT_EQ(tracker->CirclesDrawn(), 1);
    EXPECT_LT(tracker->NodeCount(), 16u) << "the history restarted when the circle closed";
}

TEST(CircleTracker, APathBackWithinFiveCentimetresAfterLessThanHalfAMetreIsNoCircle) {
    Engine::World world;
    auto* tracker = world.CreateGameObject("Palm")->AddComponent<CircleTracker>();
    // Drawn as the circle above, but 7 cm across: 44 cm round, so it comes back to its start too
    // soon to count (at 8.5 cm, 53 cm round, it would).
    Feed(*tracker, 0.0f, 1.0f, [](float u) { return OnCircle(0.07f, std::pow(u, 1.1f)); });
    EXPECT_EQ(tracker->CirclesDrawn(), 0);
    EXPECT_EQ(tracker->NodeCount(), 65u) << "it keeps its history";

    auto* wider = world.CreateGameObject("Palm")->AddComponent<CircleTracker>();
    Feed(*wider, 0.0f, 1.0f, [](float u) { return OnCircle(0.085f, std::pow(u, 1.1f)); });
    EXPECT_EQ(wider->CirclesDrawn(), 1);
}

TEST(CircleTracker, KeepsFiveSecondsOfSamplesAndAtLeastTwo) {
    Engine::World world;
    auto* tracker = world.CreateGameObject("Palm")->AddComponent<CircleTracker>();
    Feed(*tracker, 0.0f, 12.0f, [](float u) { return Vector3{u, 1.0f, 0.0f}; });
    ASSERT_GT(tracker->NodeCount(), 2u);
    const float newest = tracker->Node(tracker->NodeCount() - 1).time;
    EXPECT_LE(newest - tracker->Node(0).time, tracker->maxTimeToStorePosition);
    EXPECT_GT(newest - tracker->Node(0).time, tracker->maxTimeToStorePosition - 2.0f / 64.0f);

    tracker->Track({0, 1, 0}, 100.0f);  // long after: only the two newest stay before this one
    EXPECT_EQ(tracker->NodeCount(), 3u);
}
