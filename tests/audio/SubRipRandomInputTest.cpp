// SubRip files as they come, damaged in every way a seeded generator thinks of: each one must end in
// blocks or in one of the parser's errors, and what it gives must be text and times the lookup
// answers exactly as a search through every block would. The seed is fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audio/SRTSubtitleParser.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"

using namespace Velmora;
using Block = SRTSubtitleParser::SRTSubtitleBlock;
using Error = SRTSubtitleParser::ParseError;

namespace {

constexpr uint32_t SEED = 20261225;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (const char* language : {"English", "Spanish", "Chinese"}) {
        seeds.push_back(
            ReadFile(std::string(VELMORA_SOURCE_DIR) + "/episodes/ep01/subtitles/Episode01_" + language + ".srt"));
        EXPECT_GT(seeds.back().size(), 1000u) << language;
    }
    seeds.push_back("1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r00:00:02,000-->00:00:03\rB\r");
    seeds.push_back("1\n1.00:00:01,5 --> 1:00:00:02,25\n\n\n\n2\n-00:01 --> 7\nx\ny");
    return seeds;
}

// Pieces the grammar cares about, so mutations reach its corners rather than only its first check.
const std::vector<std::string> TOKENS = {"-->",
                                         "\r\n",
                                         "\r",
                                         "\n",
                                         "\n\n",
                                         ",",
                                         ".",
                                         ":",
                                         "-",
                                         "+",
                                         " ",
                                         "\t",
                                         std::string(1, '\0'),
                                         "\xEF\xBB\xBF",
                                         "\xC3",
                                         "\xE2\x80",
                                         "\xFF",
                                         "\xED\xA0\x80",
                                         "9",
                                         "99999999999",
                                         "00:00:",
                                         "23:59:59,9999999",
                                         "10675199",
                                         "2147483648",
                                         "1\n00:00:00,000 --> 00:00:00,000\n"};

std::string Mutate(std::string text, std::mt19937& random) {
    auto pick = [&random](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
        const size_t at = pick(text.size() + 1);
        switch (random() % 6) {
            case 0:  // flip a byte
                if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1u << (random() % 8));
                break;
            case 1:
                text.insert(at, TOKENS[pick(TOKENS.size())]);
                break;
            case 2:
                text.erase(at, pick(64));
                break;
            case 3: {  // copy a stretch elsewhere
                const size_t from = pick(text.size() + 1);
                text.insert(at, text.substr(from, pick(200)));
                break;
            }
            case 4:
                text.resize(at);
                break;
            default:  // a random byte
                text.insert(at, 1, static_cast<char>(random() & 0xFF));
                break;
        }
    }
    return text;
}

// The block the lookup must show: of those that hold the time, the one that began last (later in
// the file on a tie); -1 for none.
int Reference(const std::vector<Block>& blocks, double time) {
    int best = -1;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        if (b.FromTime() <= time && time <= b.ToTime() && (best < 0 || b.FromTime() >= blocks[best].FromTime()))
            best = static_cast<int>(i);
    }
    return best;
}

size_t LineCount(std::string_view text) {
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    return lines;
}

void CheckOne(const std::string& bytes, std::mt19937& random, bool& parsed) {
    parsed = false;
    const Engine::TextAsset file(bytes);
    // Decoded text is well-formed UTF-8: decoding it again changes nothing.
    const Engine::Utf8Text again = Engine::DecodeUtf8(file.Text());
    ASSERT_EQ(again.replaced, 0u);
    ASSERT_EQ(again.text, file.Text());

    SRTSubtitleParser::ReadResult result = SRTSubtitleParser::ReadBlocks(file.Text());
    if (const Error* error = std::get_if<Error>(&result)) {
        ASSERT_NE(error->kind, Error::Kind::MissingFile);
        ASSERT_GE(error->lineNumber, 1);
        ASSERT_LE(static_cast<size_t>(error->lineNumber), LineCount(file.Text()));
        const std::string message = error->Message();
        ASSERT_TRUE(message.rfind("Subtitle file format unreadable. Index", 0) == 0 ||
                    message.rfind("Substitle file format unreadable. 'Time From'", 0) == 0 ||
                    message.rfind("Subtite file format unreadable. 'Time To'", 0) == 0)
            << message;
        return;
    }
    parsed = true;
    const auto& blocks = std::get<std::vector<Block>>(result);
    std::vector<double> times;
    for (const Block& b : blocks) {
        ASSERT_TRUE(std::isfinite(b.FromTime()) && std::isfinite(b.ToTime()));
        ASSERT_LE(b.Text().size(), file.Text().size() * 2);  // "\r" may become "\r\n", nothing more
        for (double t : {b.FromTime(), b.ToTime()})
            for (double d : {-1e-3, 0.0, 1e-3}) times.push_back(t + d);
    }
    std::uniform_real_distribution<double> anywhere(-10.0, 600.0);
    for (int i = 0; i < 20; ++i) times.push_back(anywhere(random));
    // Forwards in small steps as playback goes, then jumps in any order.
    std::sort(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2));
    std::shuffle(times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end(), random);

    SRTSubtitleParser parser;
    parser.Parse(&file);
    ASSERT_NE(parser.SubtitleBlocks(), nullptr);
    for (double t : times) {
        const int expected = Reference(blocks, t);
        const std::string& text = parser.GetText(t);
        if (expected < 0) {
            ASSERT_EQ(text, "") << "at " << t;
        } else {
            ASSERT_EQ(&text, &(*parser.SubtitleBlocks())[static_cast<size_t>(expected)].Text()) << "at " << t;
            ASSERT_EQ(parser.CurrentIndex(), expected);
        }
    }
}

}  // namespace

TEST(SubRipRandomInput, DamagedFilesEndInBlocksOrAnErrorAndLookUpLikeAFullSearch) {
    Engine::CaptureSink quiet;  // the errors of the parses are expected
    std::mt19937 random(SEED);
    const std::vector<std::string> seeds = Seeds();
    size_t parsed = 0, failed = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string input = Mutate(seeds[round % seeds.size()], random);
        SCOPED_TRACE(testing::Message() << "round " << round);
        bool ok = false;
        ASSERT_NO_FATAL_FAILURE(CheckOne(input, random, ok));
        ++(ok ? parsed : failed);
    }
    // The mutations reach both ends of the parser, not only its first check.
    EXPECT_GT(parsed, 400u);
    EXPECT_GT(failed, 400u);
}

TEST(SubRipRandomInput, RandomBytesOfAnyLengthEndInBlocksOrAnError) {
    Engine::CaptureSink quiet;
    std::mt19937 random(SEED + 1);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(static_cast<size_t>(random() % 300), '\0');
        // Mostly the grammar's own characters, so that some inputs get far.
        const std::string alphabet = "0123456789:.,->\r\n \t";
        for (char& c : bytes)
            c = random() % 4 == 0 ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()];
        SCOPED_TRACE(testing::Message() << "round " << round);
        bool parsed = false;
        ASSERT_NO_FATAL_FAILURE(CheckOne(bytes, random, parsed));
    }
}
