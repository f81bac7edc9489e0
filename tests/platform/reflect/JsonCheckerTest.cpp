// The checked reader on its own: places, tables and the one message shape.
#include <gtest/gtest.h>

#include "platform/reflect/JsonChecker.h"

using namespace Engine;

namespace {

// A small enum for the name lookup; its values are reached from JSON by the names in the table
// below, not by number.
enum class Colour { Red, Green };
// The order here is the order in which messages list the choices, as in "expected red or green".
constexpr JsonName<Colour> COLOURS[] = {{"red", Colour::Red}, {"green", Colour::Green}};

// The initial values are what a lamp keeps for members the text leaves out, so count is 1 when it
// is not given.
struct Lamp {
    std::string name;
    double watts = 0;
    int count = 1;
    Colour colour = Colour::Red;
    float position[3] = {0, 0, 0};
};

// Each entry pairs a member name with the function that stores it. The fourth part, a description,
// marks the member as required: without "name" the reader reports it missing and quotes the
// description, while a lamp without "watts" is accepted. Messages about unknown members list the
// names in this order.
constexpr JsonField<Lamp> LAMP[] = {
    {"name",
     [](const JsonValue& v, Lamp& l) {
         // The reading call reports the fault itself and gives nothing back, so the setter has
         // just to leave the field alone.
         if (auto t = v.Text()) l.name = *t;
     },
     "what the lamp is called"},
    {"watts",
     [](const JsonValue& v, Lamp& l) {
         // The lower bound is excluded: 0 watts is reported as not being "a power above 0".
         if (auto w = v.Above(0, 1e6, "a power above 0")) l.watts = *w;
     }},
    {"count",
     [](const JsonValue& v, Lamp& l) {
         // Whole looks at the value, not at how it is written: 2.0 is taken as 2 and 1.5 is
         // refused. The range 1 to 9 makes the cast to int lossless.
         if (auto c = v.Whole(1, 9, "a count from 1 to 9")) l.count = static_cast<int>(*c);
     }},
    {"colour",
     [](const JsonValue& v, Lamp& l) {
         if (auto c = v.Name("colour", COLOURS)) l.colour = *c;
     }},
    {"position", [](const JsonValue& v,
                    Lamp& l) { v.Numbers(l.position, 3, "[x, y, z]", [](const JsonValue& n) { return n.Float(); }); }},
    {"comment", JsonAnything<Lamp>},
};

// What one call of Read gives: the last lamp read without a fault, if there was one, and the
// messages as text.
struct Result {
    std::optional<Lamp> lamp;
    std::vector<std::string> messages;
};

// Reads a list of lamps under "/lamps"; a lamp with a fault is left out.
Result Read(std::string_view text, size_t limit = 0) {
    ContentDiagnostics diagnostics;
    JsonChecker checker("lamps.json", diagnostics);
    // The default of 0 does not cut the list short, as the rows expecting two messages show.
    checker.SetMessageLimit(limit);
    Result result;
    // When the text is malformed, Parse has already reported it and there is nothing to walk, so
    // the result carries the message and no lamp.
    if (auto json = checker.Parse(text)) {
        const JsonValue root(checker, *json);
        if (auto lamps = root.Find("lamps"); lamps && lamps->IsArray("a list of lamps")) {
            lamps->EachItem([&](const JsonValue& item, size_t) {
                Lamp lamp;
                // The setters return nothing, so a fault inside a field shows up as a higher error
                // count. Taking the count before each lamp keeps the errors of earlier lamps from
                // counting against this one.
                const size_t before = checker.ErrorCount();
                if (item.ReadFields(LAMP, lamp) && checker.ErrorCount() == before) result.lamp = lamp;
            });
        }
    }
    for (const Diagnostic& d : diagnostics.All()) result.messages.push_back(d.ToString());
    return result;
}

}  // namespace

