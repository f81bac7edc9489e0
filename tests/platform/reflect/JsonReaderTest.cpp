// Reading, writing and copying records through their Visit, without files or a world.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/Registry.h"

using namespace Engine;

namespace ReflectTest {

// Angry and Furious share the value 3, which tests two names for one value, and the gaps leave
// numbers such as 5 that belong to no name.
enum class Mood { Calm = 0, Angry = 3, Furious = 3, Sleepy = 7 };
// A signed one-byte base with a negative value, so reading and writing by number must keep the
// sign.
enum class Side : int8_t { Left = -1, Right = 1 };

// Has no registration below: a record held by value is read in place through its Visit and needs
// no "type" name to be found by.
struct Inner {
    int count = 0;
    std::string label;
    // Hands the visitor a name and a reference for each field. Reading, writing and copying all go
    // through this one function, so a field left out here is neither loaded, saved nor cloned.
    template <class V>
    void Visit(V& v) {
        v("count", count);
        v("label", label);
    }
};

struct ProbeShape {
    // Lets a unique_ptr to the base delete a derived shape properly, and makes the dynamic_cast
    // checks in the tests possible.
    virtual ~ProbeShape() = default;
    float size = 1;
    // A template cannot be virtual, so calling Visit through a base reference would reach the base
    // fields alone. The real type has to be known first, which is why a derived shape carries
    // "type" in JSON.
    template <class V>
    void Visit(V& v) {
        v("size", size);
    }
};
struct ProbeCircle : ProbeShape {
    float radius = 0;
    template <class V>
    void Visit(V& v) {
        // Visiting the base first puts its "size" ahead of "radius" in the written object.
        ProbeShape::Visit(v);
        v("radius", radius);
    }
};
struct ProbeSquare : ProbeShape {
    Inner corner;
    template <class V>
    void Visit(V& v) {
        ProbeShape::Visit(v);
        v("corner", corner);
    }
};
// Registered like the shapes but not derived from ProbeShape, so that naming it as the type of a
// shape can be refused.
struct ProbeUnrelated {
    virtual ~ProbeUnrelated() = default;
    int x = 0;
    template <class V>
    void Visit(V& v) {
        v("x", x);
    }
};
// A shape that is not at the start of its object.
struct ProbeLabelledShape : ProbeUnrelated, ProbeShape {
    template <class V>
    void Visit(V& v) {
        // Visits both bases by name, because an unqualified Visit would be found in each of them
        // and be ambiguous.
        ProbeUnrelated::Visit(v);
        ProbeShape::Visit(v);
    }
};

// One record with a member for each kind of field the tests cover. A new kind needs its member,
// its line in Visit and its entry in FULL, or the full round trip will not exercise it.
struct Everything {
    bool flag = false;
    int8_t small = 0;
    int count = 0;
    uint16_t port = 0;
    int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string text;
    Mood mood = Mood::Calm;
    Side side = Side::Left;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion rotation;
    Color tint;
    Color32 bytes;
    AnimationCurve curve;
    Gradient gradient;
    std::vector<int> numbers;
    std::vector<bool> bits;
    std::array<float, 2> pair{};
    std::map<std::string, float> weights;
    std::map<Mood, std::string> moods;
    Inner inner;
    std::vector<Inner> inners;
    // Starts as null; the failing cases check that it stays null when the named type is unknown or
    // is no shape.
    std::unique_ptr<ProbeShape> shape;
    // A list entry may itself be null, and the copies made by the cloner must not share these
    // pointers with the source.
    std::vector<std::shared_ptr<ProbeShape>> shapes;

