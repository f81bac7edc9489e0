/*
 * Converts curves and gradients between JSON and their runtime types. Small readers each return an
 * optional or fill one field, and report faults to the checker behind the JsonValue, so reading
 * goes on past a bad entry and one pass can report several faults. The two FromJson functions note
 * the error count before reading and drop the result if it has grown, which is why the helpers may
 * leave half-filled keys behind.
 */
#include "platform/reflect/AnimJson.h"

#include <cmath>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

namespace {

std::optional<float> Finite(const JsonValue& v) { return v.Float("a finite number"); }

// The range is checked on the double, before it is narrowed to float.
std::optional<float> Unit(const JsonValue& v) {
    const std::optional<double> d = v.Number(0.0, 1.0, "a number in 0..1");
    return d ? std::optional<float>(static_cast<float>(*d)) : std::nullopt;
}

// JSON has no literal for infinity, so stepped tangents travel as text. Other text, and values of
// other types, are reported and yield nothing.
std::optional<float> Tangent(const JsonValue& v) {
    if (v.IsNumber()) return Finite(v);
    if (v.IsText()) {
        const std::string& s = v.Get().get_ref<const std::string&>();
        if (s == "inf") return INFINITY;
        if (s == "-inf") return -INFINITY;
    }
    v.Expected("a number or \"inf\" / \"-inf\"");
    return std::nullopt;
}

Json TangentJson(float t) {
    if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
    return t;
}

// ---------------------------------------------------------------- curves

constexpr std::string_view CURVE_FORMS = R"("keys", "easeInOut", "linear" or "constant")";
constexpr std::string_view KEY_SHAPE =
    R"([time, value], [time, value, inTangent, outTangent] or {"time", "value", "in", "out"})";

// Member and reader are bound at compile time, which makes each table row a plain function
// pointer. When the read fails, the key keeps the value it had.
template <float Keyframe::*Member, std::optional<float> (*Read)(const JsonValue&)>
void KeyMember(const JsonValue& v, Keyframe& key) {
    if (auto f = Read(v)) key.*Member = *f;
}

// Only "time" and "value" carry a third entry, the name put into the missing-member message of
// KEY_RULES; the tangents may be left out.
constexpr JsonField<Keyframe> KEY_FIELDS[] = {
    {"time", KeyMember<&Keyframe::time, Finite>, "time"},
    {"value", KeyMember<&Keyframe::value, Finite>, "value"},
    {"in", KeyMember<&Keyframe::inTangent, Tangent>},
    {"out", KeyMember<&Keyframe::outTangent, Tangent>},
};
constexpr JsonTableRules KEY_RULES{R"(unknown member of a key (expected "time", "value", "in" or "out"))",
                                   R"(expected a member "{0}" in the key)"};

void ReadKey(const JsonValue& v, Keyframe& key) {
    if (v.Get().is_object()) {
        v.ReadFields(KEY_FIELDS, key, KEY_RULES);
        return;
    }
    // A value that is no array counts as length 0, so it gets the same message as an array of the
    // wrong length.
    const size_t count = v.Get().is_array() ? v.Get().size() : 0;
    if (count != 2 && count != 4) {
        v.Expected(KEY_SHAPE);
        return;
    }
    // The zeros are the flat tangents of a short key: [1, 5] becomes time 1, value 5, and 0 for
    // both tangents.
    float n[4] = {0, 0, 0, 0};
    v.EachItem([&](const JsonValue& item, size_t i) {
        // The first two items must be finite; only items 2 and 3, the tangents, may be "inf" or
        // "-inf".
        if (auto f = i < 2 ? Finite(item) : Tangent(item)) n[i] = *f;
    });
    key = {n[0], n[1], n[2], n[3]};
}

std::optional<AnimationCurve> Keys(const JsonValue& v) {
    if (!v.IsArray("an array of keys")) return std::nullopt;
    // Sized up front so that item i fills key i; an empty array gives a curve without keys. Keys
    // are passed on in listed order, with no sorting here.
    std::vector<Keyframe> keys(v.Get().size());
    v.EachItem([&](const JsonValue& item, size_t i) { ReadKey(item, keys[i]); });
    return AnimationCurve(std::move(keys));
}

// EaseInOut and Linear share one signature, so a single template reads both. The array is
// uninitialised and may be used only after Numbers has succeeded.
template <AnimationCurve (*Make)(float, float, float, float)>
std::optional<AnimationCurve> Segment(const JsonValue& v) {
    float n[4];
    if (!v.Numbers(n, 4, "an array [timeStart, valueStart, timeEnd, valueEnd]", Finite)) return std::nullopt;
    return Make(n[0], n[1], n[2], n[3]);
}

// Both times come before the value here, unlike Segment, where each time is followed by its own
// value.
std::optional<AnimationCurve> Constant(const JsonValue& v) {
    float n[3];
    if (!v.Numbers(n, 3, "an array [timeStart, timeEnd, value]", Finite)) return std::nullopt;
    return AnimationCurve::Constant(n[0], n[1], n[2]);
}

struct CurveForm {
    std::string_view name;
    std::optional<AnimationCurve> (*read)(const JsonValue& value);
};

// A form added here must also be named in CURVE_FORMS, which the error messages quote.
constexpr CurveForm FORMS[] = {
    {"keys", Keys},
    {"easeInOut", Segment<&AnimationCurve::EaseInOut>},
    {"linear", Segment<&AnimationCurve::Linear>},
    {"constant", Constant},
};

// ---------------------------------------------------------------- gradients

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The colour is written only after all six digits have parsed, so a failure leaves it unchanged.
// The length test comes first because the loop reads up to index 6.
bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = HexDigit(s[1 + 2 * i]);
        const int lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        // Two digits make 0..255, scaled to 0..1: "80" is 8 * 16 + 0 = 128, about 0.502.
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], 1.0f);
    return true;
}

