// Subtitle lookups as the printer makes them, once per frame, over SubRip files of 100 to 100 000
// blocks (0.5 s of text, then 0.3 s of nothing, and so on: the largest file spans 22 hours,
// near the 24 hours a SubRip time can name): while the story plays (the time moves on by
// a 72 Hz frame per lookup, over the whole file and round again), and after a seek (every lookup
// at a time anywhere in the file, as jumps land). Playing stays flat as the file grows; a seek
// grows with the logarithm of the number of blocks. The parse of each file is measured too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "audio/SRTSubtitleParser.h"
#include "platform/assets/TextAsset.h"

namespace {

using Velmora::SRTSubtitleParser;

constexpr double FRAME = 1.0 / 72.0;
constexpr double SHOWN = 0.5;
constexpr double PERIOD = 0.8;  // a block and the gap after it

std::string Stamp(double seconds) {
    const auto ms = static_cast<int64_t>(seconds * 1000.0 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

const Engine::TextAsset& FileOf(int64_t blocks) {
    static std::vector<std::pair<int64_t, std::unique_ptr<Engine::TextAsset>>> files;
    for (const auto& [n, file] : files)
        if (n == blocks) return *file;
    std::string text;
    for (int64_t i = 0; i < blocks; ++i) {
        const double from = static_cast<double>(i) * PERIOD;
        text += std::to_string(i + 1) + "\r\n" + Stamp(from) + " --> " + Stamp(from + SHOWN) + "\r\nLine " +
                std::to_string(i + 1) + " of the story\r\nand its second line\r\n\r\n";
    }
    files.emplace_back(blocks, std::make_unique<Engine::TextAsset>(text));
    return *files.back().second;
}

void BM_SubtitleLookupWhilePlaying(benchmark::State& state) {
    SRTSubtitleParser parser;
    parser.Parse(&FileOf(state.range(0)));
    const double end = static_cast<double>(state.range(0)) * PERIOD;
    double time = 0.0;
    size_t shown = 0;
    for (auto _ : state) {
        shown += parser.GetText(time).size();
        time += FRAME;
        if (time > end) time = 0.0;
    }
    benchmark::DoNotOptimize(shown);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SubtitleLookupWhilePlaying)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::o1);

void BM_SubtitleLookupAfterSeek(benchmark::State& state) {
    SRTSubtitleParser parser;
    parser.Parse(&FileOf(state.range(0)));
    const double end = static_cast<double>(state.range(0)) * PERIOD;
    std::mt19937 random(7);
    std::vector<double> targets(4096);
    for (double& t : targets) t = static_cast<double>(random()) / static_cast<double>(std::mt19937::max()) * end;
    size_t next = 0, shown = 0;
    for (auto _ : state) {
        shown += parser.GetText(targets[next]).size();
        next = (next + 1) & (targets.size() - 1);
    }
    benchmark::DoNotOptimize(shown);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SubtitleLookupAfterSeek)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oLogN);

void BM_SubtitleParse(benchmark::State& state) {
    const Engine::TextAsset& file = FileOf(state.range(0));
    SRTSubtitleParser parser;
    for (auto _ : state) {
        parser.Parse(&file);
        benchmark::DoNotOptimize(parser.SubtitleBlocks());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Text().size()));
}
BENCHMARK(BM_SubtitleParse)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
