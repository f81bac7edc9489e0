// The engine's own audio sources and clips: playback on the game clock, its ends and its controls.
#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "platform/sound/AudioClip.h"
#include "platform/sound/AudioSource.h"
#include "tests/support/TempFolder.h"

using namespace Engine;

namespace {

// Frames of 1/64 s (exact in binary); a source on an active object with a clip of 1 s.
struct AudioSourceTest : ::testing::Test {
    CaptureSink log;
    World world;
    AudioClip clip{"Snare", 1.0f};
    AudioSource* source = nullptr;

    AudioSourceTest() {
        // Sums of 1/64 carry no rounding error, so a count of frames gives an exact time: 16
        // frames are 0.25 s and 64 frames are the whole clip.
        world.GetClock().frameTime = 1.0 / 64.0;
        world.CreateScene("Sound");
        GameObject* go = world.CreateGameObject("Drum");
        source = go->AddComponent<AudioSource>();
        // Turned off so that a test starts the source by its own call to Play; the one test that
        // needs it turns it on again.
        source->playOnAwake = false;
        source->SetClip(&clip);
    }
    // Steps the whole world, as the source has no update call of its own here; its time moves with
    // the world's clock.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
};

TEST_F(AudioSourceTest, PlaysOnTheGameClockOnceAndRewindsAtItsEnd) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->GetTime(), 0.0f) << "the frame it starts in";
    Frames(16);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.25f);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.25f) << "the same all through a frame";

    // Game time stands still: so does the sound.
    world.GetClock().SetTimeScale(0.0f);
    // At a time scale of 0 these 32 frames add nothing, and the source still counts as playing,
    // unlike a paused one.
    Frames(32);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->GetTime(), 0.25f);
    world.GetClock().SetTimeScale(1.0f);

    // With the 16 frames before the standstill this makes 63, one frame short of the end of the
    // clip.
    Frames(47);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->GetTime(), 63.0f / 64.0f);
    // The 64th frame brings the time to 1 s, the clip's length. Without looping the source stops
    // in that same frame and its time goes back to 0.
    Frames(1);
    EXPECT_FALSE(source->IsPlaying()) << "the frame whose game time reaches the clip's length";
    EXPECT_FLOAT_EQ(source->GetTime(), 0.0f);
    Frames(10);
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    Frames(8);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.125f) << "played again from the start after its end";
}

TEST_F(AudioSourceTest, LoopsPausesAndStartsWhereItWasSet) {
    source->loop = true;
    source->Play();
    // 80 frames are 1.25 s; one clip length is taken off and 0.25 s is left.
    Frames(80);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->GetTime(), 0.25f) << "wrapped after 1.25 s";

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // The paused frames must not count: after UnPause, 16 more frames lead from 0.25 to 0.5 s.
    Frames(20);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.25f);
    source->UnPause();
    Frames(16);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.5f);

    source->Play();
    EXPECT_FLOAT_EQ(source->GetTime(), 0.0f) << "Play on a playing source starts it again";

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->SetTime(0.75f);
    source->Play();
    // 8 frames are 0.125 s, added to the 0.75 s set before Play. Play keeps a position set while
    // stopped, although it rewinds a source that is already playing.
    Frames(8);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.875f) << "a position set while stopped is where it starts";
    source->SetTime(0.5f);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.5f) << "and a jump while playing goes on from there";
    // The source still loops here, so the end of the clip is the same place as its start.
    source->SetTime(7.0f);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.0f) << "clamped to the length (1 s), which wraps to 0";
}

TEST_F(AudioSourceTest, ClipChangesDisablingAndMissingClipsStopOrRefuse) {
    source->Play();
    // Moves the time off 0, so that the 0 read after SetClip shows a rewind.
    Frames(4);
    AudioClip other{"Tom", 2.0f};
    source->SetClip(&other);
    EXPECT_FALSE(source->IsPlaying()) << "a new clip stops the source";
    EXPECT_FLOAT_EQ(source->GetTime(), 0.0f);

    source->Play();
    source->GetGameObject()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying()) << "deactivated: stopped";
    // Play on an inactive object is refused with a warning and is not kept for later.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource on Drum: cannot play while it is disabled or inactive"));

    // playOnAwake plays when the source becomes enabled and active.
    source->playOnAwake = true;
    // No call to Play is needed: activation alone starts the source, with the clip set earlier.
    source->GetGameObject()->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // Enabled again so that the refusal below is about the missing clip; a disabled source would
    // be refused for being disabled.
    source->SetEnabled(true);

    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource on Drum: there is no clip to play"));

    AudioClip empty{"Silence", 0.0f};
    source->SetClip(&empty);
    // Looping is the harder case, as a length of 0 leaves nothing to wrap the time into.
    source->loop = true;
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "a clip of no length is over as it starts, looping or not";

    // Volume is kept within 0 to 1: 1.5 becomes 1 and -0.5 becomes 0, with no error asked for.
    source->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(source->GetVolume(), 1.0f);
    source->SetVolume(-0.5f);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.0f);
}

TEST(AudioClip, IsReadWithItsLengthAndABadLengthIsAnErrorOfItsFile) {
    World world;
    Testing::TempFolder folder("velmora-clips");
    folder.Write("assets/Kick.asset.json", R"({"type": "AudioClip", "length": 1.25})");
    folder.Write("assets/Broken.asset.json", R"({"type": "AudioClip", "length": -2})");
    AssetDatabase assets(folder.Path());
    ContentDiagnostics d;
    const AudioClip* kick = assets.Load<AudioClip>("assets/Kick", &d);
    ASSERT_NE(kick, nullptr);
    EXPECT_FLOAT_EQ(kick->Length(), 1.25f);
    EXPECT_TRUE(d.Empty());

    // A bad length does not make the load fail. The clip is still given, with a length of 0, and
    // the mistake is reported once, with the file and the place in it.
    const AudioClip* broken = assets.Load<AudioClip>("assets/Broken", &d);
    ASSERT_NE(broken, nullptr);
    EXPECT_FLOAT_EQ(broken->Length(), 0.0f);
    ASSERT_EQ(d.All().size(), 1u);
    EXPECT_EQ(d.All()[0].ToString(),
              "assets/Broken.asset.json: /length: expected the clip's length in seconds, 0 or more");
}

}  // namespace
