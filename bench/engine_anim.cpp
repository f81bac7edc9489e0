// Animator costs: N animators advancing each frame through a looping machine — a trigger set
// every few frames starts a transition with a duration, exit times bring each one back, and every
// state fires an event into a receiver on its object. Reported per animator per frame, with heap
// allocations per frame counted through a replaced global operator new (a frame should allocate
// nothing).
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;

class Counter : public Component, public IAnimatorEventReceiver {
public:
    long heard = 0;
    void OnAnimatorEvent(std::string_view) override { ++heard; }
};

AnimatorStateTransition To(const char* state, float duration, bool exit, const char* trigger = nullptr) {
    AnimatorStateTransition t;
    t.to = state;
    t.duration = duration;
    t.hasExitTime = exit;
    if (trigger) t.conditions.push_back(AnimatorCondition{trigger});
    return t;
}

AnimatorState State(const char* name, float length, bool loop, std::vector<AnimatorStateTransition> transitions) {
    AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    s.events = {{"Beat", length * 0.5f}};
    s.transitions = std::move(transitions);
    return s;
}

void BM_AdvanceAnimators(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AnimatorController controller;
    controller.SetName("Bench");
    controller.parameters.push_back({"Go", AnimatorControllerParameterType::Trigger});
    controller.parameters.push_back({"Level", AnimatorControllerParameterType::Float});
    AnimatorControllerLayer layer;
    layer.name = "Base";
    layer.states.push_back(State("Idle", 0.5f, true, {To("Gesture", 0.1f, false, "Go")}));
    layer.states.push_back(State("Gesture", 0.3f, false, {To("Fade", 0.05f, true)}));
    layer.states.push_back(State("Fade", 0.2f, false, {To("Idle", 0.0f, true)}));
    controller.layers.push_back(std::move(layer));
    controller.Build();

    World world;
    std::vector<Animator*> animators;
    std::vector<Counter*> counters;
    for (int i = 0; i < count; ++i) {
        GameObject* go = world.CreateGameObject("Animated");
        counters.push_back(go->AddComponent<Counter>());
        animators.push_back(go->AddComponent<Animator>());
        animators.back()->SetController(&controller);
    }
    const int go = Animator::StringToHash("Go");
    for (int i = 0; i < 8; ++i) world.Step();
    const long before = gAllocations.load();
    long frame = 0;
    for (auto _ : state) {
        if (++frame % 16 == 0)
            for (Animator* a : animators) a->SetTrigger(go);
        world.Step();
    }
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["ns_per_animator"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(counters.back()->heard);
    if (state.iterations() > 64 && counters.back()->heard == 0) state.SkipWithError("no event fired");
}
BENCHMARK(BM_AdvanceAnimators)->Arg(10)->Arg(1000);

}  // namespace
