// Master timeline costs: the generated build-pipeline master timeline of sixteen scenes (about 30 s
// each) and its audio track, played frame by frame with every scene loaded and registered, so the
// scene clip under the playhead drives its scene's own timeline (a float clip evaluated and written
// to a target). Reported per frame, with heap allocations per frame counted through a replaced
// global operator new; the playing run crosses every scene boundary (signals, clip changes).
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "content/catalogue/ISceneRegistry.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/World.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/NestedPlayerTrack.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/SignalReceiver.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/MasterTimeline.h"
#include "timeline/MasterTimelineEvents.h"
#include "timeline/RuntimeMasterTimelineGenerator.h"

namespace {

using namespace Engine;
using namespace Velmora;

constexpr double SCENE_SECONDS = 30.0;

class FloatTarget : public Component {
public:
    float value = 0.f;
};

class FloatBehaviour : public ClipBehaviour {
public:
    std::shared_ptr<const AnimationCurve> curve;
    Ref<FloatTarget> target;
    void ProcessFrame(const FrameInfo& info, Object* binding) override {
        if (!target) target = dynamic_cast<FloatTarget*>(binding);
        if (FloatTarget* t = target.Get())
            t->value = Mathf::Lerp(0.f, 1.f, curve->Evaluate(static_cast<float>(info.NormalizedTime())));
    }
};

class FloatClip : public PlayableAsset {
public:
    std::shared_ptr<const AnimationCurve> curve;
    std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext&) const override {
        auto b = std::make_unique<FloatBehaviour>();
        b->curve = curve;
        return b;
    }
};

class Registry : public ISceneRegistry {
public:
    std::array<Ref<TimelinePlayer>, 1000> players;
    std::array<std::optional<SceneTimes>, 1000> times;
    Registry() { SetInstance(this); }
    ~Registry() override { ClearInstance(this); }
    std::optional<SceneTimes> GetSceneTimes(SceneNames s) override { return times[static_cast<size_t>(s)]; }
    bool IsSceneDataLoaded(SceneNames s) const override { return players[static_cast<size_t>(s)].Get() != nullptr; }
    TimelinePlayer* GetSceneDirector(SceneNames s) override { return players[static_cast<size_t>(s)].Get(); }
};

// The boot scene's master timeline object, the sixteen loaded scenes and the installed timeline.
struct Episode {
    Registry registry;
    std::vector<std::unique_ptr<SignalAsset>> signals;
    std::vector<std::shared_ptr<TimelineAsset>> sceneTimelines;
    std::vector<FloatTarget*> targets;
    World world;
    MasterTimeline* master = nullptr;

    Episode() {
        GameObject* object = world.CreateGameObject("MasterTimeline");
        auto* player = object->AddComponent<TimelinePlayer>();
        player->playOnAwake = false;
        auto* receiver = object->AddComponent<SignalReceiver>();
        auto* events = object->AddComponent<MasterTimelineEvents>();
        for (auto [name, method] :
             {std::pair{"SceneFinish", "OnSceneFinish"}, std::pair{"LoadNextScene", "LoadNextScene"}}) {
            signals.push_back(std::make_unique<SignalAsset>(name));
            AuthoredEvent reaction;
            reaction.AddCall(events, method);
            receiver->SetReaction(signals.back().get(), reaction);
        }
        auto source = std::make_shared<TimelineAsset>("MasterTimeline");
        auto curve = std::make_shared<const AnimationCurve>(AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f));
        double start = 0.0;
        for (const std::string& name : MasterTimeline::SceneNames()) {
            auto* track = source->CreateTrack<NestedPlayerTrack>(name);
            track->CreateClip<NestedPlayerClip>(start, SCENE_SECONDS, name)
                ->GetAsset<NestedPlayerClip>()
                ->sourceGameObject.exposedName = name;
            start += SCENE_SECONDS;

            auto own = std::make_shared<TimelineAsset>(name);
            auto* effect = own->CreateTrack("Effect");
            auto clip = std::make_shared<FloatClip>();
            clip->curve = curve;
            effect->CreateClip(clip, 0.0, SCENE_SECONDS, "Float");
            sceneTimelines.push_back(own);
            Scene* scene = world.CreateScene(name);
            GameObject* root = world.CreateGameObject(name, scene);
            auto* target = root->AddComponent<FloatTarget>();
            auto* scenePlayer = root->AddComponent<TimelinePlayer>();
            scenePlayer->playOnAwake = false;
            scenePlayer->SetTimeline(own);
            scenePlayer->SetGenericBinding(effect, target);
            targets.push_back(target);
            registry.players[static_cast<size_t>(*MasterTimeline::TryParseSceneName(name))] = scenePlayer;
        }
        source->CreateTrack<NestedPlayerTrack>("Audio_Track")->CreateClip<NestedPlayerClip>(0.0, start, "Audio");
        player->SetTimeline(source);
        master = object->AddComponent<MasterTimeline>();

        std::shared_ptr<TimelineAsset> generated;
        SignalTrack* signalTrack = nullptr;
        RuntimeMasterTimelineGenerator(2.0).GenerateTimeline(source.get(), receiver, generated, signalTrack);
        master->SetMasterTimeline(generated, signalTrack);
        for (const auto& t : master->GetSceneTracks()) registry.times[static_cast<size_t>(t.sceneName)] = t.times;
    }
};

void Report(benchmark::State& state, long allocs) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames of the playing story at 72 per second, from the first scene across all sixteen.
void BM_MasterTimelinePlayingFrame(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    Episode episode;
    episode.master->Play();
    episode.world.Step();
    episode.world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) episode.world.Step();
    const long allocs = gAllocations.load() - before;
    Report(state, allocs);
    state.counters["story_seconds"] = episode.master->Controller()->CurrentTime();
    if (episode.targets.front()->value == 0.f) state.SkipWithError("the first scene's timeline was not driven");
}
// 16 scenes × 30 s at 72 frames per second: every iteration is a frame of the story.
BENCHMARK(BM_MasterTimelinePlayingFrame)->Iterations(34000);

// A full evaluation of the master timeline inside one scene (its nested scene player included), as a
// manual evaluation at a fixed story time: the per-frame work without the world around it.
void BM_MasterTimelineEvaluateInScene(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    Episode episode;
    episode.master->JumpToScene(SceneNames::Story_060_InvisibleWorld, 1.0);
    episode.master->Play();
    episode.world.Step();
    episode.world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) episode.master->Evaluate();
    const long allocs = gAllocations.load() - before;
    Report(state, allocs);
}
BENCHMARK(BM_MasterTimelineEvaluateInScene);

}  // namespace
