// Seek steering: the plain follower's arrival slow-down, SeekLogic's limits, ramp, stop and end of
// seek, and a HandSeek that follows its hand's tracking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Journal.h"
#include "tests/input/HandRig.h"
#include "timeline/Seek.h"
#include "timeline/SeekLogic.h"

using namespace Velmora;
using Engine::Vector3;

namespace {

// Collects the names of followers that reported reaching their target, and passes over every other
// journal note. The text is copied into a string, so it does not depend on the note after the
// call.
struct ReachedNotes : Engine::IJournalSink {
    std::vector<std::string> followers;
    void OnNote(const Engine::JournalNote& n) override {
        if (n.subsystem != "Seek" || n.what != "Reached") return;
        for (const Engine::JournalValue& v : n.values)
            if (v.name == "follower") followers.emplace_back(v.text);
    }
};

// The scope is declared after the notes it points to, so it is built after them and destroyed
// before them. The world is destroyed last, when the scope has already ended.
struct SeekTest : ::testing::Test {
    Engine::World world;
    ReachedNotes notes;
    Engine::JournalSinkScope journal{&notes};

    Engine::Transform* Point(const Vector3& at) {
        Engine::Transform* t = world.CreateGameObject("Point")->GetTransform();
        t->SetPosition(at);
        return t;
    }
    // Creates a follower whose settings are in place before it awakes. SeekLogic works out its end
    // distance and the start of its ramp at creation, so values set after the awake would come too
    // late for those.
    template <class T>
    T* Follower(const Vector3& at, const std::function<void(T&)>& configure = {}) {
        world.BeginDeferredAwake();
        Engine::GameObject* go = world.CreateGameObject("Follower");
        go->GetTransform()->SetPosition(at);
        T* t = go->AddComponent<T>();
        if (configure) configure(*t);
        world.EndDeferredAwake();
        return t;
    }
};

// Beyond the arrival distance the desired speed is the full 1.5; inside it the speed shrinks with
// the distance. At half the arrival distance, 0.025, it is 1.5 × 0.5 = 0.75.
TEST_F(SeekTest, SeekSlowsDownInsideTheArrivalDistance) {
    struct Case {
        const char* name;
        float distance;
        float speedAtMost;
    };
    // Fully accelerated (steering large enough to reach the desired velocity in one frame).
    for (const Case& c : std::vector<Case>{{"outside", 1.0f, 1.5f}, {"half the arrival distance", 0.025f, 0.75f}}) {
        // A steering limit of 10 is more than the full speed of 1.5, so a single call reaches the
        // desired velocity and the slow-down can be read from it directly.
        Seek* seek = Follower<Seek>({0, 0, 0}, [](Seek& s) { s.steeringSpeed = 10.0f; });
        seek->SetTarget(Point({c.distance, 0, 0}));
        seek->Steer(0.01f);
        EXPECT_NEAR(seek->velocity.Magnitude(), c.speedAtMost, 1e-4f) << c.name;
        EXPECT_GT(seek->GetTransform()->Position().x, 0.0f) << c.name;
    }
}

TEST_F(SeekTest, SeekSteersByAtMostItsSteeringSpeedPerFrameAndFacesItsVelocity) {
    Seek* seek = Follower<Seek>({0, 0, 0});
    seek->SetTarget(Point({0, 0, 5}));
    seek->Steer(0.5f);
    EXPECT_NEAR(seek->velocity.z, 0.3f, 1e-5f) << "one frame's change, whatever the delta time";
    // Only the movement is scaled by the delta time: 0.3 × 0.5 s. The velocity had changed by the
    // full 0.3.
    EXPECT_NEAR(seek->GetTransform()->Position().z, 0.15f, 1e-5f);
    seek->Steer(0.5f);
    EXPECT_NEAR(seek->velocity.z, 0.6f, 1e-5f);
    seek->SetTarget(Point({3, 0, 0.3f}));
    // With a delta time of 0 the follower stays where it is, yet its velocity and facing are still
    // updated towards the new target.
    seek->Steer(0.0f);
    const Vector3 forward = seek->GetTransform()->Forward();
    EXPECT_NEAR(Vector3::Dot(forward, seek->velocity.Normalized()), 1.0f, 1e-4f);
}

TEST_F(SeekTest, SeekOnItsTargetStopsAndDoesNotTurnAndNoTargetDoesNothing) {
    Seek* seek = Follower<Seek>({1, 2, 3});
    seek->GetTransform()->SetRotation(Engine::Quaternion::Euler(0, 45, 0));
    // A velocity left over from before, to show that without a target it does not carry the
    // follower on.
    seek->velocity = {0.2f, 0, 0};
    seek->Steer(0.1f);
    EXPECT_EQ(seek->GetTransform()->Position(), Vector3(1, 2, 3)) << "no target: nothing happens";
    seek->SetTarget(Point({1, 2, 3}));
    seek->Steer(0.1f);
    EXPECT_EQ(seek->velocity, Vector3::Zero());
    // On the target there is no direction to face, so the rotation it had is kept.
    EXPECT_EQ(seek->GetTransform()->Rotation(), Engine::Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(notes.followers.size(), 1u) << "on the target counts as reached, once";
    seek->Steer(0.1f);
    EXPECT_EQ(notes.followers.size(), 1u);
}

// Reaching the target ends the seek: the event is raised, the component is disabled and the target
// is dropped. The loop goes on for many steps after the arrival, so a second event would show in
// the count.
TEST_F(SeekTest, SeekLogicEndsItsSeekOnceWhenItReachesTheTarget) {
    SeekLogic* seek = Follower<SeekLogic>({0, 0, 0});
    Engine::Transform* target = Point({1, 0, 0});
    int ended = 0;
    seek->OnSeekEnded.Subscribe([&] { ++ended; });
    seek->SetTarget(target);
    for (int i = 0; i < 72 * 10; ++i) world.Step();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(seek->IsEnabled());
    EXPECT_EQ(seek->Target(), nullptr);
    EXPECT_LT(Vector3::Distance(seek->GetTransform()->Position(), target->Position()), seek->seekEndDistance);
    EXPECT_EQ(notes.followers, std::vector<std::string>{"Follower"});

    // A new target enables it again.
    target->SetPosition({0, 0, 1});
    // The target was dropped at the end of the first seek, so the same transform has to be set
    // again, here after being moved.
    seek->SetTarget(target);
    EXPECT_TRUE(seek->IsEnabled());
    for (int i = 0; i < 72 * 10; ++i) world.Step();
    EXPECT_EQ(ended, 2);
}

// A stop distance larger than the end distance would halt the follower before it could count as
// arrived. The end distance is therefore raised to it, from 0.01 to 0.02.
TEST_F(SeekTest, SeekLogicStopDistanceRaisesTheEndDistanceAndStopsDead) {
    SeekLogic* seek = Follower<SeekLogic>({0, 0, 0}, [](SeekLogic& s) {
        s.useStopDistance = true;
        s.stopDistance = 0.02f;
        s.seekEndDistance = 0.01f;
        // Kept off at first, so that the stop can be seen without the seek ending in the same
        // step.
        s.endSeekOnTargetReach = false;
    });
    EXPECT_EQ(seek->seekEndDistance, 0.02f) << "raised at creation";
    // 0.015 lies between the two configured distances, so the seek can end here only by the raised
    // one.
    seek->SetTarget(Point({0.015f, 0, 0}));
    seek->currentVelocity = {0.3f, 0, 0};
    seek->Step(0.1f);
    EXPECT_EQ(seek->currentVelocity, Vector3::Zero()) << "inside the stop distance";
    // The velocity it came with, 0.3 over 0.1 s, would have carried it 0.03, past the target. It
    // is dropped before any movement.
    EXPECT_EQ(seek->GetTransform()->Position(), Vector3::Zero());

    seek->endSeekOnTargetReach = true;
    seek->Step(0.1f);
    EXPECT_FALSE(seek->IsEnabled()) << "ends at 0.015, inside the raised end distance 0.02";
}

TEST_F(SeekTest, SeekLogicProximitySlowDownAndAClearedTargetKeepsItEnabled) {
    SeekLogic* seek = Follower<SeekLogic>({0, 0, 0}, [](SeekLogic& s) {
        // A high force limit lets the velocity reach its desired value in one step, so only the
        // slow-down near the target shapes the result.
        s.maxForce = 10;
        s.endSeekOnTargetReach = false;
    });
    seek->SetTarget(Point({0.05f, 0, 0}));
    seek->Step(0.01f);
    EXPECT_NEAR(seek->currentVelocity.x, 0.25f, 1e-5f) << "0.5 × 0.05 / 0.1";
    // Clearing the target by hand differs from ending the seek: the follower stops moving although
    // it had a velocity, but stays enabled.
    seek->SetTarget(nullptr);
    const Vector3 at = seek->GetTransform()->Position();
    seek->Step(0.01f);
    EXPECT_EQ(seek->GetTransform()->Position(), at);
    EXPECT_TRUE(seek->IsEnabled());
}

// The flagged limits, velocity and speed, climb from 0 to 0.5 over one second, and each ramp step
// writes them anew from the elapsed time. A speed-up multiplies the current values, so on a
// flagged limit it holds only until the next ramp step.
TEST_F(SeekTest, SeekLogicRampsItsFlaggedLimitsAndSpeedUpLastsUntilTheNextRampStep) {
    SeekLogic* seek = Follower<SeekLogic>({0, 0, 0}, [](SeekLogic& s) {
        s.animateAcceleration = true;
        s.accelerationModulationType = AccelerationModulation::velocity | AccelerationModulation::speed;
        s.timeToFullyAccelerate = 1.0f;
        s.endSeekOnTargetReach = false;
    });
    EXPECT_EQ(seek->speed, 0.0f) << "the ramp starts from rest";
    EXPECT_EQ(seek->force, 0.5f);
    seek->SetTarget(Point({10, 0, 0}));
    seek->Step(0.25f);
    // A quarter of the ramp: lerp(0, 0.5, 0.25).
    EXPECT_FLOAT_EQ(seek->velocity, 0.125f);
    EXPECT_FLOAT_EQ(seek->speed, 0.125f);
    EXPECT_FLOAT_EQ(seek->force, 0.5f) << "not flagged";
    seek->SpeedUpSeek(2);
    EXPECT_FLOAT_EQ(seek->velocity, 0.25f);
    // The speed-up doubles the force as well, though the ramp does not touch it.
    EXPECT_FLOAT_EQ(seek->force, 1.0f);
    seek->Step(0.25f);
    EXPECT_FLOAT_EQ(seek->velocity, 0.25f) << "the ramp sets it back: lerp(0, 0.5, 0.5)";
    EXPECT_FLOAT_EQ(seek->force, 1.0f) << "unflagged limits keep the speed-up";
    seek->Step(0.5f);
    seek->Step(0.5f);  // past the ramp: no more ramp steps
    seek->SpeedUpSeek(2);
    seek->Step(0.5f);
    // 1.5 s have gone by, so the ramp is over. The full 0.5 is doubled to 1, and the step after it
    // no longer sets it back.
    EXPECT_FLOAT_EQ(seek->speed, 1.0f);
}

struct HandSeekTest : ::testing::Test, InputTesting::HandRig {
    ReachedNotes notes;
    Engine::JournalSinkScope journal{&notes};
    // Switches both hands together, so a test that follows one hand never has the other tracked
    // alone.
    void SetTracking(bool on) {
        const Engine::Controller c = on ? Engine::Controller::BothControllers : Engine::Controller::None;
        rt.SetControllers(c, c);
    }
};

// The target follows the hand's tracking: the palm while the hand is tracked, none while it is
// not. Unlike SeekLogic, the follower does not end on arrival and goes on chasing.
TEST_F(HandSeekTest, ChasesThePalmWhileTheHandIsTrackedAndStopsWhenItIsNot) {
    SetTracking(true);
    rt.SetNodePose(Engine::TrackedNode::RightHand, {{0.3f, 1.2f, 0.4f}, Engine::Quaternion::Identity()});
    Steps(2);
    HandSeek* seek = world.CreateGameObject("Soul")->AddComponent<HandSeek>();
    seek->handType = Hand::Right;
    Steps(1);
    ASSERT_EQ(seek->Target(), Right().controller->Palm());

    for (int i = 0; i < 64 * 5; ++i) world.Step();
    EXPECT_LT(Vector3::Distance(seek->GetTransform()->Position(), Right().controller->HandPosition()),
              seek->arrivalDistance);
    // The follower stays with the palm for many more steps, but the arrival is noted once.
    EXPECT_EQ(notes.followers, std::vector<std::string>{"Soul"});

    SetTracking(false);
    Steps(1);
    EXPECT_EQ(seek->Target(), nullptr) << "tracking lost clears the target";
    const Vector3 at = seek->GetTransform()->Position();
    // The hand is moved while untracked, so a follower that still held the palm as its target
    // would set off after it.
    rt.SetNodePose(Engine::TrackedNode::RightHand, {{-1, 1, 1}, Engine::Quaternion::Identity()});
    Steps(10);
    EXPECT_EQ(seek->GetTransform()->Position(), at) << "it waits where it was";

    SetTracking(true);
    Steps(1);
    EXPECT_EQ(seek->Target(), Right().controller->Palm());
    for (int i = 0; i < 64 * 5; ++i) world.Step();
    // Losing the target and getting it back starts a new approach, whose arrival is noted again.
    EXPECT_EQ(notes.followers.size(), 2u) << "reached again after tracking came back";
}

// A follower created before its hand is tracked starts without a target and takes the palm when
// tracking begins.
TEST_F(HandSeekTest, AHandNotTrackedAtTheStartIsTakenWhenItIs) {
    SetTracking(false);
    Steps(2);
    HandSeek* seek = world.CreateGameObject("Soul")->AddComponent<HandSeek>();
    Steps(1);
    EXPECT_EQ(seek->Target(), nullptr);
    SetTracking(true);
    Steps(2);
    // handType was not set here, and the follower takes the left hand.
    EXPECT_EQ(seek->Target(), Left().controller->Palm());
    // The follower reacts to tracking changes, so after its destruction a change must not reach it
    // any more. Nothing is compared after this; the step only has to run through.
    world.DestroyImmediate(seek->GetGameObject());
    SetTracking(false);
    Steps(1);  // the destroyed follower hears nothing
}

}  // namespace