    // The order of these calls is the order of members in the written JSON, with "flag" first and
    // "shapes" last.
    template <class V>
    void Visit(V& v) {
        v("flag", flag);
        v("small", small);
        v("count", count);
        v("port", port);
        v("big", big);
        v("speed", speed);
        v("precise", precise);
        v("text", text);
        v("mood", mood);
        v("side", side);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("rotation", rotation);
        v("tint", tint);
        v("bytes", bytes);
        v("curve", curve);
        v("gradient", gradient);
        v("numbers", numbers);
        v("bits", bits);
        v("pair", pair);
        v("weights", weights);
        v("moods", moods);
        v("inner", inner);
        v("inners", inners);
        v("shape", shape);
        v("shapes", shapes);
    }
};

// For a value with two names the one listed first is written, so 3 is saved as "Angry" although
// "Furious" is read too.
VELMORA_ENUM(Mood, (Calm, Angry, Furious, Sleepy));
// Gives names and values as pairs, so a name need not exist in the enum: "Droite" reads as Right,
// and Right is still written as "Right".
VELMORA_ENUM_ENTRIES(Side, {"Left", -1}, {"Right", 1}, {"Droite", 1});
VELMORA_RECORD(ProbeShape);
VELMORA_RECORD(ProbeCircle);
VELMORA_RECORD(ProbeSquare);
VELMORA_RECORD(ProbeUnrelated);
VELMORA_RECORD(ProbeLabelledShape);

}  // namespace ReflectTest

using namespace ReflectTest;

namespace {

// Bundles the messages with the context that points at them. The context holds the address of this
// object's own list, so a copy would go on reporting into the original.
struct Read {
    ContentDiagnostics diagnostics;
    ReadContext context;
    Read() {
        context.file = "test.json";
        context.diagnostics = &diagnostics;
    }
    // May be called more than once on the same object: fields absent from the text keep their
    // values and messages add up. The text must be well-formed JSON, since Json::parse throws
    // otherwise.
    template <class T>
    void Into(const char* text, T& out) {
        JsonReader reader(context);
        reader.ReadObject(Json::parse(text), out);
    }
};

// The canonical form: what the writer gives, and what reads back to the same values.
const char* FULL = R"({
  "flag": true, "small": -128, "count": 2147483647, "port": 65535, "big": -9007199254740993,
  "speed": 0.1, "precise": 0.1, "text": "héllo \"you\"", "mood": "Angry", "side": "Right",
  "v2": [1.0, 2.0], "v3": [1.0, 2.0, 3.0], "v4": [1.0, 2.0, 3.0, 4.0],
  "rotation": [0.0, 0.70710677, 0.0, 0.70710677],
  "tint": [1.0, 0.5, 0.25, 1.0], "bytes": [255, 128, 0, 255],
  "curve": {"keys": [[0.0, 0.0, 0.0, 0.0], [1.0, 2.0, 0.0, 0.0]]},
  "gradient": {"alphas": [[0.0, 1.0]], "colors": [[0.0, [1.0, 0.0, 0.0]]], "mode": "Fixed"},
  "numbers": [3, 1, 2], "bits": [true, false, true], "pair": [0.5, -0.5],
  "weights": {"alpha": 2.0, "zeta": 1.0},
  "moods": {"Calm": "fine", "Sleepy": "tired"},
  "inner": {"count": 4, "label": "in"},
  "inners": [{"count": 1, "label": "a"}, {"count": 2, "label": "b"}],
  "shape": {"type": "ProbeSquare", "size": 2.0, "corner": {"count": 9, "label": "c"}},
  "shapes": [{"type": "ProbeCircle", "size": 1.0, "radius": 3.0}, null, {"type": "ProbeShape", "size": 5.0}]
})";

}  // namespace

