// The clips under the playhead, found through each track's window of clips around it, against a
// model that looks at every clip: seeded random layouts (overlaps, clips listed out of time order,
// zero-length clips, clips ending at the timeline's end or beyond it) and random moves of the
// playhead (play at either speed, seeks, manual evaluations, pauses, stops).
#include <cmath>
#include <random>

#include "SequencerTestKit.h"

using namespace Engine;
using namespace SeqTest;

namespace {

using Strings = std::vector<std::string>;

struct ModelClip {
    std::string tag;
    double start, end;
    bool active = false;
    bool owed = false;  // left by a pause, owed a leave once the playhead is off it while playing
};

struct ClipWindow : PlayerFixture {
    std::vector<std::vector<ModelClip>> tracks;  // in track order, clips in insertion order
    double duration = 0.0;

    void Build(std::mt19937& rng) {
        std::uniform_int_distribution<int> clipCount(0, 12);
        std::uniform_real_distribution<double> at(0.0, 20.0);
        std::uniform_int_distribution<int> kind(0, 9);
        timeline->durationMode = DurationMode::FixedLength;
        timeline->fixedDuration = duration = 20.0;
        for (int t = 0; t < 4; ++t) {
            auto* track = timeline->CreateTrack(fmt::format("T{}", t));
            tracks.emplace_back();
            const int n = clipCount(rng);
            for (int c = 0; c < n; ++c) {
                // Quarter-second grid, so the playhead lands exactly on starts and ends too.
                double start = std::round(at(rng) * 4) / 4, length = std::round(at(rng) * 2) / 4;
                const int k = kind(rng);
                if (k == 0) length = 0.0;                     // never under the playhead
                if (k == 1) length = duration - start;        // ends at the timeline's end
                if (k == 2) length = duration + 5.0 - start;  // runs past it
                const std::string tag = fmt::format("t{}c{}", t, c);
                AddClip(track, tag, start, length);
                tracks.back().push_back({tag, start, start + length});
            }
        }
        player->SetTimeline(timeline);
    }

    bool Under(const ModelClip& c, double t) const {
        return c.end > c.start && t >= c.start && (t < c.end || (t >= duration && c.end >= duration));
    }
    // An evaluation at t: the leaves it makes, in order, then the clips under the playhead.
    Strings Evaluate(double t, bool playing) {
        Strings leaves;
        for (auto& track : tracks)
            for (auto& c : track) {
                if ((!c.active && !(c.owed && playing)) || Under(c, t)) continue;
                c.active = c.owed = false;
                leaves.push_back(c.tag);
            }
        for (auto& track : tracks)
            for (auto& c : track)
                if (Under(c, t)) {
                    c.active = true;
                    c.owed = false;
                }
        return leaves;
    }
    Strings LeaveAll(bool pausing) {
        Strings leaves;
        for (auto& track : tracks)
            for (auto& c : track) {
                if (!pausing) c.owed = false;
                if (!c.active) continue;
                c.active = false;
                c.owed = pausing;
                leaves.push_back(c.tag);
            }
        return leaves;
    }
    Strings LoggedLeaves() {
        Strings out;
        for (const Call& c : log.calls)
            if (c.what == "leave") out.push_back(c.tag);
        log.Clear();
        return out;
    }
    // The player's clips under the playhead, track by track, against the model's.
    void ExpectActiveAsModelled(const std::string& where) {
        TimelineGraph* g = player->GetGraph();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->GetTrackCount(), tracks.size());
        for (size_t t = 0; t < tracks.size(); ++t) {
            Strings got, want;
            for (ClipBehaviour* b : g->GetMixer(t).ActiveInputs()) got.push_back(static_cast<RecordBehaviour*>(b)->tag);
            for (const auto& c : tracks[t])
                if (c.active) want.push_back(c.tag);
            EXPECT_EQ(got, want) << where << ", track " << t;
        }
    }
};

TEST_F(ClipWindow, ClipsUnderThePlayheadFollowEveryMoveAsIfEveryClipWereLookedAt) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(fmt::format("seed {}", seed));
        std::mt19937 rng(seed);
        tracks.clear();
        timeline = std::make_shared<TimelineAsset>("Window");
        player->Stop();
        log.Clear();
        Build(rng);
        player->SetSpeed(1.0);
        player->Play();
        std::uniform_int_distribution<int> op(0, 9);
        std::uniform_real_distribution<double> anywhere(0.0, 21.0);
        for (int step = 0; step < 150; ++step) {
            const int o = op(rng);
            std::string what;
            Strings want;
            if (o <= 3) {  // frames of play (the fixture's frame is 0.25 s), at either speed
                if (o == 3) player->SetSpeed(player->GetSpeed() > 0 ? -2.0 : 1.0);
                world.Step();
                what = "a frame";
                if (player->GetState() == PlayState::Playing) want = Evaluate(player->GetTime(), true);
                if (player->GetState() == PlayState::Stopped) {
                    // Played off the end with wrap mode None is not used here: Hold keeps playing.
                    FAIL() << "the player stopped by itself";
                }
            } else if (o == 4) {
                player->SetTime(anywhere(rng));
                what = "a seek";
            } else if (o == 5) {
                player->Evaluate();
                what = "a manual evaluation";
                want = Evaluate(player->GetTime(), player->GetState() == PlayState::Playing);
            } else if (o == 6) {
                const bool wasPlaying = player->GetState() == PlayState::Playing;
                player->Pause();
                what = "a pause";
                if (wasPlaying) want = LeaveAll(true);
            } else if (o == 7) {
                player->Play();  // resumes a paused player; nothing for a playing one
                what = "a play";
            } else if (o == 8) {
                player->Stop();
                what = "a stop";
                want = LeaveAll(false);
                player->Play();  // and on again from 0
            } else {
                player->SetTime(player->GetTime() == 0.0 ? duration : std::floor(player->GetTime()));
                world.Step();
                what = "a seek, then a frame";
                if (player->GetState() == PlayState::Playing) want = Evaluate(player->GetTime(), true);
            }
            const std::string where = fmt::format("after {} (step {}, time {})", what, step, player->GetTime());
            EXPECT_EQ(LoggedLeaves(), want) << where;
            ExpectActiveAsModelled(where);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