constexpr std::string_view COLOR_SHAPE = R"("#RRGGBB" or [r, g, b])";

// Whatever is not text goes to Numbers, so a wrong type is reported with the same shape text.
// Alpha is fixed at 1 because opacity comes from the separate "alphas" list.
void ReadColor(const JsonValue& v, Color& out) {
    if (v.IsText()) {
        if (!ParseHexColor(v.Get().get_ref<const std::string&>(), out)) v.Expected(COLOR_SHAPE);
        return;
    }
    float c[3];
    if (v.Numbers(c, 3, COLOR_SHAPE, Finite)) out = Color(c[0], c[1], c[2], 1.0f);
}

// The list shape shared by "colors" and "alphas": at most MAX_KEYS pairs, each read by readPair.
template <class Key, class ReadPair>
void KeyList(const JsonValue& v, std::string_view pairShape, std::vector<Key>& out, ReadPair readPair) {
    if (!v.IsArray(fmt::format("an array of {0}", pairShape))) return;
    if (v.Get().size() > Gradient::MAX_KEYS) {
        v.Error(fmt::format("expected at most {0} keys, got {1}", Gradient::MAX_KEYS, v.Get().size()));
        return;
    }
    // Replaces the default keys the draft started with, so listed keys never mix with them and an
    // empty list really leaves none.
    out.assign(v.Get().size(), Key{});
    v.EachItem([&](const JsonValue& pair, size_t i) {
        // The size is tested before the pair is indexed; a malformed pair is reported and the
        // remaining ones are still read.
        if (!pair.Get().is_array() || pair.Get().size() != 2) pair.Expected(pairShape);
        else readPair(pair[0], pair[1], out[i]);
    });
}

// Starts from the keys of a default Gradient, so a member left out of the JSON keeps its default
// without extra code.
struct GradientDraft {
    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colors = Gradient().colorKeys();
    std::vector<GradientAlphaKey> alphas = Gradient().alphaKeys();
};

void ReadMode(const JsonValue& v, GradientDraft& g) {
    // A null text stands for any non-text value, which then falls through to the same message as
    // an unknown mode.
    const std::string* text = v.IsText() ? &v.Get().get_ref<const std::string&>() : nullptr;
    if (text && *text == "Blend") g.mode = GradientMode::Blend;
    else if (text && *text == "Fixed") g.mode = GradientMode::Fixed;
    else v.Expected(R"("Blend" or "Fixed")");
}