TEST(JsonReader, ReadsEveryFieldKindAndWritesItBackInTheSameForm) {
    Read r;
    Everything e;
    r.Into(FULL, e);
    // The streamed part is evaluated just when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(r.diagnostics.Empty()) << r.diagnostics.All().front().ToString();

    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.small, -128);
    EXPECT_EQ(e.count, 2147483647);
    EXPECT_EQ(e.port, 65535);
    // This is -(2^53 + 1), which a double cannot hold exactly; it would come back as
    // -9007199254740992 if whole numbers were read by way of floating point.
    EXPECT_EQ(e.big, -9007199254740993LL);
    EXPECT_EQ(e.speed, 0.1f);
    EXPECT_EQ(e.precise, 0.1);
    EXPECT_EQ(e.text, "héllo \"you\"");
    EXPECT_EQ(e.mood, Mood::Angry);
    EXPECT_EQ(e.side, Side::Right);
    EXPECT_EQ(e.v3.z, 3.0f);
    EXPECT_EQ(e.v4.w, 4.0f);
    EXPECT_NEAR(e.rotation.y, 0.70710677f, 1e-7);
    EXPECT_EQ(e.tint.g, 0.5f);
    EXPECT_EQ(e.bytes, Color32(255, 128, 0, 255));
    EXPECT_EQ(e.curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(e.gradient.mode(), GradientMode::Fixed);
    EXPECT_EQ(e.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(e.bits, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(e.pair[1], -0.5f);
    EXPECT_EQ(e.weights.at("alpha"), 2.0f);
    EXPECT_EQ(e.moods.at(Mood::Sleepy), "tired");
    EXPECT_EQ(e.inner.count, 4);
    ASSERT_EQ(e.inners.size(), 2u);
    EXPECT_EQ(e.inners[1].label, "b");
    // The cast tells whether "type" really created the derived class; a plain ProbeShape could
    // hold the size but not the corner.
    auto* square = dynamic_cast<ProbeSquare*>(e.shape.get());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->size, 2.0f);
    EXPECT_EQ(square->corner.count, 9);
    ASSERT_EQ(e.shapes.size(), 3u);
    ASSERT_NE(dynamic_cast<ProbeCircle*>(e.shapes[0].get()), nullptr);
    EXPECT_EQ(static_cast<ProbeCircle*>(e.shapes[0].get())->radius, 3.0f);
    // A null in the list keeps its slot, so the entries after it keep their indexes.
    EXPECT_EQ(e.shapes[1], nullptr);
    EXPECT_EQ(e.shapes[2]->size, 5.0f);

    JsonWriter writer;
    Json written = writer.Write(e);
    EXPECT_EQ(written, Json::parse(FULL)) << written.dump(2);
    // Members come in the order of Visit.
    EXPECT_EQ(written.begin().key(), "flag");
    EXPECT_EQ((--written.end()).key(), "shapes");
}

TEST(JsonReader, EnumsReadByAnyNameOrByValueAndWriteTheirFirstName) {
    Read r;
    Everything e;
    r.Into(R"({"mood": "Furious", "side": "Droite"})", e);
    EXPECT_EQ(e.mood, Mood::Angry);
    EXPECT_EQ(e.side, Side::Right);
    // The same reader also takes the numbers themselves, and this second read goes over the values
    // set by the first.
    r.Into(R"({"mood": 7, "side": -1})", e);
    EXPECT_EQ(e.mood, Mood::Sleepy);
    EXPECT_EQ(e.side, Side::Left);
    EXPECT_TRUE(r.diagnostics.Empty());
    // Furious and Angry are the same value, so the writer cannot know which name was meant and
    // uses the first.
    e.mood = Mood::Furious;
    e.side = Side::Right;
    JsonWriter writer;
    Json j = writer.Write(e);
    EXPECT_EQ(j["mood"], "Angry");
    EXPECT_EQ(j["side"], "Right");
}

TEST(JsonReader, EachBadValueIsOneMessageWithItsPointerAndTheFieldKeepsItsValue) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;  // part of the message
        // Set for unknown fields, which are ignored with a warning; a known field with a bad value
        // is an error.
        bool warning = false;
    };
    // The limits come from the C++ type of the field: 200 is beyond the 127 of int8_t, -1 is below
    // uint16_t, and 1e39 exceeds the largest float of about 3.4e38. A member called "a~b/c"
    // appears in the pointer as "/a~0b~1c", with "~" written ~0 and "/" written ~1.
    const Case cases[] = {
        {R"({"flag": 1})", "/flag", "expected true or false, got the number 1"},
        {R"({"count": "many"})", "/count",
         "expected a whole number from -2147483648 to 2147483647, got the text \"many\""},
        {R"({"small": 200})", "/small", "expected a whole number from -128 to 127, got the number 200"},
        {R"({"port": -1})", "/port", "expected a whole number from 0 to 65535"},
        {R"({"count": 2.5})", "/count", "got the number 2.5"},
        {R"({"speed": 1e39})", "/speed", "expected a number within the float range"},
        {R"({"text": null})", "/text", "expected a text, got null"},
        {R"({"mood": "Happy"})", "/mood", "expected one of Calm, Angry, Furious, Sleepy, got the text \"Happy\""},
        {R"({"mood": 5})", "/mood", "expected a value of Mood (Calm, Angry, Furious, Sleepy), got the number 5"},
        {R"({"v3": [1, 2]})", "/v3", "expected [x, y, z], got an array of 2 elements"},
        {R"({"v3": [1, "2", 3]})", "/v3/1", "expected a number within the float range, got the text \"2\""},
        {R"({"rotation": [0, 0, 0, 0]})", "/rotation", "got the zero quaternion"},
        {R"({"rotation": {"euler": [0, 90]}})", "/rotation/euler", "expected [x, y, z] in degrees"},
        {R"({"tint": "#12345"})", "/tint", "expected [r, g, b], [r, g, b, a], \"#RRGGBB\" or \"#RRGGBBAA\""},
        {R"({"bytes": [0, 0, 256]})", "/bytes/2", "expected a whole number from 0 to 255"},
        {R"({"curve": {"keys": [[0, "x"]]}})", "/curve/keys/0/1", "expected"},
        {R"({"numbers": [1, true, 3]})", "/numbers/1", "expected a whole number"},
        {R"({"pair": [1]})", "/pair", "expected a list of 2 values"},
        {R"({"weights": []})", "/weights", "expected an object of keys and values, got an array of 0 elements"},
        {R"({"moods": {"Grumpy": "x"}})", "/moods/Grumpy", "expected one of Calm, Angry, Furious, Sleepy"},
        {R"({"inner": {"count": 1, "lable": "x"}})", "/inner/lable", "unknown field of ReflectTest::Inner (ignored)",
         true},
        {R"({"inners": [{"count": 1}, 5]})", "/inners/1", "expected an object, got the number 5"},
        {R"({"shape": {"type": "Triangle"}})", "/shape/type", "unknown type 'Triangle'"},
        {R"({"shape": {"type": "ProbeUnrelated"}})", "/shape/type", "'ProbeUnrelated' is not a kind of ProbeShape"},
        {R"({"shape": {"type": 3}})", "/shape/type", "expected a type name, got the number 3"},
        {R"({"shape": [1]})", "/shape", "expected an object (with \"type\" for a derived type) or null"},
        {R"({"a~b/c": 1})", "/a~0b~1c", "unknown field of ReflectTest::Everything (ignored)", true},
    };
    for (const Case& c : cases) {
        Read r;
        Everything e;
        // Values that differ from the defaults 0 and false, so a reader that reset a field on a
        // bad value would be caught.
        e.count = 7;
        e.flag = true;
        r.Into(c.json, e);
        // Stops the test here when there is no message, because the next line takes the first one.
        ASSERT_EQ(r.diagnostics.All().size(), 1u) << c.json;
        const Diagnostic& d = r.diagnostics.All().front();
        EXPECT_EQ(d.severity, c.warning ? DiagnosticSeverity::Warning : DiagnosticSeverity::Error) << c.json;
        EXPECT_EQ(d.file, "test.json");
        EXPECT_EQ(d.pointer, c.pointer) << c.json;
        EXPECT_NE(d.message.find(c.message), std::string::npos) << c.json << " -> " << d.message;
        EXPECT_EQ(e.count, 7) << c.json;
        EXPECT_TRUE(e.flag) << c.json;
        // Holds for the rows with a bad "type" too: a refused type must not leave a half-made
        // object behind.
        EXPECT_EQ(e.shape, nullptr) << c.json;
    }
}

