// Rendering-data costs on the per-frame paths: writing a value that an override block already holds
// (by id and by name), applying a block to a renderer, and asking a renderer for the value it draws
// with. Figures are printed, not asserted. Allocations are counted through a replaced global
// operator new ("allocs_per_call"); the steady-state paths should show 0.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;

// A block as the effect tracks leave it: a handful of values, the written one among them.
MaterialPropertyBlock TypicalBlock() {
    // Every scalar and colour name the write loops below use must be set here, or the first timed
    // write would add an entry instead of overwriting one.
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::White());
    block.SetFloat("_ColorIntensity", 1.0f);
    block.SetFloat("_ColorMultiply", 1.0f);
    block.SetFloat("_Value", 0.0f);
    block.SetVector("_MainTex_ST", {1, 1, 0, 0});
    block.SetFloat("_IntensidadDisplace", 0.0f);
    return block;
}

// Call it straight after the timed loop: everything allocated since `before` was read counts
// against the calls.
void Report(benchmark::State& state, long before) {
    // Read before the counters are filled in, since adding those may allocate too.
    const long allocs = gAllocations.load() - before;
    // An average, so a single late allocation shows as a small fraction: 1 in 1,000 iterations
    // gives 0.001, not 0.
    state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    // The rate is iterations per second, and the inversion turns it into seconds per iteration:
    // 1,000,000 iterations in 0.02 s give 5e7 per second, inverted 2e-8, which the console prints
    // as 20n.
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BlockSetFloatExistingById(benchmark::State& state) {
    MaterialPropertyBlock block = TypicalBlock();
    // Resolved once outside the loop, so the timing holds only the write; the ByName variants pass
    // the name on every call.
    const int id = Shader::PropertyToID("_ColorIntensity");
    float v = 0.0f;
    // Taken after the block is built, so that only the loop's allocations are counted.
    const long before = gAllocations.load();
    for (auto _ : state) {
        block.SetFloat(id, v);
        v += 0.001f;
        // Makes the compiler treat the stored value as observed; nothing reads the block
        // afterwards, so the writes could otherwise be dropped.
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_BlockSetFloatExistingById);

void BM_BlockSetColorExistingById(benchmark::State& state) {
    MaterialPropertyBlock block = TypicalBlock();
    const int id = Shader::PropertyToID("_Color");
    float v = 0.0f;
    const long before = gAllocations.load();
    for (auto _ : state) {
        // The channels are not clamped here and pass 1.0 after about 1,000 iterations.
        block.SetColor(id, Color(v, v, v, 1.0f));
        v += 0.001f;
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_BlockSetColorExistingById);

// Same write as BM_BlockSetFloatExistingById, so the difference between the two is the cost of
// going through the name.
void BM_BlockSetFloatExistingByName(benchmark::State& state) {
    MaterialPropertyBlock block = TypicalBlock();
    float v = 0.0f;
    const long before = gAllocations.load();
    for (auto _ : state) {
        block.SetFloat("_ColorIntensity", v);
        v += 0.001f;
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_BlockSetFloatExistingByName);

void BM_BlockSetColorExistingByName(benchmark::State& state) {
    MaterialPropertyBlock block = TypicalBlock();
    float v = 0.0f;
    const long before = gAllocations.load();
    for (auto _ : state) {
        block.SetColor("_Color", Color(v, v, v, 1.0f));
        v += 0.001f;
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_BlockSetColorExistingByName);

// The 256-float window table written and applied every frame.
void BM_BlockSetFloatArray256AndApply(benchmark::State& state) {
    World world;
    MeshRenderer* r = world.CreateGameObject("windows")->AddComponent<MeshRenderer>();
    MaterialPropertyBlock block = TypicalBlock();
    const int id = Shader::PropertyToID("_VisibilityArray");
    std::vector<float> table(256, 0.5f);
    // The array is not part of TypicalBlock, so it is written and applied once before counting
    // starts; the loop then measures replacing it, not adding it.
    block.SetFloatArray(id, table);
    r->SetPropertyBlock(block);
    const long before = gAllocations.load();
    for (auto _ : state) {
        // One element changes, yet the whole table of 256 floats is handed over again on each
        // pass.
        table[7] += 0.001f;
        block.SetFloatArray(id, table);
        r->SetPropertyBlock(block);
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_BlockSetFloatArray256AndApply);

// The time includes one SetFloat by id per pass; compare with BM_BlockSetFloatExistingById to
// judge the share of the apply itself.
void BM_ApplyBlockToRenderer(benchmark::State& state) {
    World world;
    MeshRenderer* r = world.CreateGameObject("r")->AddComponent<MeshRenderer>();
    MaterialPropertyBlock block = TypicalBlock();
    const int id = Shader::PropertyToID("_Value");
    // A first apply outside the count, so what the renderer sets up once is not charged to the
    // loop.
    r->SetPropertyBlock(block);
    float v = 0.0f;
    const long before = gAllocations.load();
    for (auto _ : state) {
        block.SetFloat(id, v);
        r->SetPropertyBlock(block);
        v += 0.001f;
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_ApplyBlockToRenderer);

void BM_EffectiveFloatFromMaterial(benchmark::State& state) {
    World world;
    Material material(Shader::Declare("Bench/Lit"));
    // This name must stay out of TypicalBlock: if the block held it too, the lookup would no
    // longer have to reach the material.
    material.SetFloat("_Glossiness", 0.5f);
    MeshRenderer* r = world.CreateGameObject("r")->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(&material);
    r->SetPropertyBlock(TypicalBlock());  // asked first, and does not hold the value
    const int id = Shader::PropertyToID("_Glossiness");
    const long before = gAllocations.load();
    // The result is otherwise unused, so DoNotOptimize keeps the lookup from being removed.
    for (auto _ : state) benchmark::DoNotOptimize(r->GetEffectiveFloat(id));
    Report(state, before);
}
BENCHMARK(BM_EffectiveFloatFromMaterial);

}  // namespace
