// Sequencer costs: one player evaluating N float clips per frame, each on its own track bound to
// its own target; every clip evaluates a curve and writes the value to its target, as the effect
// tracks do. Reported per clip per frame (goal: under 50 ns), with heap allocations per frame
// counted through a replaced global operator new (steady-state frames should allocate nothing).
// BM_EvaluateMostlyInactiveClips: N clips on 100 tracks, one after another on each track, so that
// one clip per track is under the playhead: the cost of a frame should follow the active clips,
// not all of them (ns_per_frame about flat from 100 to 10,000 clips). The complexity fits
// (BigO, RMS) are printed after each benchmark's runs.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Mathf.h"
#include "platform/scene/World.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace {

using namespace Engine;

class FloatTarget : public Component {
public:
    float value = 0.f;
};

class FloatBehaviour : public ClipBehaviour {
public:
    std::shared_ptr<const AnimationCurve> curve;
    float startValue = 0.f;
    float endValue = 1.f;
    Ref<FloatTarget> target;

    void ProcessFrame(const FrameInfo& info, Object* binding) override {
        if (!target) target = dynamic_cast<FloatTarget*>(binding);
        if (FloatTarget* t = target.Get())
            t->value = Mathf::Lerp(startValue, endValue, curve->Evaluate(static_cast<float>(info.NormalizedTime())));
    }
};

class FloatClip : public PlayableAsset {
public:
    std::shared_ptr<const AnimationCurve> curve;
    float startValue = 0.f;
    float endValue = 1.f;
    std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext&) const override {
        auto b = std::make_unique<FloatBehaviour>();
        b->curve = curve;
        b->startValue = startValue;
        b->endValue = endValue;
        return b;
    }
};

void BM_EvaluateActiveFloatClips(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    auto timeline = std::make_shared<TimelineAsset>("Bench");
    auto curve = std::make_shared<const AnimationCurve>(AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f));
    TimelinePlayer* player = world.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
    player->playOnAwake = false;
    std::vector<FloatTarget*> targets;
    for (int i = 0; i < count; ++i) {
        auto* track = timeline->CreateTrack("Track");
        auto clip = std::make_shared<FloatClip>();
        clip->curve = curve;
        clip->endValue = static_cast<float>(i);
        track->CreateClip(clip, 0.0, 1.0e6, "Float");  // long enough to stay under the playhead
        auto* target = world.CreateGameObject("Target")->AddComponent<FloatTarget>();
        player->SetGenericBinding(track, target);
        targets.push_back(target);
    }
    player->SetTimeline(timeline);
    player->Play();
    world.Step();  // graph start, targets cached
    world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) world.Step();
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["ns_per_clip"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
    benchmark::DoNotOptimize(targets.back()->value);
    if (targets.back()->value == 0.f && count > 1) state.SkipWithError("clips wrote nothing");
}
BENCHMARK(BM_EvaluateActiveFloatClips)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

void BM_EvaluateMostlyInactiveClips(benchmark::State& state) {
    constexpr int TRACKS = 100;
    constexpr double CLIP = 10.0;  // seconds each; frames of 1/72 s pass a clip's end now and then
    const int count = static_cast<int>(state.range(0));
    const int perTrack = count / TRACKS;
    World world;
    auto timeline = std::make_shared<TimelineAsset>("Bench");
    auto curve = std::make_shared<const AnimationCurve>(AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f));
    TimelinePlayer* player = world.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
    player->playOnAwake = false;
    std::vector<FloatTarget*> targets;
    for (int t = 0; t < TRACKS; ++t) {
        auto* track = timeline->CreateTrack("Track");
        for (int c = 0; c < perTrack; ++c) {
            auto clip = std::make_shared<FloatClip>();
            clip->curve = curve;
            clip->endValue = static_cast<float>(c + 1);
            track->CreateClip(clip, c * CLIP, CLIP, "Float");
        }
        auto* target = world.CreateGameObject("Target")->AddComponent<FloatTarget>();
        player->SetGenericBinding(track, target);
        targets.push_back(target);
    }
    player->SetTimeline(timeline);
    player->Play();
    // Halfway through the timeline, then frame by frame (back to halfway when the end comes near).
    const double middle = perTrack * CLIP / 2.0;
    player->SetTime(middle);
    world.Step();
    world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) {
        if (player->GetTime() > middle + CLIP) {
            state.PauseTiming();
            player->SetTime(middle);
            world.Step();
            state.ResumeTiming();
        }
        world.Step();
    }
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_clip"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(count);
    benchmark::DoNotOptimize(targets.back()->value);
    if (targets.back()->value == 0.f) state.SkipWithError("clips wrote nothing");
}
// Constant in all the clips (the active ones stay at 100): the fit should say O(1).
BENCHMARK(BM_EvaluateMostlyInactiveClips)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::o1);

}  // namespace
