// Asset reference costs: what one {"asset": key} reference costs the content reader when the asset
// is already loaded (by key and by name), and checking that an addressable key exists. Reported per
// reference, with its heap allocations counted through a replaced global operator new.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "platform/assets/AssetDatabase.h"

namespace {

// An episode of `count` signal assets under assets/Signals/ (and the folders names are looked in).
std::filesystem::path WriteEpisode(int count) {
    auto root = std::filesystem::temp_directory_path() / fmt::format("velmora-bench-assets-{}", count);
    std::filesystem::create_directories(root / "assets/Signals");
    for (const char* folder : {"resources", "templates", "timelines", "scenes"})
        std::filesystem::create_directories(root / folder);
    for (int i = 0; i < count; ++i)
        std::ofstream(root / fmt::format("assets/Signals/Signal{:03d}.asset.json", i)) << R"({"type": "SignalAsset"})";
    return root;
}

enum Form { KEY, NAME, KEY_EXISTS };

void BM_ResolveLoadedAssetReference(benchmark::State& state) {
    const int count = 100;
    Engine::AssetDatabase db(WriteEpisode(count));
    std::vector<std::string> refs;
    for (int i = 0; i < count; ++i) {
        refs.push_back(state.range(0) == NAME ? fmt::format("Signal{:03d}", i)
                                              : fmt::format("assets/Signals/Signal{:03d}", i));
        if (!db.Load(refs.back())) {
            state.SkipWithError("the assets did not load");
            return;
        }
    }
    std::string error;
    size_t i = 0;
    long found = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        const std::string& ref = refs[i++ % refs.size()];
        if (state.range(0) == KEY_EXISTS) found += db.KeyExists(ref, error);
        else found += db.FindAsset(ref, error).asset != nullptr;
    }
    const long allocs = gAllocations.load() - before;
    if (found != static_cast<long>(state.iterations())) state.SkipWithError("a reference did not resolve");
    state.counters["allocs_per_reference"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) == KEY ? "by key" : state.range(0) == NAME ? "by name" : "key exists");
}
BENCHMARK(BM_ResolveLoadedAssetReference)->Arg(KEY)->Arg(NAME)->Arg(KEY_EXISTS)->ArgNames({"form"});

}  // namespace
