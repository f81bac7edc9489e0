#include <gtest/gtest.h>

#include <cmath>

#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

// The right hand is a tracked bare hand; frame n runs at game time n / 64.
struct HandMovementTest : ::testing::Test, InputTesting::HandRig {
    int frame = 0;

    HandMovementTest() { rt.SetControllers(Controller::BothHands, Controller::BothHands); }

    // Steps one frame with the right hand at `position` (tracking space is the world here).
    void StepAt(const Vector3& position) {
        rt.SetNodePose(TrackedNode::RightHand, {position, {}});
        world.Step();
        ++frame;
    }
    // Moves along +x at `speed` m/s for `frames` frames.
    void Move(float speed, int frames) {
        for (int i = 0; i < frames; ++i) StepAt({0.2f + speed * static_cast<float>(frame + 1) / 64.0f, 1.3f, 0.35f});
    }
    Vector3 At(int frameNumber, float speed) const {
        return {0.2f + speed * static_cast<float>(frameNumber) / 64.0f, 1.3f, 0.35f};
    }
    HandMovementController& Movement() { return *Right().movement; }
};

TEST_F(HandMovementTest, AHandMovingAtTwoMetresPerSecondReadsTwoForBothSpeeds) {
    Move(2.0f, 100);
    HandController& hand = *Right().controller;
    EXPECT_NEAR(hand.HandPositionsSpeed(), 2.0f, 1e-3f);
    EXPECT_NEAR(hand.CurrentFrameSpeed(), 2.0f, 1e-3f);
    EXPECT_EQ(Movement().handPosistions().size(), 65u) << "one second of samples (and its two ends)";

    EXPECT_EQ(hand.GetPreviousHandPosition(), At(99, 2.0f));
    EXPECT_EQ(hand.GetPreviousHandPosition(0.2f), At(87, 2.0f)) << "the newest sample at least 0.2 s old";
    EXPECT_EQ(hand.GetAverageDirection(0.1f), Vector3(2.0f / 64, 0, 0));
}

TEST_F(HandMovementTest, LosingTheHandReadsTheDefaultSpeedAndDecaysTheMeanAndItsReturnCountsTheJump) {
    Move(2.0f, 100);
    const size_t samples = Movement().handPosistions().size();
    rt.SetNodeTracked(TrackedNode::RightHand, false);
    StepAt(At(101, 2.0f));
    EXPECT_FLOAT_EQ(Movement().CurrentFrameSpeed(), 1.0f);
    const float mean = Movement().HandPositionsSpeed();
    EXPECT_NEAR(mean, 2.0f * 0.99f, 1e-3f);
    StepAt(At(102, 2.0f));
    EXPECT_FLOAT_EQ(Movement().HandPositionsSpeed(), mean * 0.99f);
    for (int i = 0; i < 126; ++i) StepAt(At(103, 2.0f));
    EXPECT_EQ(Movement().handPosistions().size(), samples) << "the history waits while the hand is away";
    const float decayed = Movement().HandPositionsSpeed();

    // Back 2 s later, half a metre further: only the last sample before the loss is recent enough
    // to keep, so the mean holds while the frame speed counts the jump.
    rt.SetNodeTracked(TrackedNode::RightHand, true);
    const Vector3 back = At(100, 2.0f) + Vector3(0.5f, 0, 0);
    StepAt(back);
    ASSERT_EQ(Movement().handPosistions().size(), 2u);
    EXPECT_FLOAT_EQ(Movement().HandPositionsSpeed(), decayed);
    EXPECT_NEAR(Movement().CurrentFrameSpeed(), 0.5f / (129.0f / 64.0f), 1e-4f);
}

