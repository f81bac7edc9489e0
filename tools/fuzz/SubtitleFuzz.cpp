// libFuzzer target for SubRip subtitle files: whatever the bytes, the text they decode to is UTF-8,
// the parse ends in blocks or in one of its errors without reading past the text, and a parsed
// file answers every lookup (while playing and after jumps) with exactly the block a search through
// all of them finds. Build and run: see CMakeLists.txt here.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SRTSubtitleParser.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"

namespace {

using Velmora::SRTSubtitleParser;
using Block = SRTSubtitleParser::SRTSubtitleBlock;

void Require(bool condition) {
    if (!condition) std::abort();
}

// Of the blocks that hold the time, the one that began last (the later in the file on a tie).
const Block* Reference(const std::vector<Block>& blocks, double time) {
    const Block* best = nullptr;
    for (const Block& b : blocks)
        if (b.FromTime() <= time && time <= b.ToTime() && (!best || b.FromTime() >= best->FromTime())) best = &b;
    return best;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine::CaptureSink* quiet = new Engine::CaptureSink;  // the parse errors are expected
    quiet->Clear();
    const Engine::TextAsset file(std::string_view(reinterpret_cast<const char*>(data), size));
    Require(Engine::DecodeUtf8(file.Text()).replaced == 0);

    SRTSubtitleParser parser;
    parser.Parse(&file);
    const std::vector<Block>* blocks = parser.SubtitleBlocks();
    if (!blocks) return 0;
    std::vector<double> times;
    for (const Block& b : *blocks)
        for (double t : {b.FromTime(), b.ToTime(), b.FromTime() - 1e-3, b.ToTime() + 1e-3}) times.push_back(t);
    for (size_t i = 0; i + 8 <= size && times.size() < 512; i += 8) {
        double t = 0;
        std::memcpy(&t, data + i, sizeof t);
        times.push_back(t);
    }
    for (double t : times) {
        const Block* expected = Reference(*blocks, t);
        const std::string& text = parser.GetText(t);
        Require(expected ? &text == &expected->Text() : text.empty());
    }
    return 0;
}