TEST(JsonReader, ABadElementOfAListOfNumbersIsLeftOutNotReadAsZero) {
    Read r;
    Everything e;
    // Three of the seven elements are bad: 2.5 and "x" among the numbers, and 0 among the
    // booleans. The rest close up in their order, so an index in the result may differ from the
    // index in the file.
    r.Into(R"({"numbers": [4, 2.5, "x", -7], "bits": [true, 0, false]})", e);
    EXPECT_EQ(e.numbers, (std::vector<int>{4, -7}));
    EXPECT_EQ(e.bits, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.diagnostics.ErrorCount(), 3u);
    EXPECT_TRUE(r.diagnostics.Contains("expected a whole number"));
}

TEST(Cloner, CopiesRecordsDeeplyWithFreshPolymorphicValues) {
    Read r;
    Everything a;
    r.Into(FULL, a);
    Everything b;
    // The target comes first and the source second.
    CopyFields(b, a);
    JsonWriter writer;
    // Equal JSON shows that the values match but not that the objects are separate, which the
    // pointer checks below add.
    EXPECT_EQ(writer.Write(b), writer.Write(a));
    ASSERT_NE(b.shape, nullptr);
    EXPECT_NE(b.shape.get(), a.shape.get());
    EXPECT_NE(dynamic_cast<ProbeSquare*>(b.shape.get()), nullptr);
    // The source holds a shared_ptr here, yet the copy gets an object of its own instead of a
    // second owner of the same one.
    EXPECT_NE(b.shapes[0].get(), a.shapes[0].get());
    // A change in the copy must not reach the original, whose corner still counts 9.
    static_cast<ProbeSquare*>(b.shape.get())->corner.count = 1;
    EXPECT_EQ(static_cast<ProbeSquare*>(a.shape.get())->corner.count, 9);
}

