/*
 * Checks that curves and gradients survive the trip to JSON text and back, and that a bad value
 * gives no result and exactly one message naming its place. ReadValue is the shared path: it makes
 * a new diagnostics list and checker, hands the JSON to the reader for the type asked for, and
 * returns the value together with the messages as plain text. The round-trip tests write with
 * ToJson, pass through text and read back, while the fault tests run tables of bad input against
 * the full message expected. No state passes from one case to the next, so rows can be added in
 * any order.
 */
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/reflect/AnimJson.h"

namespace Engine {
namespace {

using nlohmann::json;

// JSON has no number for infinity, so an infinite tangent has to travel as the text "inf" or
// "-inf"; the curve tests use this constant for the values those texts stand for.
constexpr float INF = std::numeric_limits<float>::infinity();

// Through text, as a content file would carry it.
Json ThroughText(const Json& j) { return Json::parse(j.dump()); }

// What reading a value gives, and every message about it ("anim.json: <pointer>: <message>"); the
// value stands at `pointer` in its file.
template <class T>
struct Read {
    // Empty when the reader refused the value; the fault tests rely on that rather than on a
    // half-filled curve or gradient.
    std::optional<T> value;
    std::vector<std::string> messages;
    // Gives an empty text when there is no message, so an assertion can stream it whether or not
    // the reader said why it failed.
    std::string First() const { return messages.empty() ? std::string() : messages.front(); }
};

// The empty default pointer means the value is the root of its file, so a fault in its first key
// starts with "/keys/0". With "/config/fadeInCurve" the same fault starts with
// "/config/fadeInCurve/keys/0".
template <class T>
Read<T> ReadValue(const Json& json, const std::string& pointer = "") {
    // Local to the call, so messages of one read cannot leak into the next. They are turned into
    // strings below because the list is gone once the function returns.
    ContentDiagnostics diagnostics;
    JsonChecker checker("anim.json", diagnostics);
    Read<T> r;
    // Whatever is not an AnimationCurve goes to the gradient reader, so a third type needs a
    // branch of its own here.
    if constexpr (std::is_same_v<T, AnimationCurve>) r.value = CurveFromJson(JsonValue(checker, json, pointer));
    else r.value = GradientFromJson(JsonValue(checker, json, pointer));
    for (const Diagnostic& d : diagnostics.All()) r.messages.push_back(d.ToString());
    return r;
}

TEST(CurveJson, RoundTripsThroughTheCanonicalForm) {
    // The rows cover a curve as constructed by default, floats with no exact binary form such as
    // 0.1 and -3.3, and two keys at the same time 1. Those two must keep their order, 5 before 6,
    // and the infinite tangents must keep their signs.
    const std::vector<AnimationCurve> curves = {
        AnimationCurve(),
        AnimationCurve::EaseInOut(0.4f, 0.0f, 0.6f, 1.0f),
        AnimationCurve::Linear(0.1f, -3.3f, 7.7f, 1e-7f),
        AnimationCurve({{0, 1, 0, INF}, {1, 5, -INF, 0.333333f}, {1, 6, 0, 0}, {2.5f, 0.1f, -2, 4}}),
    };
    for (const AnimationCurve& c : curves) {
        const Json written = ToJson(c);
        SCOPED_TRACE(written.dump());
        const auto back = ReadValue<AnimationCurve>(ThroughText(written));
        // An assertion, not an expectation, because the lines after it dereference the optional.
        ASSERT_TRUE(back.value) << back.First();
        EXPECT_EQ(*back.value, c);
        // Writing the value read back must give the same document, so saving a loaded file again
        // does not change it.
        EXPECT_EQ(ToJson(*back.value), written);
    }
    // Converting to the library's default json, which sorts members by key, keeps member order out
    // of the comparison. The row pins the layout: time, value, in tangent, out tangent.
    EXPECT_EQ(json(ToJson(AnimationCurve({{0, 1, INF, -INF}}))),
              json::parse(R"({"keys": [[0.0, 1.0, "inf", "-inf"]]})"));
}

TEST(CurveJson, ReadsEveryForm) {
    struct Case {
        const char* text;
        AnimationCurve expected;
    };
    // The first row lists time 1 before time 0 and expects them sorted; its two-number key gets
    // zero tangents. The object form takes its members in any order, and a missing "in" or "out"
    // is 0 as well.
    const std::vector<Case> cases = {
        {R"({"keys": [[1, 2], [0, 5, 1.5, "inf"]]})", AnimationCurve({{0, 5, 1.5f, INF}, {1, 2, 0, 0}})},
        {R"({"keys": [{"time": 1, "value": 2, "out": "-inf"}, {"value": 3, "time": 2, "in": 4}]})",
         AnimationCurve({{1, 2, 0, -INF}, {2, 3, 4, 0}})},
        {R"({"keys": []})", AnimationCurve()},
        {R"({"easeInOut": [0, 1, 2, 0]})", AnimationCurve::EaseInOut(0, 1, 2, 0)},
        {R"({"linear": [0, 0, 2, 4]})", AnimationCurve::Linear(0, 0, 2, 4)},
        {R"({"constant": [0, 1, 0.5]})", AnimationCurve::Constant(0, 1, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto curve = ReadValue<AnimationCurve>(Json::parse(c.text));
        ASSERT_TRUE(curve.value) << curve.First();
        EXPECT_EQ(*curve.value, c.expected);
    }
}

TEST(CurveJson, NamesThePointerOfTheBadValue) {
    // The alternatives as the messages spell them, kept in one place because many rows end with
    // the same words.
    const std::string FORMS = R"("keys", "easeInOut", "linear" or "constant")";
    const std::string KEY = R"([time, value], [time, value, inTangent, outTangent] or {"time", "value", "in", "out"})";
    struct Case {
        const char* text;
        const char* pointer;
        std::string message;
    };
    // A message begins with the pointer the value was given, followed by the path inside it. In a
    // path "/" is written ~1 and "~" is written ~0, so member "a/b~" under "/fx" is named
    // "/fx/a~1b~0". The number 1e300 fits a double but not a float, and is therefore refused as
    // not finite.
    const std::vector<Case> cases = {
        {"[1, 2]", "", "expected a curve object with one of " + FORMS + ", got an array of 2 elements"},
        {"{}", "", "expected one of " + FORMS + " in the curve, got an empty object"},
        {R"({"kees": []})", "", "/kees: unknown member of a curve (expected one of " + FORMS + ")"},
        {R"({"a/b~": []})", "/fx", "/fx/a~1b~0: unknown member of a curve (expected one of " + FORMS + ")"},
        {R"({"keys": [], "linear": [0, 0, 1, 1]})", "",
         "/linear: a curve has only one of " + FORMS + ", but \"keys\" is there too"},
        {R"({"keys": {}})", "", "/keys: expected an array of keys, got an object"},
        {R"({"keys": [[0, 1], [1, "x"]]})", "", R"(/keys/1/1: expected a finite number, got the text "x")"},
        {R"({"keys": [[true, 0]]})", "/config/fadeInCurve",
         "/config/fadeInCurve/keys/0/0: expected a finite number, got true"},
        {R"({"keys": [[0, 1, 2]]})", "", "/keys/0: expected " + KEY + ", got an array of 3 elements"},
        {R"({"keys": [7]})", "", "/keys/0: expected " + KEY + ", got the number 7"},
        {R"({"keys": [[0, 1, "infinity", 0]]})", "",
         R"(/keys/0/2: expected a number or "inf" / "-inf", got the text "infinity")"},
        {R"({"keys": [[0, 1, 0, null]]})", "", R"(/keys/0/3: expected a number or "inf" / "-inf", got null)"},
        {R"({"keys": [{"time": 0}]})", "", R"(/keys/0: expected a member "value" in the key)"},
        {R"({"keys": [{"value": 0}]})", "", R"(/keys/0: expected a member "time" in the key)"},
        {R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})", "",
         R"(/keys/0/slope: unknown member of a key (expected "time", "value", "in" or "out"))"},
        {R"({"keys": [{"time": "0", "value": 1}]})", "", R"(/keys/0/time: expected a finite number, got the text "0")"},
        {R"({"easeInOut": [0, 0, 1]})", "",
         "/easeInOut: expected an array [timeStart, valueStart, timeEnd, valueEnd], got an array of 3 elements"},
        {R"({"linear": [0, 0, 1e300, 1]})", "", "/linear/2: expected a finite number, got the number 1e+300"},
        {R"({"constant": [0, 1, null]})", "", "/constant/2: expected a finite number, got null"},
        {R"({"constant": {"value": 1}})", "",
         "/constant: expected an array [timeStart, timeEnd, value], got an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto curve = ReadValue<AnimationCurve>(Json::parse(c.text), c.pointer);
        EXPECT_FALSE(curve.value);
        // Comparing the whole list also fails when a fault brings a second, follow-on message, not
        // just when the wording differs.
        EXPECT_EQ(curve.messages, std::vector<std::string>{"anim.json: " + c.message});
    }
}

TEST(GradientJson, RoundTripsThroughTheCanonicalForm) {
    // A default gradient and one built from two empty lists are separate rows, since empty lists
    // must come back empty instead of turning into the default keys. The red of 2.5 shows that
    // colours above 1 are kept, not clamped.
    const std::vector<Gradient> gradients = {
        Gradient(),
        Gradient({}, {}),
        Gradient({{Color(0.1f, 0.2f, 0.3f), 0}, {Color(2.5f, 0.7f, 1e-3f), 0.35f}, {Color(0, 0, 0), 1}},
                 {{0.25f, 0.1f}, {0.9f, 0.9f}}, GradientMode::Fixed),
    };
    for (const Gradient& g : gradients) {
        const Json written = ToJson(g);
        SCOPED_TRACE(written.dump());
        const auto back = ReadValue<Gradient>(ThroughText(written));
        ASSERT_TRUE(back.value) << back.First();
        EXPECT_EQ(*back.value, g);
        EXPECT_EQ(ToJson(*back.value), written);
    }
    // A file puts the time first, while the C++ keys put it last: the alpha key {1, 0} is alpha 1
    // at time 0 and is written [0.0, 1.0].
    EXPECT_EQ(json(ToJson(Gradient({{Color(1, 0, 0), 0.5f}}, {{1, 0}}))),
              json::parse(R"({"mode": "Blend", "colors": [[0.5, [1.0, 0.0, 0.0]]], "alphas": [[0.0, 1.0]]})"));
}

TEST(GradientJson, ReadsHexColoursAndDefaults) {
    // Hex digits may be in either case, and the keys are given out of order on purpose. A pair of
    // digits is divided by 255, so "80" is 128 / 255 and "7f" is 127 / 255.
    const auto read = ReadValue<Gradient>(
        Json::parse(R"({"mode": "Fixed", "colors": [[1, "#ff8000"], [0, "#00FF7f"]], "alphas": [[0.5, 0.25]]})"));
    ASSERT_TRUE(read.value) << read.First();
    const std::optional<Gradient>& g = read.value;
    EXPECT_EQ(g->mode(), GradientMode::Fixed);
    ASSERT_EQ(g->colorKeys().size(), 2u);
    EXPECT_EQ(g->colorKeys()[0].time, 0.0f);  // sorted
    EXPECT_FLOAT_EQ(g->colorKeys()[0].color.g, 1.0f);
    EXPECT_FLOAT_EQ(g->colorKeys()[0].color.b, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(g->colorKeys()[1].color.r, 1.0f);
    EXPECT_FLOAT_EQ(g->colorKeys()[1].color.g, 128.0f / 255.0f);
    EXPECT_EQ(g->colorKeys()[1].color.b, 0.0f);
    // The file's [0.5, 0.25] is time 0.5 with alpha 0.25, so the key holds 0.25 first.
    EXPECT_EQ(g->alphaKeys(), (std::vector<GradientAlphaKey>{{0.25f, 0.5f}}));

    // Missing members take the defaults of a new gradient; empty lists mean no keys.
    const auto defaults = ReadValue<Gradient>(Json::parse(R"({"colors": [[0, [0, 0, 0]], [1, "#FFFFFF"]]})"));
    ASSERT_TRUE(defaults.value) << defaults.First();
    EXPECT_EQ(defaults.value->mode(), GradientMode::Blend);
    // Compared with a newly made Gradient instead of fixed numbers, so the test follows the class
    // if its default keys change.
    EXPECT_EQ(defaults.value->alphaKeys(), Gradient().alphaKeys());
    const auto empty = ReadValue<Gradient>(Json::parse(R"({"colors": [], "alphas": []})"));
    ASSERT_TRUE(empty.value) << empty.First();
    EXPECT_TRUE(empty.value->colorKeys().empty());
    EXPECT_TRUE(empty.value->alphaKeys().empty());
}

TEST(GradientJson, NamesThePointerOfTheBadValue) {
    const std::string COLOR = R"("#RRGGBB" or [r, g, b])";
    json nineColors = json::parse(R"({"colors": []})");
    json nineAlphas = json::parse(R"({"alphas": []})");
    // The times run from 0 to 1 in steps of 0.125, all within range, which leaves the count of
    // nine as the one fault to report.
    for (int i = 0; i < 9; ++i) {
        nineColors["colors"].push_back(json::array({i / 8.0, "#000000"}));
        nineAlphas["alphas"].push_back(json::array({i / 8.0, 1}));
    }
    struct Case {
        // Holds a document instead of text, unlike the curve table, because the two nine-key rows
        // are built in code. The plain "red" row is therefore a JSON text value, not something to
        // parse.
        json value;
        const char* pointer;
        std::string message;
    };
    // Mode names are matched by case, so "blend" is refused. Times and alphas must lie in 0..1,
    // whereas colour channels need only be finite numbers. Where the second key is the bad one,
    // the first is good, which proves that the index in the pointer is counted.
    const std::vector<Case> cases = {
        {"red", "", R"(expected a gradient object with "mode", "colors" and "alphas", got the text "red")"},
        {json::parse(R"({"mode": "blend"})"), "/gradient",
         R"(/gradient/mode: expected "Blend" or "Fixed", got the text "blend")"},
        {json::parse(R"({"mode": 1})"), "", R"(/mode: expected "Blend" or "Fixed", got the number 1)"},
        {json::parse(R"({"colours": []})"), "",
         R"(/colours: unknown member of a gradient (expected "mode", "colors" or "alphas"))"},
        {json::parse(R"({"colors": {}})"), "", "/colors: expected an array of [time, " + COLOR + "], got an object"},
        {nineColors, "", "/colors: expected at most 8 keys, got 9"},
        {nineAlphas, "/g", "/g/alphas: expected at most 8 keys, got 9"},
        {json::parse(R"({"colors": [[0, "#FFFFFF", 1]]})"), "",
         "/colors/0: expected [time, " + COLOR + "], got an array of 3 elements"},
        {json::parse(R"({"colors": [[1.5, "#FFFFFF"]]})"), "",
         "/colors/0/0: expected a number in 0..1, got the number 1.5"},
        {json::parse(R"({"colors": [[0, "#FFF"], [1, "#FF0000"]]})"), "",
         "/colors/0/1: expected " + COLOR + R"(, got the text "#FFF")"},
        {json::parse(R"({"colors": [[0, "#000000"], [1, "#GG0000"]]})"), "",
         "/colors/1/1: expected " + COLOR + R"(, got the text "#GG0000")"},
        {json::parse(R"({"colors": [[0, [1, 0]]]})"), "",
         "/colors/0/1: expected " + COLOR + ", got an array of 2 elements"},
        {json::parse(R"({"colors": [[0, [1, 0, "x"]]]})"), "",
         R"(/colors/0/1/2: expected a finite number, got the text "x")"},
        {json::parse(R"({"colors": [[0, 16711680]]})"), "",
         "/colors/0/1: expected " + COLOR + ", got the number 16711680"},
        {json::parse(R"({"alphas": [0.5]})"), "", "/alphas/0: expected [time, alpha], got the number 0.5"},
        {json::parse(R"({"alphas": [[0, 2]]})"), "", "/alphas/0/1: expected a number in 0..1, got the number 2"},
        {json::parse(R"({"alphas": [[-0.1, 1]]})"), "", "/alphas/0/0: expected a number in 0..1, got the number -0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const auto gradient = ReadValue<Gradient>(c.value, c.pointer);
        EXPECT_FALSE(gradient.value);
        EXPECT_EQ(gradient.messages, std::vector<std::string>{"anim.json: " + c.message});
    }
}

}  // namespace
}  // namespace Engine
