/*
 * Feeds subtitle text to the parser at three levels and checks what comes back. Whole texts go to
 * the static ReadBlocks, whose result holds either a block list or one error; BlocksOf and ErrorOf
 * unwrap the side a test expects and fail the test on the other. ParseIndex and ParseTimeSpan are
 * checked alone against tables of accepted and refused strings. The last tests drive a parser
 * object, where Parse must come before GetText can show text, and where the position of the last
 * lookup carries over to the next one and even to the next Parse.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "audio/SRTSubtitleParser.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"

using namespace Velmora;
using Block = SRTSubtitleParser::SRTSubtitleBlock;
using Error = SRTSubtitleParser::ParseError;

namespace {

// Times are in seconds, so "00:00:04,500" is 4.5, and the text carries "\r\n" line ends whatever
// the input used.
struct Expected {
    double from, to;
    std::string text;
};

// An error is recorded as a non-fatal failure before the empty list is returned, so a test that
// expects no blocks still fails when the text was unreadable. ADD_FAILURE also works here because,
// unlike the ASSERT macros, it doesn't need a function that returns void.
std::vector<Block> BlocksOf(std::string_view text) {
    SRTSubtitleParser::ReadResult result = SRTSubtitleParser::ReadBlocks(text);
    if (const Error* error = std::get_if<Error>(&result)) {
        ADD_FAILURE() << "unexpected error: " << error->Message();
        return {};
    }
    return std::get<std::vector<Block>>(result);
}

// The counterpart of BlocksOf: text that parses is the failure, and the default error returned
// then only lets the caller's own checks go on.
Error ErrorOf(std::string_view text) {
    SRTSubtitleParser::ReadResult result = SRTSubtitleParser::ReadBlocks(text);
    if (const Error* error = std::get_if<Error>(&result)) return *error;
    ADD_FAILURE() << "the text parsed into " << std::get<std::vector<Block>>(result).size() << " blocks";
    return {};
}

void ExpectBlocks(const std::vector<Block>& blocks, const std::vector<Expected>& expected) {
    // Must be fatal, since the loop indexes both lists by the size of the first. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_DOUBLE_EQ(blocks[i].FromTime(), expected[i].from) << "block " << i;
        EXPECT_DOUBLE_EQ(blocks[i].ToTime(), expected[i].to) << "block " << i;
        EXPECT_EQ(blocks[i].Text(), expected[i].text) << "block " << i;
    }
}

// Two blocks written with "\n"; ReplaceLineEnds gives the same file with other line ends.
const std::string TWO_BLOCKS =
    "1\n00:00:02,000 --> 00:00:04,500\nFirst line\nSecond line\n\n"
    "2\n00:00:06,000 --> 00:00:08,000\nLast block";

// Takes the ends in turn, starting over after the last, so the list must not be empty. TWO_BLOCKS
// has seven line ends, and its only adjacent pair is the fourth and fifth: the three-way mixture
// turns them into "\r\n" and "\n". An order that put "\r" just before "\n" there would merge them
// into one line end and lose the empty line between the blocks.
std::string ReplaceLineEnds(const std::string& text, const std::vector<std::string>& ends) {
    std::string out;
    size_t next = 0;
    for (char c : text) {
        if (c == '\n') out += ends[next++ % ends.size()];
        else out += c;
    }
    return out;
}

}  // namespace

TEST(SRTSubtitleParser, EveryKindOfLineEndAndAMixtureGiveTheSameBlocks) {
    const std::vector<Expected> expected = {{2.0, 4.5, "First line\r\nSecond line\r\n"}, {6.0, 8.0, "Last block"}};
    const std::vector<std::vector<std::string>> endings = {{"\n"}, {"\r\n"}, {"\r"}, {"\r\n", "\n", "\r"}};
    for (const auto& ends : endings) {
        SCOPED_TRACE(testing::PrintToString(ends));
        ExpectBlocks(BlocksOf(ReplaceLineEnds(TWO_BLOCKS, ends)), expected);
    }
}

// The line end after a text line is added only when another line follows, and the empty line that
// closes the block counts as one. So "line2" followed by an empty line gives "line2\r\n", while
// "line2" at the end of the file stays bare. Only a line with no characters at all closes the
// text; blanks are content.
TEST(SRTSubtitleParser, TextLinesAreJoinedAndAnEndingEmptyLineAddsTheLastLineEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::string blockText;
    };
    const std::vector<Case> cases = {
        {"two lines, then an empty line", "1\n00:00:01,000 --> 00:00:02,000\nline1\nline2\n\n", "line1\r\nline2\r\n"},
        {"the file's last line ends it", "1\n00:00:01,000 --> 00:00:02,000\nline1\nline2", "line1\r\nline2"},
        {"a final line end is an empty last line", "1\n00:00:01,000 --> 00:00:02,000\nonly\n", "only\r\n"},
        {"no text at all", "1\n00:00:01,000 --> 00:00:02,000\n\n", ""},
        {"blanks in a text line are kept", "1\n00:00:01,000 --> 00:00:02,000\n  spaced  \n\n", "  spaced  \r\n"},
        {"a line of blanks does not end the text", "1\n00:00:01,000 --> 00:00:02,000\na\n  \nb\n\n",
         "a\r\n  \r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBlocks(BlocksOf(c.text), {{1.0, 2.0, c.blockText}});
    }
}

TEST(SRTSubtitleParser, WhatEditorsLeaveAroundBlocksReadsAlike) {
    // Empty lines before and between blocks, blanks around the index and the times, a byte-order
    // mark: all as subtitle tools and editors save them.
    const std::string text =
        "\xEF\xBB\xBF\r\n\r\n  1  \r\n 00:00:01,000  -->  00:00:02,000 \r\nHello\r\n\r\n\r\n\r\n"
        "2\t\r\n00:00:03.250-->00:00:04\r\nWorld\r\n\r\n\r\n";
    // The text goes through TextAsset because that is where the byte-order mark is dropped;
    // ParseIndex refuses a line that still carries one.
    Engine::TextAsset file(text);
    ExpectBlocks(BlocksOf(file.Text()), {{1.0, 2.0, "Hello\r\n"}, {3.25, 4.0, "World\r\n"}});
}

TEST(SRTSubtitleParser, AFileWithAByteOrderMarkReadsAsOneWithout) {
    Engine::TextAsset withMark("\xEF\xBB\xBF" + TWO_BLOCKS);
    EXPECT_EQ(withMark.Text(), TWO_BLOCKS);
    SRTSubtitleParser parser;
    parser.Parse(&withMark);
    // Fatal, because the next check dereferences the pointer.
    ASSERT_NE(parser.SubtitleBlocks(), nullptr);
    EXPECT_EQ(parser.SubtitleBlocks()->size(), 2u);
    EXPECT_EQ(parser.GetText(3.0), "First line\r\nSecond line\r\n");
}

TEST(SRTSubtitleParser, TimeLinesWithoutExactlyTwoPiecesAreSkipped) {
    // The parser keeps waiting for a time line: what is not one is passed over, not an error.
    const std::string text =
        "1\nno arrow here\n--> 00:00:01,000\n00:00:01,000 --> 00:00:02,000 --> 00:00:03,000\n"
        "-->00:00:05,000-->-->00:00:06,000-->\nText\n";
    // The first three candidates split into one, one and three pieces. The fourth has four arrows,
    // but empty pieces don't count, which leaves 5 and 6 seconds. A piece made of blanks does
    // count, as the error test with a trailing blank shows.
    ExpectBlocks(BlocksOf(text), {{5.0, 6.0, "Text\r\n"}});
}

// A block comes into being with the line after its times. The second one here has a valid index
// and valid times, but the file ends there, so it is dropped without an error. Empty input and
// input of empty lines alone likewise give an empty list rather than an error.
TEST(SRTSubtitleParser, ABlockWhoseTimeLineIsTheLastLineIsNotMade) {
    ExpectBlocks(BlocksOf("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000"),
                 {{1.0, 2.0, "A\r\n"}});
    ExpectBlocks(BlocksOf(""), {});
    ExpectBlocks(BlocksOf("\n\n\r\n"), {});
}

TEST(SRTSubtitleParser, TheFirstUnreadableLineStopsTheParseWithItsError) {
    struct Case {
        const char* name;
        std::string text;
        Error::Kind kind;
        int lineNumber;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"letters in an index", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2a\n00:00:03,000 --> 00:00:04,000\nB\n",
         Error::Kind::Index, 5, "Subtitle file format unreadable. Index couldn't be parsed on line 2a."},
        {"a line of blanks where an index belongs", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n   \n", Error::Kind::Index,
         5, "Subtitle file format unreadable. Index couldn't be parsed on line    ."},
        {"an index beyond 32 bits", "2147483648\n", Error::Kind::Index, 1,
         "Subtitle file format unreadable. Index couldn't be parsed on line 2147483648."},
        {"an unreadable start", "\n7\n00:61:00,000 --> 00:00:02,000\nA\n", Error::Kind::TimeFrom, 3,
         "Substitle file format unreadable. 'Time From' coudn't be parsed at index 7 on line 00:61:00,000 --> "
         "00:00:02,000."},
        {"an unreadable end, shown as read", "-3\n00:00:01,000 --> 00:00:02,12345678\nA\n", Error::Kind::TimeTo, 2,
         "Subtite file format unreadable. 'Time To' couldn't be parsed at index -3 on line 00:00:01,000 --> "
         "00:00:02,12345678."},
        {"a trailing blank piece after the arrow", "1\n00:00:01,000 --> \nA\n", Error::Kind::TimeTo, 2,
         "Subtite file format unreadable. 'Time To' couldn't be parsed at index 1 on line 00:00:01,000 --> ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Error error = ErrorOf(c.text);
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.lineNumber, c.lineNumber);
        EXPECT_EQ(error.Message(), c.message);
    }
}

TEST(SRTSubtitleParser, AFailedParseLogsItsErrorAndLeavesNoTextForTheLanguage) {
    Engine::CaptureSink logs;
    SRTSubtitleParser parser;
    Engine::TextAsset good(TWO_BLOCKS);
    parser.Parse(&good);
    // Proves there is text to lose: 7.0 shows "Last block" now and must show nothing after the
    // failed parse.
    ASSERT_EQ(parser.GetText(7.0), "Last block");

    // Blocks read before the error are dropped too.
    Engine::TextAsset bad("1\n00:00:01,000 --> 00:00:09,000\nA\n\nII\n00:00:10,000 --> 00:00:11,000\nB\n");
    bad.SetName("Broken.srt");
    parser.Parse(&bad);
    EXPECT_EQ(parser.SubtitleBlocks(), nullptr);
    // 5.0 lies in block A, read before the error, 7.0 also in the earlier file's last block, and
    // 10.5 in the block after the bad index. None of them may show.
    for (double t : {0.0, 1.0, 5.0, 7.0, 10.5}) EXPECT_EQ(parser.GetText(t), "") << t;
    ASSERT_EQ(logs.Messages(Engine::LogLevel::Error),
              std::vector<std::string>{"Subtitle file format unreadable. Index couldn't be parsed on line II."});
    // The asset's name travels as the record's context, since the message itself doesn't say which
    // file failed.
    EXPECT_EQ(logs.Records().back().context, "Broken.srt");

    parser.Parse(nullptr);
    EXPECT_EQ(parser.SubtitleBlocks(), nullptr);
    EXPECT_EQ(logs.Messages(Engine::LogLevel::Error).back(), "Subtitle file is null");
}

TEST(SRTSubtitleParser, AVeryLongLineIsCutInTheMessage) {
    const std::string line = std::string(199, 'x') + "\xC3\xA9" + std::string(5000, 'y');  // é across the cut
    // The two bytes of "é" are the 200th and 201st, so a cut at 200 bytes would split the
    // character. The whole character goes instead, which leaves 199 letters before the ellipsis.
    const Error error = ErrorOf(line);
    EXPECT_EQ(error.line, std::string(199, 'x') + "…");
}

TEST(SRTSubtitleParser, IndexLines) {
    struct Case {
        const char* line;
        std::optional<int32_t> value;
    };
    // An empty value means the line is refused. Blanks may surround the number but not follow its
    // sign, and the range is that of a signed 32-bit integer, with leading zeros free. The
    // byte-order mark and the "1" are separate literals because a hex escape would otherwise
    // swallow the digit.
    const std::vector<Case> cases = {
        {"12", 12},
        {"  12\t", 12},
        {"+3", 3},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"0000000000042", 42},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"", {}},
        {"   ", {}},
        {"1 2", {}},
        {"- 1", {}},
        {"1.0", {}},
        {"12a", {}},
        {"\xEF\xBB\xBF"
         "1",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SRTSubtitleParser::ParseIndex(c.line), c.value) << '"' << c.line << '"';
}

TEST(SRTSubtitleParser, TimeSpans) {
    constexpr double DAY = 86400.0;
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // The separators decide what a number means. Two parts are hours and minutes, so "1:2" is 3600
    // + 120 = 3720 seconds. Days come before a dot or as the first of four parts: "2:03:04:05" is
    // two days plus 10800 + 240 + 5 = 11045 seconds. A dot after the seconds starts the fraction
    // instead.
    const std::vector<Case> cases = {
        {"00:00:02.000", 2.0},
        {"00:00:04.5", 4.5},
        {" 01:02:03.25 ", 3723.25},
        {"1:2", 3720.0},  // hh:mm
        {"23:59:59.9999999", DAY - 1e-7},
        {"-00:00:01.5", -1.5},
        {"3", 3 * DAY},                     // a bare number is days
        {"1.02:03", DAY + 7380.0},          // d.hh:mm
        {"1.02:03:04.5", DAY + 7384.5},     // d.hh:mm:ss.f
        {"2:03:04:05", 2 * DAY + 11045.0},  // d:hh:mm:ss
        {"2:03:04:05.1", 2 * DAY + 11045.1},
        {"0000001:02", 3720.0},
        {"10675199", 10675199 * DAY},
        {"24:00", {}},  // hours 0..23
        {"00:60", {}},
        {"00:00:60", {}},
        {"00:00:01.12345678", {}},  // at most seven digits of fraction
        {"00:00:01.", {}},
        {"00:00.5", {}},  // a fraction only after seconds
        {"1.24:00", {}},
        {"1:24:00:00", {}},
        {"1.02:03:04:05", {}},
        {"10675200", {}},  // beyond the longest span
        {"", {}},
        {"   ", {}},
        {"-", {}},
        {"- 1", {}},
        {"+1", {}},
        {"00:00:01.000 X1:10", {}},
        {"00::01", {}},
        {"１:00", {}},  // digits are ASCII digits
    };
    for (const Case& c : cases) {
        const std::optional<double> got = SRTSubtitleParser::ParseTimeSpan(c.text);
        // Fatal, so that the comparison below never reads an empty expected value.
        ASSERT_EQ(got.has_value(), c.seconds.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.seconds) << '"' << c.text << '"';
        }
    }
}

TEST(SRTSubtitleParser, LookupIncludesBothEndsAndShowsNothingInGaps) {
    Engine::TextAsset file(TWO_BLOCKS);
    SRTSubtitleParser parser;
    EXPECT_EQ(parser.GetText(3.0), "");  // before any parse
    parser.Parse(&file);
    const std::string first = "First line\r\nSecond line\r\n";
    struct Probe {
        double time;
        std::string text;
    };
    // Forwards, then jumps both ways, so the cursor arrives from either side.
    const std::vector<Probe> probes = {
        {0.0, ""},  {1.999, ""},         {2.0, first},        {3.0, first},        {4.5, first}, {4.5000001, ""},
        {5.0, ""},  {6.0, "Last block"}, {8.0, "Last block"}, {8.01, ""},          {100.0, ""},  {4.5, first},
        {-5.0, ""}, {7.0, "Last block"}, {2.0, first},        {8.0, "Last block"}, {1e300, ""},  {-1e300, ""},
    };
    // One parser answers the probes in order, so reordering them changes which cursor moves are
    // tested. From 100.0 to 4.5 it must come back to a block's closing instant, and from -5.0 to
    // 7.0 it must pass over the first block.
    for (const Probe& p : probes) EXPECT_EQ(parser.GetText(p.time), p.text) << "at " << p.time;
}

TEST(SRTSubtitleParser, TouchingOverlappingAndUnorderedBlocksShowTheOneThatBeganLast) {
    // Blocks are meant to be in order without overlap; files that are not still show a block that
    // holds the time, and the lookup ends.
    const std::string text =
        "1\n00:00:10,000 --> 00:00:20,000\nlate\n\n"  // out of order
        "2\n00:00:01,000 --> 00:00:05,000\nA\n\n"
        "3\n00:00:05,000 --> 00:00:08,000\nB\n\n"       // begins exactly where A ends
        "4\n00:00:07,000 --> 00:00:12,000\nC\n\n"       // overlaps B and "late"
        "5\n00:00:15,000 --> 00:00:15,000\nblink\n\n"   // a single instant
        "6\n00:00:30,000 --> 00:00:25,000\nnever\n\n";  // ends before it begins
    Engine::TextAsset file(text);
    SRTSubtitleParser parser;
    parser.Parse(&file);
    struct Probe {
        double time;
        const char* text;
    };
    // At 7.0 both B and C hold the time and C began later, so C shows; at 10.0 "late" takes over
    // although it stands first in the file. "blink" shows at 15.0 only, and at 15.001 "late" is
    // back, since it runs until 20. "never" can't hold any time, because none is both after 30 and
    // before 25.
    const std::vector<Probe> probes = {
        {0.5, ""},          {1.0, "A\r\n"},     {5.0, "B\r\n"},     {6.0, "B\r\n"},      {7.0, "C\r\n"},
        {8.0, "C\r\n"},     {10.0, "late\r\n"}, {12.0, "late\r\n"}, {15.0, "blink\r\n"}, {15.001, "late\r\n"},
        {20.0, "late\r\n"}, {22.0, ""},         {27.0, ""},         {5.0, "B\r\n"},      {4.999, "A\r\n"},
    };
    for (const Probe& p : probes) EXPECT_EQ(parser.GetText(p.time), p.text) << "at " << p.time;
}

TEST(SRTSubtitleParser, AParseIntoAParserThatServedALongerFileBringsItsCursorBack) {
    std::string longText;
    // Block i runs from second i to i + 0.5 and reads "line i+1". The count has to stay at 60 or
    // below, as ParseTimeSpan refuses 60 in the seconds place.
    for (int i = 0; i < 50; ++i)
        longText += fmt::format("{0}\n00:00:{1:02},000 --> 00:00:{1:02},500\nline {0}\n\n", i + 1, i);
    Engine::TextAsset longFile(longText), shortFile(TWO_BLOCKS);
    SRTSubtitleParser parser;
    parser.Parse(&longFile);
    ASSERT_EQ(parser.GetText(49.2), "line 50\r\n");
    EXPECT_EQ(parser.CurrentIndex(), 49);
    parser.Parse(&shortFile);
    // The cursor stood at 49, far past the two new blocks. It must be in range right after Parse,
    // before a lookup has had the chance to move it.
    EXPECT_LT(parser.CurrentIndex(), 2);
    EXPECT_EQ(parser.GetText(7.0), "Last block");
    EXPECT_EQ(parser.GetText(2.5), "First line\r\nSecond line\r\n");
    EXPECT_EQ(parser.CurrentIndex(), 0);
}
