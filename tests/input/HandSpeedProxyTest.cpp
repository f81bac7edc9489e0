/*
 * Checks that a speed proxy placed on a collider reports the speed of the hand it is set to and
 * the direction in which its own object moved. The poses go in through the headset runtime of the
 * hand rig; the proxy gives the hand's speed itself and the direction through the PositionTracker
 * beside it.
 */
#include <gtest/gtest.h>

#include "input/HandSpeedProxy.h"
#include "input/PositionTracker.h"
#include "platform/base/Log.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

// The right controller's collider carries a tracker and a proxy, as the rig has them.
struct HandSpeedProxyTest : ::testing::Test, InputTesting::HandRig {
    HandSpeedProxy* proxy = nullptr;

    HandSpeedProxyTest() {
        Engine::GameObject* collider = Right().touchCollider->GetGameObject();
        collider->AddComponent<PositionTracker>();
        proxy = collider->AddComponent<HandSpeedProxy>();
        proxy->handType = Hand::Right;
    }
};

TEST_F(HandSpeedProxyTest, GivesItsHandsSpeedAndTheWayItsColliderMoved) {
    for (int i = 0; i < 10; ++i) {
        // Each 1/64 s frame adds 2/64 m along x, which is 2 m/s. The collider hangs below the hand
        // and moves with it.
        rt.SetNodePose(TrackedNode::RightHand, {Vector3(0.2f + 2.0f * static_cast<float>(i) / 64.0f, 1.3f, 0.35f), {}});
        world.Step();
    }
    EXPECT_EQ(proxy->HandType(), Hand::Right);
    EXPECT_NEAR(proxy->GetHandSpeed(), 2.0f, 1e-3f) << "the hand's CurrentFrameSpeed";
    ASSERT_NE(proxy->Tracker(), nullptr);
    EXPECT_EQ(proxy->Tracker()->Direction(), Vector3(1, 0, 0));

    // A tracked hand's capsules get a proxy of their hand when the hand sets its colliders up.
    for (const InputTesting::RigHand& hand : hands) {
        const auto& capsules = hand.controller->controllers.Colliders.HandColliders();
        ASSERT_FALSE(capsules.empty());
        for (const auto& capsule : capsules) {
            const HandSpeedProxy* p = capsule->GetComponent<HandSpeedProxy>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->HandType(), hand.controller->HandType());
        }
    }
}

TEST_F(HandSpeedProxyTest, AProxyWithoutATrackerSaysSoOnce) {
    Engine::CaptureSink log;
    HandSpeedProxy* lone = world.CreateGameObject("Stick")->AddComponent<HandSpeedProxy>();
    EXPECT_EQ(lone->Tracker(), nullptr);
    // The second call repeats the failing lookup; the count of one error below shows that it is
    // not logged again.
    EXPECT_EQ(lone->Tracker(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("HandSpeedProxy on Stick: there is no PositionTracker on its object"));
}

}  // namespace