TEST_F(HandMovementTest, LookBacksOfShortAndStillHistories) {
    HandMovementController& m = Movement();
    StepAt({0.1f, 1.0f, 0.3f});
    EXPECT_EQ(m.handPosistions().size(), 1u);
    EXPECT_EQ(m.GetPreviousHandPosition(), Vector3());
    EXPECT_EQ(m.GetPreviousHandPosition(0.2f), Vector3());
    EXPECT_EQ(m.GetAverageDirection(0.2f), Vector3());
    EXPECT_FLOAT_EQ(m.CurrentFrameSpeed(), 0.0f);

    StepAt({0.1f, 1.0f, 0.3f});
    StepAt({0.1f, 1.0f, 0.3f});
    StepAt({0.1f, 1.0f, 0.3f});
    EXPECT_EQ(m.GetAverageDirection(1.0f), Vector3()) << "a hand that has not moved";
    EXPECT_EQ(m.GetPreviousHandPosition(), Vector3(0.1f, 1.0f, 0.3f)) << "no earlier position differs: the oldest";
    EXPECT_FLOAT_EQ(m.HandPositionsSpeed(), 0.0f);

    StepAt({0.2f, 1.0f, 0.3f});
    EXPECT_EQ(m.GetPreviousHandPosition(0.2f), Vector3(0.1f, 1.0f, 0.3f)) << "a history shorter than 0.2 s: the oldest";
    EXPECT_EQ(m.GetPreviousHandPosition(), Vector3(0.1f, 1.0f, 0.3f));
}

// The average direction takes the steps whose older end lies less than the time difference before
// the newest sample: a step that starts exactly that long before is outside the window.
TEST_F(HandMovementTest, AverageDirectionLeavesOutAStepStartingExactlyAtTheWindowsEdge) {
    for (float x : {0.0f, 0.01f, 0.02f, 0.05f}) StepAt({x, 1.0f, 0.3f});  // steps of 0.01, 0.01, 0.03
    const struct {
        float frames;  // the time difference, in frames of 1/64 s
        float meanStep;
    } cases[] = {{1.0f, 0.0f}, {1.5f, 0.03f}, {2.0f, 0.03f}, {2.5f, 0.02f}, {3.0f, 0.02f}, {3.5f, 0.05f / 3}};
    for (const auto& c : cases) {
        const Vector3 mean = Movement().GetAverageDirection(c.frames / 64.0f);
        EXPECT_NEAR(mean.x, c.meanStep, 1e-6f) << c.frames << " frames";
        EXPECT_EQ(mean.y, 0.0f);
    }
}

TEST_F(HandMovementTest, TheSecondSampleGivesTheFrameSpeedAndTheThirdTheMean) {
    StepAt({0, 1, 0});
    StepAt({0.1f, 1, 0});
    EXPECT_NEAR(Movement().CurrentFrameSpeed(), 6.4f, 1e-4f);
    EXPECT_FLOAT_EQ(Movement().HandPositionsSpeed(), 0.0f);
    StepAt({0.2f, 1, 0});
    EXPECT_NEAR(Movement().HandPositionsSpeed(), 6.4f, 1e-4f);
}

TEST_F(HandMovementTest, AControllerIsFollowedEvenWhenUntracked) {
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    Move(1.0f, 1);  // start-up: the hand becomes a controller during this frame
    const size_t samples = Movement().handPosistions().size();
    Move(1.0f, 10);
    EXPECT_FALSE(Right().controller->IsTracked());
    EXPECT_EQ(Right().controller->CurrentType(), ControllerType::Controller);
    EXPECT_EQ(Movement().handPosistions().size(), samples + 10);
    // Its pose stays where it was last seen: a still hand, not the default speed of a lost one.
    EXPECT_FLOAT_EQ(Movement().CurrentFrameSpeed(), 0.0f);
}

TEST_F(HandMovementTest, WhileGameTimeStandsStillTheHistoryNeitherGrowsNorDividesByZero) {
    Move(2.0f, 10);
    const size_t samples = Movement().handPosistions().size();
    world.GetClock().SetTimeScale(0.0f);
    for (int i = 0; i < 20; ++i) StepAt(At(10, 2.0f) + Vector3(0, 0.01f * static_cast<float>(i), 0));
    EXPECT_EQ(Movement().handPosistions().size(), samples);
    EXPECT_TRUE(std::isfinite(Movement().CurrentFrameSpeed()));
    EXPECT_TRUE(std::isfinite(Movement().HandPositionsSpeed()));
    EXPECT_EQ(Movement().handPosistions().back().position, At(10, 2.0f) + Vector3(0, 0.19f, 0))
        << "the newest pose is kept";
}

}  // namespace