void ReadColors(const JsonValue& v, GradientDraft& g) {
    KeyList(v, R"([time, "#RRGGBB" or [r, g, b]])", g.colors,
            [](const JsonValue& time, const JsonValue& color, GradientColorKey& key) {
                if (auto t = Unit(time)) key.time = *t;
                ReadColor(color, key.color);
            });
}

void ReadAlphas(const JsonValue& v, GradientDraft& g) {
    KeyList(v, "[time, alpha]", g.alphas, [](const JsonValue& time, const JsonValue& alpha, GradientAlphaKey& key) {
        if (auto t = Unit(time)) key.time = *t;
        if (auto a = Unit(alpha)) key.alpha = *a;
    });
}

constexpr JsonField<GradientDraft> GRADIENT_FIELDS[] = {
    {"mode", ReadMode}, {"colors", ReadColors}, {"alphas", ReadAlphas}};
constexpr JsonTableRules GRADIENT_RULES{R"(unknown member of a gradient (expected "mode", "colors" or "alphas"))"};

}  // namespace

std::optional<AnimationCurve> CurveFromJson(const JsonValue& value) {
    if (!value.IsObject(fmt::format("a curve object with one of {0}", CURVE_FORMS))) return std::nullopt;
    JsonChecker& checker = value.Checker();
    // The checker may already hold errors from values read earlier, so only growth of the count
    // tells whether this curve failed.
    const size_t before = checker.ErrorCount();
    std::optional<AnimationCurve> curve;
    std::string_view formName;
    value.EachMember([&](const JsonValue& member, const std::string& name) {
        const CurveForm* form = nullptr;
        for (const CurveForm& f : FORMS)
            if (name == f.name) form = &f;
        if (!form) {
            member.Error(fmt::format("unknown member of a curve (expected one of {0})", CURVE_FORMS));
        } else if (!formName.empty()) {
            member.Error(fmt::format("a curve has only one of {0}, but \"{1}\" is there too", CURVE_FORMS, formName));
        } else {
            // The name is recorded before the read and whatever its outcome, so a second form is
            // still reported when the first one is faulty.
            formName = form->name;
            curve = form->read(member);
        }
    });
    // An empty object never runs the member callback, so without this check it would give no curve
    // and no error.
    if (value.Get().empty())
        value.Error(fmt::format("expected one of {0} in the curve, got an empty object", CURVE_FORMS));
    if (checker.ErrorCount() != before) return std::nullopt;
    return curve;
}

// A curve holds only keys, so one read from "linear" or "constant" is written as "keys" too.
Json ToJson(const AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Keyframe& k : curve.keys())
        keys.push_back(Json::array({k.time, k.value, TangentJson(k.inTangent), TangentJson(k.outTangent)}));
    return Json{{"keys", std::move(keys)}};
}

std::optional<Gradient> GradientFromJson(const JsonValue& value) {
    if (!value.IsObject(R"(a gradient object with "mode", "colors" and "alphas")")) return std::nullopt;
    JsonChecker& checker = value.Checker();
    const size_t before = checker.ErrorCount();
    GradientDraft g;
    value.ReadFields(GRADIENT_FIELDS, g, GRADIENT_RULES);
    // Some lists may have been filled by now; a single fault in any of them discards the whole
    // draft.
    if (checker.ErrorCount() != before) return std::nullopt;
    return Gradient(std::move(g.colors), std::move(g.alphas), g.mode);
}

// The alpha of a colour key is not written, matching ReadColor, which sets it to 1.
Json ToJson(const Gradient& gradient) {
    Json colors = Json::array();
    for (const GradientColorKey& k : gradient.colorKeys())
        colors.push_back(Json::array({k.time, Json::array({k.color.r, k.color.g, k.color.b})}));
    Json alphas = Json::array();
    for (const GradientAlphaKey& k : gradient.alphaKeys()) alphas.push_back(Json::array({k.time, k.alpha}));
    // Members in name order, the order content files give them.
    return Json{{"alphas", std::move(alphas)},
                {"colors", std::move(colors)},
                {"mode", gradient.mode() == GradientMode::Fixed ? "Fixed" : "Blend"}};
}

}  // namespace Engine
