// World-transform costs. Growth in depth: a leaf 1 to 16 levels deep answers its world position,
// rotation, a point and the inverse of a point; once its pose is known the cost per query should
// not grow with the depth. A frame-like pattern: 3,072 objects four levels deep, of which 240 are
// moved each frame (like animated tracks) before every object's world position and rotation is
// read once (like renderers and colliders following them). Figures are printed, not asserted.
// Allocations are counted through a replaced global operator new; the reads should make none
// ("allocs_per_frame"), and a frame that allocates fails the benchmark.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <vector>

#include "platform/scene/World.h"

namespace {

using namespace Engine;

// A chain of `depth` transforms, each turned, moved and (non-uniformly) scaled a little.
Transform* MakeChain(World& world, int depth) {
    Transform* t = nullptr;
    for (int i = 0; i < depth; ++i) {
        t = world.CreateGameObject("link", nullptr, t)->GetTransform();
        t->SetLocalPosition({0.1f, 0.2f, 0.3f});
        t->SetLocalRotation(Quaternion::Euler(3.0f, 5.0f, 7.0f));
        t->SetLocalScale({1.01f, 0.99f, 1.0f});
    }
    return t;
}

void BM_TransformQueriesAtDepth(benchmark::State& state) {
    World world;
    Transform* leaf = MakeChain(world, static_cast<int>(state.range(0)));
    Vector3 sum;
    for (auto _ : state) {
        sum += leaf->Position();
        sum += leaf->Rotation() * Vector3(0, 0, 1);
        sum += leaf->TransformPoint({1, 2, 3});
        sum += leaf->InverseTransformPoint({1, 2, 3});
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_query"] = benchmark::Counter(4.0 * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformQueriesAtDepth)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->ArgNames({"depth"});

// The root of the chain moves before every read: what one change costs the leaf's next query.
void BM_TransformQueriesAtDepthAfterRootMoves(benchmark::State& state) {
    World world;
    Transform* leaf = MakeChain(world, static_cast<int>(state.range(0)));
    Transform* root = leaf->Root();
    float x = 0.0f;
    Vector3 sum;
    for (auto _ : state) {
        x += 0.001f;
        root->SetLocalPosition({x, 0, 0});
        sum += leaf->Position();
        sum += leaf->Rotation() * Vector3(0, 0, 1);
        sum += leaf->TransformPoint({1, 2, 3});
        sum += leaf->InverseTransformPoint({1, 2, 3});
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
// Linear in the depth: the move marks the chain below the root, and the query recomputes it.
BENCHMARK(BM_TransformQueriesAtDepthAfterRootMoves)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->ArgNames({"depth"})
    ->Complexity(benchmark::oN);

void BM_TransformFrameReadPattern(benchmark::State& state) {
    World world;
    std::vector<Transform*> all;
    std::vector<Transform*> animated;
    // 12 roots, 5 children each, 5 grandchildren each, 9 great-grandchildren each: 3,072 objects.
    const int fanOut[] = {5, 5, 9};
    std::vector<Transform*> level;
    for (int r = 0; r < 12; ++r) {
        Transform* t = world.CreateGameObject("root")->GetTransform();
        t->SetLocalPosition({static_cast<float>(r) * 4.0f, 0, 0});
        level.push_back(t);
    }
    all = level;
    for (int n : fanOut) {
        std::vector<Transform*> next;
        for (Transform* parent : level)
            for (int i = 0; i < n; ++i) {
                Transform* t = world.CreateGameObject("node", nullptr, parent)->GetTransform();
                t->SetLocalPosition({0.3f * static_cast<float>(i), 0.5f, 0.1f});
                t->SetLocalRotation(Quaternion::Euler(0, 10.0f * static_cast<float>(i), 0));
                next.push_back(t);
            }
        all.insert(all.end(), next.begin(), next.end());
        level = std::move(next);
    }
    // Every 13th object is animated: 237 of them, spread over every level.
    for (size_t i = 0; i < all.size(); i += 13) animated.push_back(all[i]);
    float phase = 0.0f;
    Vector3 sum;
    auto frame = [&] {
        phase += 0.01f;
        for (Transform* t : animated) t->SetLocalRotation(Quaternion::Euler(0, phase * 50.0f, 0));
        for (Transform* t : all) {
            sum += t->Position();
            sum += t->Rotation() * Vector3(0, 0, 1);
        }
        benchmark::DoNotOptimize(sum);
    };
    frame();
    long before = gAllocations.load();
    for (auto _ : state) frame();
    long allocs = gAllocations.load() - before;
    state.counters["objects"] = static_cast<double>(all.size());
    state.counters["animated"] = static_cast<double>(animated.size());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    if (allocs != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_TransformFrameReadPattern)->Unit(benchmark::kMicrosecond);

}  // namespace