TEST(JsonChecker, ReadsATableAndReportsEachFaultAtItsPlaceInOneShape) {
    const Result good =
        Read(R"({"lamps": [{"name": "desk", "watts": 40, "count": 2.0, "colour": "green", "position": [1, 2, 3],
                                            "comment": {"any": "thing"}}]})");
    ASSERT_TRUE(good.lamp) << ::testing::PrintToString(good.messages);
    EXPECT_EQ(good.lamp->name, "desk");
    EXPECT_EQ(good.lamp->count, 2);
    EXPECT_EQ(good.lamp->colour, Colour::Green);
    EXPECT_EQ(good.lamp->position[2], 3.0f);

    struct Case {
        const char* text;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"{\"lamps\": [\n  {\"name\": \"a\",, }]}",
         {"lamps.json:2:16: malformed JSON: syntax error while parsing object key - unexpected ','; expected string "
          "literal"}},
        {R"({"lamps": 3})", {"lamps.json: /lamps: expected a list of lamps, got the number 3"}},
        {R"({"lamps": [7]})", {"lamps.json: /lamps/0: expected an object, got the number 7"}},
        {R"({"lamps": [{"watts": 0}]})",
         {"lamps.json: /lamps/0: missing \"name\" (what the lamp is called)",
          "lamps.json: /lamps/0/watts: expected a power above 0, got the number 0"}},
        {R"({"lamps": [{"name": "a", "wats": 3, "a/b~": 1}]})",
         {"lamps.json: /lamps/0/wats: unknown member \"wats\"; expected name, watts, count, colour, position or "
          "comment",
          "lamps.json: /lamps/0/a~1b~0: unknown member \"a/b~\"; expected name, watts, count, colour, position or "
          "comment"}},
        {R"({"lamps": [{"name": "a", "count": 1.5, "colour": "blue"}]})",
         {"lamps.json: /lamps/0/count: expected a count from 1 to 9, got the number 1.5",
          "lamps.json: /lamps/0/colour: unknown colour \"blue\"; expected red or green"}},
        {R"({"lamps": [{"name": "a", "colour": 1, "position": [1, "x", 1e39]}]})",
         {"lamps.json: /lamps/0/colour: expected colour (red or green), got the number 1",
          "lamps.json: /lamps/0/position/1: expected a number within the float range, got the text \"x\"",
          "lamps.json: /lamps/0/position/2: expected a number within the float range, got the number 1e+39"}},
        {R"({"lamps": [{"name": 2}]})", {"lamps.json: /lamps/0/name: expected a text, got the number 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = Read(c.text);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_FALSE(r.lamp) << "a lamp with a fault is not read";
    }
}

TEST(JsonChecker, AFileWithManyFaultsStopsTalkingAtItsLimitButStillCountsThem) {
    ContentDiagnostics diagnostics;
    JsonChecker checker("many.json", diagnostics);
    // With four faults and a limit of 2, two messages are kept, followed by one notice that the
    // rest are not shown. The notice is not an error of its own, so the count below is 4, not 5.
    checker.SetMessageLimit(2);
    const Json json = Json::parse(R"([1, 2, 3, 4])");
    const JsonValue root(checker, json);
    // The returned text is ignored; the call is made for the error it reports on a number.
    root.EachItem([](const JsonValue& item, size_t) { item.Text(); });
    std::vector<std::string> got;
    for (const Diagnostic& d : diagnostics.All()) got.push_back(d.ToString());
    EXPECT_EQ(got, (std::vector<std::string>{"many.json: /0: expected a text, got the number 1",
                                             "many.json: /1: expected a text, got the number 2",
                                             "many.json: further errors not shown"}));
    EXPECT_EQ(checker.ErrorCount(), 4u);
}

TEST(JsonChecker, AValueInsideAFileKeepsThePointerItIsGiven) {
    ContentDiagnostics diagnostics;
    JsonChecker checker("scenes/S.scene.json", diagnostics);
    const Json json = Json::parse(R"({"keys": [[0, true]]})");
    const std::string at = "/objects/0/components/1/curve";
    const JsonValue curve(checker, json, at);
    // Going down by member name or by index adds one step to the pointer: "/keys" here, then "/0"
    // for the key and "/1" for its value.
    const JsonValue keys = curve / "keys";
    const JsonValue key = keys[0];
    key[1].Number();
    ASSERT_EQ(diagnostics.All().size(), 1u);
    // The place and the words are kept in separate fields, so the message itself does not repeat
    // the pointer.
    EXPECT_EQ(diagnostics.All()[0].pointer, "/objects/0/components/1/curve/keys/0/1");
    EXPECT_EQ(diagnostics.All()[0].message, "expected a number, got true");
}