// The place of a base within a type is found once and reused: the second cast must land on the
// same base, and a type that is no kind of the base stays refused.
TEST(TypeRegistry, UpcastsFindABaseAtItsPlaceEveryTime) {
    const TypeInfo* labelled = TypeRegistry::Instance().Find("ProbeLabelledShape");
    const TypeInfo* unrelated = TypeRegistry::Instance().Find("ProbeUnrelated");
    ASSERT_TRUE(labelled && unrelated);
    for (int i = 0; i < 2; ++i) {
        // create gives an untyped pointer to the start of the whole object; the same address has
        // to go back to destroy, not the adjusted base pointer.
        void* raw = labelled->create();
        ProbeShape* shape = UpcastTo<ProbeShape>(*labelled, raw);
        // The expected address goes through the full type first. Casting the raw pointer straight
        // to ProbeShape would skip the offset of that base and point into ProbeUnrelated.
        EXPECT_EQ(shape, static_cast<ProbeShape*>(static_cast<ProbeLabelledShape*>(raw)));
        EXPECT_NE(static_cast<void*>(shape), raw) << "the fixture's base should not start the object";
        labelled->destroy(raw);
        void* other = unrelated->create();
        // A type without that base gives null, not the unadjusted address, so a caller can tell a
        // refusal from a result.
        EXPECT_EQ(UpcastTo<ProbeShape>(*unrelated, other), nullptr);
        unrelated->destroy(other);
    }
}

TEST(TypeRegistry, NamesAreUnqualifiedAndClashesAreKeptAsProblems) {
    const TypeInfo* circle = TypeRegistry::Instance().Find("ProbeCircle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->cppName, "ProbeCircle");
    EXPECT_EQ(circle->kind, TypeKind::Record);
    // Spaces around the "::" are dropped along with the namespaces, leaving just the last name.
    EXPECT_EQ(UnqualifiedName("Velmora :: Interactivity::Drum"), "Drum");
    EXPECT_EQ(TypeRegistry::Instance().Find<ProbeCircle>(), circle);
    // The registry is shared by the whole test program, so the test measures the growth of the
    // problem list instead of expecting it to start empty.
    const size_t before = TypeRegistry::Instance().Problems().size();
    // Registers a second type under a name already taken. The clash becomes a recorded problem,
    // and that entry remains in the registry after this test.
    Reflect::RegisterRecord<Inner>("ProbeCircle", "ReflectTest::Inner");
    ASSERT_EQ(TypeRegistry::Instance().Problems().size(), before + 1);
    EXPECT_NE(TypeRegistry::Instance().Problems().back().find("'ProbeCircle' is registered for both"),
              std::string::npos);
    // The first registration keeps the name: looking it up still gives the circle's entry, at the
    // same address as before.
    EXPECT_EQ(TypeRegistry::Instance().Find("ProbeCircle"), circle);
}
