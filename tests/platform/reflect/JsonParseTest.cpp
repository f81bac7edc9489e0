// The quick reader behind ParseJsonText must give exactly the document the general parser gives
// (values, number kinds, member order) or give up, so that every fault is still named by the
// general parser.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/reflect/Json.h"

namespace Engine {
namespace {

// Same values, same number kinds (1 unsigned is == 1 signed for the library), same member order.
void ExpectSameDocument(const Json& a, const Json& b, const std::string& where) {
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
            ASSERT_EQ(ia.key(), ib.key()) << where;
            ExpectSameDocument(ia.value(), ib.value(), where + "/" + ia.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (size_t i = 0; i < a.size(); ++i) ExpectSameDocument(a[i], b[i], where + "/" + std::to_string(i));
    } else if (a.is_number_float()) {
        // Bit for bit: -0.0 and 0.0 differ, and a rounding slip would show.
        const double x = a.get<double>(), y = b.get<double>();
        ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << where << ": " << x << " vs " << y;
    } else {
        ASSERT_EQ(a, b) << where;
    }
}

std::optional<Json> General(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The quick reader either agrees with the general parser or leaves the text to it; what
// ParseJsonText gives is the general parser's document or its error.
void ExpectAgrees(std::string_view text) {
    const std::string shown(text.substr(0, 120));
    const std::optional<Json> general =
        text.size() > 0 && detail::TooDeepOffset(text) == std::string_view::npos ? General(text) : std::nullopt;
    const std::optional<Json> quick = detail::ParseJsonQuickly(text);
    if (quick) {
        ASSERT_TRUE(general) << "the quick reader took what the general parser refuses: " << shown;
        ExpectSameDocument(*quick, *general, shown);
    }
    JsonSyntaxError error;
    const std::optional<Json> parsed = ParseJsonText(text, error);
    ASSERT_EQ(parsed.has_value(), general.has_value()) << shown;
    if (parsed) ExpectSameDocument(*parsed, *general, shown);
}

TEST(JsonParse, TakesContentAsTheGeneralParserReadsIt) {
    const char* cases[] = {
        R"({"objects": [{"name": "Door", "transform": {"position": [1, -2.5, 3e2]}, "components": []}]})",
        R"([0, -0, -0.0, 1.5E-3, 18446744073709551615, -9223372036854775808, 9223372036854775807, 1e-400])",
        R"({"a": 1, "b": 2, "a": [3]})",  // a repeated member: its first place, its last value
        R"("caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t")",
        "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"",
        " \t\r\n{ } ",
        "[[], {}, [[[]]], true, false, null]",
        R"({"long text beyond the short-string room": "and a value just as long as that one is"})",
    };
    for (const char* text : cases) {
        ExpectAgrees(text);
        EXPECT_TRUE(detail::ParseJsonQuickly(text)) << "left to the general parser: " << text;
    }
}

TEST(JsonParse, LeavesEveryFaultToTheGeneralParser) {
    const char* cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "[1 2]",
        "01",
        "1.",
        ".5",
        "-",
        "1e",
        "+1",
        "tru",
        "nul",
        "[true false]",
        "{} {}",
        "\"\\x\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\u12g4\"",
        "\"a\nb\"",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"unterminated",
        "1e999",
        "-1e999",
        "18446744073709551616",
        "-9223372036854775809",
        "\xef\xbb\xbf{}",
        "[1]x",
    };
    for (const char* text : cases) ExpectAgrees(text);
    // The general parser's own words, at its own place.
    JsonSyntaxError error;
    EXPECT_FALSE(ParseJsonText(std::string_view("{\n  \"a\": 1,\n  , \"b\": 2}"), error));
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.message.find("syntax error while parsing object key"), std::string::npos) << error.message;
    // Past the depth limit, before any parsing.
    const std::string deep = std::string(MAX_JSON_DEPTH + 1, '[') + std::string(MAX_JSON_DEPTH + 1, ']');
    EXPECT_FALSE(detail::ParseJsonQuickly(deep));
    EXPECT_FALSE(ParseJsonText(deep, error));
    EXPECT_NE(error.message.find("nested deeper than"), std::string::npos);
    const std::string limit = std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']');
    EXPECT_TRUE(detail::ParseJsonQuickly(limit));
}

// Random documents, then each with one byte changed: never a document the general parser would
// not give.
TEST(JsonParse, AgreesOnRandomDocumentsAndTheirCorruptions) {
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* atoms[] = {"0",
                           "-1",
                           "42",
                           "3.25",
                           "-0.5e-3",
                           "1E10",
                           "true",
                           "false",
                           "null",
                           "\"x\"",
                           "\"\\u00e9\\n\"",
                           "\"\xc3\xa9t\xc3\xa9\"",
                           "1234567890123456789",
                           "-7"};
    std::function<std::string(int)> value = [&](int depth) -> std::string {
        const int kind = depth > 4 ? 0 : pick(4);
        if (kind == 0 || kind == 1) return atoms[pick(static_cast<int>(std::size(atoms)))];
        std::string s(1, kind == 2 ? '[' : '{');
        const int n = pick(5);
        for (int i = 0; i < n; ++i) {
            if (i) s += pick(2) ? ", " : ",";
            if (kind == 3) s += "\"k" + std::to_string(pick(4)) + "\": ";
            s += value(depth + 1);
        }
        return s + (kind == 2 ? ']' : '}');
    };
    const char bytes[] = {'"', '\\', ',', ':', '[', ']', '{', '}', '0', '-', '.', 'e', ' ', '\n', 'u', '\x01', '\x80'};
    for (int i = 0; i < 400; ++i) {
        const std::string text = value(0);
        ExpectAgrees(text);
        ASSERT_TRUE(detail::ParseJsonQuickly(text)) << text;
        std::string broken = text;
        broken[static_cast<size_t>(pick(static_cast<int>(broken.size())))] =
            bytes[pick(static_cast<int>(sizeof bytes))];
        ExpectAgrees(broken);
    }
}

}  // namespace
}  // namespace Engine
