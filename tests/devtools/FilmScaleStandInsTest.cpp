// The test track and the hand rays that the film-scale episode is built of.
#include <gtest/gtest.h>

#include <memory>

#include "devtools/TestHandRays.h"
#include "devtools/TestTransformTrack.h"
#include "platform/physics/BoxCollider.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Vector3;

namespace {

// One player of a 10 s timeline, one test track with a clip from 1 s to 5 s moving from y 0 to y 10
// (ease-in-out), bound to `Target`; frames of 1/64 s.
struct TestTransformTrackTest : ::testing::Test {
    Engine::World world;
    Engine::TimelinePlayer* player = nullptr;
    Engine::GameObject* target = nullptr;
    TestTransformTrack* track = nullptr;

    TestTransformTrackTest() {
        world.GetClock().frameTime = 1.0 / 64.0;
        auto timeline = std::make_shared<Engine::TimelineAsset>("Moves");
        timeline->durationMode = Engine::DurationMode::FixedLength;
        timeline->fixedDuration = 10.0;
        track = timeline->CreateTrack<TestTransformTrack>("Move");
        auto clip = std::make_shared<TestTransformClip>();
        clip->endPosition = {0, 10, 0};
        clip->endEuler = {0, 90, 0};
        track->CreateClip(clip, 1.0, 4.0);
        target = world.CreateGameObject("Target");
        player = world.CreateGameObject("Director")->AddComponent<Engine::TimelinePlayer>();
        player->playOnAwake = false;
        player->SetTimeline(timeline);
        player->SetGenericBinding(track, target);
    }
    float Height() const { return target->GetTransform()->LocalPosition().y; }
    // Steps until the player's time reaches `seconds` or stops moving (held at the end).
    void PlayTo(double seconds) {
        for (double before = -1.0; player->GetTime() < seconds - 1e-9 && player->GetTime() != before;) {
            before = player->GetTime();
            world.Step();
        }
    }
};

TEST_F(TestTransformTrackTest, MovesItsObjectAlongTheCurveAndLeavesItAtTheEndWhenPlayedPast) {
    player->Play();
    PlayTo(3.0);  // the clip's middle
    EXPECT_NEAR(Height(), 5.0f, 1e-4f);
    EXPECT_NEAR(target->GetTransform()->LocalEulerAngles().y, 45.0f, 1e-2f);
    player->SetTime(7.0);  // the playhead jumps past the clip while playing
    world.Step();
    EXPECT_FLOAT_EQ(Height(), 10.0f) << "left while playing: the end state";
}

TEST_F(TestTransformTrackTest, AStopMidwayPutsTheStartBack) {
    player->Play();
    PlayTo(3.0);
    player->Stop();
    EXPECT_FLOAT_EQ(Height(), 0.0f);
}

TEST_F(TestTransformTrackTest, ATrackBoundToNoSceneObjectMovesNothing) {
    player->SetGenericBinding(track, player);  // a component, not a scene object
    player->Play();
    PlayTo(3.0);
    EXPECT_FLOAT_EQ(Height(), 0.0f);
    player->ClearGenericBinding(track);
    PlayTo(4.0);
    EXPECT_FLOAT_EQ(Height(), 0.0f);
}

// Both hands are controllers looking along +z; a box stands 1.5 m ahead of the right one only.
struct TestHandRaysTest : ::testing::Test, InputTesting::HandRig {
    TestHandRays* rays = nullptr;
    Engine::BoxCollider* box = nullptr;

    TestHandRaysTest() {
        box = world.CreateGameObject("Box")->AddComponent<Engine::BoxCollider>();
        box->GetTransform()->SetPosition({0.6f, 1.3f, 2.35f});  // a 1 m cube: x 0.1 .. 1.1
        rays = world.CreateGameObject("Rays")->AddComponent<TestHandRays>();
        rt.SetNodePose(Engine::TrackedNode::LeftHand, {{-0.2f, 1.3f, 0.35f}, {}});
        rt.SetNodePose(Engine::TrackedNode::RightHand, {{0.2f, 1.3f, 0.35f}, {}});
    }
};

TEST_F(TestHandRaysTest, EachTrackedHandCastsOneRayPerFrameAndFindsWhatItAimsAt) {
    Steps(3);
    EXPECT_EQ(rays->RayCount(), 6);
    ASSERT_EQ(rays->Hits(1).size(), 1u);
    EXPECT_EQ(rays->Hits(1)[0].GetCollider(), box);
    EXPECT_NEAR(rays->Hits(1)[0].distance, 1.5f, 1e-4f);
    EXPECT_TRUE(rays->Hits(0).empty()) << "the left ray passes the box";

    rt.SetNodeTracked(Engine::TrackedNode::RightHand, false);
    Steps(1);
    EXPECT_EQ(rays->RayCount(), 7) << "an untracked hand casts nothing";
    EXPECT_TRUE(rays->Hits(1).empty());
}

}  // namespace
