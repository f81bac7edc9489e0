// Reading and writing of curves and gradients in their content format (see AnimationCurve.h and
// Gradient.h). Readers stop at the first bad value and name its JSON pointer.

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Gradient.h"

namespace Engine {

namespace {

using nlohmann::json;

// A pointer to a member, with '~' and '/' escaped as JSON pointers require.
std::string Member(const std::string& pointer, std::string_view name) {
    std::string out = pointer + "/";
    for (char c : name) {
        // The tilde needs its own escape because it introduces the others: a name containing "~1"
        // would otherwise read back as a slash. One pass over the original characters keeps the
        // inserted tildes from being escaped again, so "a/b~" becomes "a~1b~0".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string Element(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// The JSON pointer to the whole document is the empty string, which would leave a message
// beginning with a bare colon.
std::string Shown(const std::string& pointer) { return pointer.empty() ? std::string("(root)") : pointer; }

// What a value is, for "got ..." in messages.
std::string Describe(const json& value) {
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::object: return "an object";
    case json::value_t::array: return fmt::format("an array of {0} elements", value.size());
    case json::value_t::string: {
        const auto& s = value.get_ref<const std::string&>();
        constexpr std::size_t SHOWN_CHARS = 40;
        // A text of 41 chars is cut to its first 40 with dots after it; one of exactly 40 is
        // quoted whole.
        return s.size() > SHOWN_CHARS ? fmt::format("the text \"{0}...\"", s.substr(0, SHOWN_CHARS))
                                      : fmt::format("the text \"{0}\"", s);
    }
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "the number " + value.dump();
    default: return "an unsupported value";
    }
}

// Collects the first error; every reader below returns false once it has set one.
class Reader {
public:
    explicit Reader(std::string* error) : error_(error) {}

    // The result is false in every case, so a reader can report and refuse in one return
    // statement. A null error pointer drops the text but not the refusal.
    bool Fail(const std::string& pointer, const std::string& text) {
        if (error_) *error_ = Shown(pointer) + ": " + text;
        return false;
    }
    bool Expected(const std::string& pointer, std::string_view what, const json& got) {
        return Fail(pointer, fmt::format("expected {0}, got {1}", what, Describe(got)));
    }

    bool Finite(const json& v, const std::string& pointer, float& out) {
        if (v.is_number()) {
            const double d = v.get<double>();
            // The range is tested while the value is still a double: 1e39 is finite there but lies
            // beyond FLT_MAX, about 3.4e38, and is refused instead of being narrowed. On refusal
            // out keeps what it held.
            if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) {
                out = static_cast<float>(d);
                return true;
            }
        }
        return Expected(pointer, "a finite number", v);
    }

    bool Unit(const json& v, const std::string& pointer, float& out) {
        if (v.is_number()) {
            const double d = v.get<double>();
            // Both ends are accepted, and a NaN fails the comparisons and is refused with the
            // values outside the range.
            if (d >= 0.0 && d <= 1.0) {
                out = static_cast<float>(d);
                return true;
            }
        }
        return Expected(pointer, "a number in 0..1", v);
    }

    bool Tangent(const json& v, const std::string& pointer, float& out) {
        // JSON numbers cannot express infinity, so infinite tangents travel as the two texts that
        // TangentJson writes. Any other text drops through to the error at the end.
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            if (s == "inf") {
                out = INFINITY;
                return true;
            }
            if (s == "-inf") {
                out = -INFINITY;
                return true;
            }
        } else if (v.is_number()) {
            return Finite(v, pointer, out);
        }
        return Expected(pointer, "a number or \"inf\" / \"-inf\"", v);
    }

    // An array of exactly `count` finite numbers.
    bool Numbers(const json& v, const std::string& pointer, std::size_t count, std::string_view shape, float* out) {
        // The size is checked before anything is read because out has room for count floats only.
        // A bad element further on leaves the earlier ones already written, so callers must not
        // use out after a false.
        if (!v.is_array() || v.size() != count) return Expected(pointer, shape, v);
        for (std::size_t i = 0; i < count; ++i)
            if (!Finite(v[i], Element(pointer, i), out[i])) return false;
        return true;
    }

private:
    std::string* error_;
};

// ---- curves ----

constexpr std::string_view CURVE_FORMS = R"("keys", "easeInOut", "linear" or "constant")";
constexpr std::string_view KEY_SHAPE =
    R"([time, value], [time, value, inTangent, outTangent] or {"time", "value", "in", "out"})";

// Fills a key that the caller has default-constructed, so tangents that are not given keep
// Keyframe's defaults. A failure can leave the key half filled; CurveFromJson then drops the whole
// list.
bool ReadKey(Reader& r, const json& v, const std::string& pointer, Keyframe& key) {
    if (v.is_array()) {
        if (v.size() != 2 && v.size() != 4) return r.Expected(pointer, KEY_SHAPE, v);
        if (!r.Finite(v[0], Element(pointer, 0), key.time) || !r.Finite(v[1], Element(pointer, 1), key.value))
            return false;
        if (v.size() == 4)
            return r.Tangent(v[2], Element(pointer, 2), key.inTangent) &&
                   r.Tangent(v[3], Element(pointer, 3), key.outTangent);
        return true;
    }
    if (!v.is_object()) return r.Expected(pointer, KEY_SHAPE, v);
    // The members may come in any order. An unknown name is an error and not skipped, so a
    // misspelt "inn" is reported instead of quietly leaving the default tangent.
    for (const auto& [name, member] : v.items()) {
        const std::string at = Member(pointer, name);
        bool ok = true;
        if (name == "time")
            ok = r.Finite(member, at, key.time);
        else if (name == "value")
            ok = r.Finite(member, at, key.value);
        else if (name == "in")
            ok = r.Tangent(member, at, key.inTangent);
        else if (name == "out")
            ok = r.Tangent(member, at, key.outTangent);
        else
            ok = r.Fail(at, R"(unknown member of a key (expected "time", "value", "in" or "out"))");
        if (!ok) return false;
    }
    // Whether a required member is absent is known only after the loop. The message points at the
    // key itself, since a missing member has no place of its own; "in" and "out" may be left out.
    if (!v.contains("time")) return r.Fail(pointer, R"(expected a member "time" in the key)");
    if (!v.contains("value")) return r.Fail(pointer, R"(expected a member "value" in the key)");
    return true;
}

json TangentJson(float t) {
    // nlohmann::json dumps an infinite number as null, which Reader::Tangent would refuse when the
    // curve is read back.
    if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
    return t;
}

// ---- gradients ----

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Lies outside 0..15, so ParseHexColor can tell a bad character from the digit 0.
    return -1;
}

bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        // Channel i has its digits at 1 + 2i and 2 + 2i, just after the '#'. In "#FF8000" channel
        // 1 takes '8' and '0': 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        const int hi = HexDigit(s[1 + 2 * i]);
        const int lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Reached only when all six digits were valid, so a refused text leaves out untouched.
    out = Color(channels[0], channels[1], channels[2], 1.0f);
    return true;
}

constexpr std::string_view COLOR_SHAPE = R"("#RRGGBB" or [r, g, b])";

bool ReadColor(Reader& r, const json& v, const std::string& pointer, Color& out) {
    if (v.is_string()) {
        if (ParseHexColor(v.get_ref<const std::string&>(), out)) return true;
        return r.Expected(pointer, COLOR_SHAPE, v);
    }
    float c[3];
    if (!v.is_array()) return r.Expected(pointer, COLOR_SHAPE, v);
    // Array channels need only be finite, so unlike the hex form they can go above 1 or below 0.
    if (!r.Numbers(v, pointer, 3, COLOR_SHAPE, c)) return false;
    // The alpha is fixed at 1 in both forms, as a gradient's alpha comes from its own list of
    // keys.
    out = Color(c[0], c[1], c[2], 1.0f);
    return true;
}

// Checks the list shape shared by "colors" and "alphas": an array of at most MAX_KEYS pairs.
bool KeyList(Reader& r, const json& v, const std::string& pointer, std::string_view pairShape) {
    if (!v.is_array()) return r.Expected(pointer, fmt::format("an array of {0}", pairShape), v);
    if (v.size() > Gradient::MAX_KEYS)
        return r.Fail(pointer, fmt::format("expected at most {0} keys, got {1}", Gradient::MAX_KEYS, v.size()));
    // With every pair's shape settled here, GradientFromJson can index [0] and [1] of each element
    // without testing again. An empty array passes.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!v[i].is_array() || v[i].size() != 2) return r.Expected(Element(pointer, i), pairShape, v[i]);
    return true;
}

} // namespace

// Works in two steps: the loop finds the one member that names the curve's form, then that member
// is read according to its form. The error text is written only on failure, so a caller should
// judge by the returned optional.
std::optional<AnimationCurve> CurveFromJson(const nlohmann::json& json, std::string* error,
                                            const std::string& pointer) {
    Reader r(error);
    if (!json.is_object()) {
        r.Expected(pointer, fmt::format("a curve object with one of {0}", CURVE_FORMS), json);
        return std::nullopt;
    }
    const nlohmann::json* form = nullptr;
    std::string formName;
    for (const auto& [name, member] : json.items()) {
        const std::string at = Member(pointer, name);
        if (name != "keys" && name != "easeInOut" && name != "linear" && name != "constant") {
            r.Fail(at, fmt::format("unknown member of a curve (expected one of {0})", CURVE_FORMS));
            return std::nullopt;
        }
        // Two forms are refused so that neither wins silently. With "keys" and "linear" both
        // present, the message points at the one reached second and quotes the first.
        if (form) {
            r.Fail(at, fmt::format("a curve has only one of {0}, but \"{1}\" is there too", CURVE_FORMS, formName));
            return std::nullopt;
        }
        // Points into the caller's document, which is not changed here, so the address still holds
        // after the loop.
        form = &member;
        formName = name;
    }
    if (!form) {
        r.Fail(pointer, fmt::format("expected one of {0} in the curve, got an empty object", CURVE_FORMS));
        return std::nullopt;
    }

    const std::string at = Member(pointer, formName);
    float n[4];
    if (formName == "easeInOut" || formName == "linear") {
        if (!r.Numbers(*form, at, 4, "an array [timeStart, valueStart, timeEnd, valueEnd]", n)) return std::nullopt;
        return formName == "linear" ? AnimationCurve::Linear(n[0], n[1], n[2], n[3])
                                    : AnimationCurve::EaseInOut(n[0], n[1], n[2], n[3]);
    }
    if (formName == "constant") {
        // Both times come first and the value last, whereas the four-number forms alternate time
        // and value: [0, 2, 1] is the value 1 from time 0 to 2.
        if (!r.Numbers(*form, at, 3, "an array [timeStart, timeEnd, value]", n)) return std::nullopt;
        return AnimationCurve::Constant(n[0], n[1], n[2]);
    }
    if (!form->is_array()) {
        r.Expected(at, "an array of keys", *form);
        return std::nullopt;
    }
    // Each slot starts as a default Keyframe for ReadKey to fill. The keys are handed on in the
    // order of the file, without comparing their times here.
    std::vector<Keyframe> keys(form->size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!ReadKey(r, (*form)[i], Element(at, i), keys[i])) return std::nullopt;
    return AnimationCurve(std::move(keys));
}

// Writes the "keys" form with both tangents whichever form the curve was read from, so an
// "easeInOut" curve comes back as explicit keys that CurveFromJson accepts.
nlohmann::json ToJson(const AnimationCurve& curve) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : curve.keys())
        keys.push_back(nlohmann::json::array({k.time, k.value, TangentJson(k.inTangent), TangentJson(k.outTangent)}));
    // In nlohmann::json a braced list whose elements are all pairs beginning with a text becomes
    // an object, here one with the single member "keys".
    return nlohmann::json{{"keys", std::move(keys)}};
}

std::optional<Gradient> GradientFromJson(const nlohmann::json& json, std::string* error,
                                         const std::string& pointer) {
    Reader r(error);
    if (!json.is_object()) {
        r.Expected(pointer, R"(a gradient object with "mode", "colors" and "alphas")", json);
        return std::nullopt;
    }
    // Supplies the keys for a list the document leaves out. All three members are optional, so an
    // empty object gives the default keys in Blend mode.
    const Gradient defaults;
    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colors = defaults.colorKeys();
    std::vector<GradientAlphaKey> alphas = defaults.alphaKeys();

    for (const auto& [name, member] : json.items()) {
        const std::string at = Member(pointer, name);
        if (name == "mode") {
            // The type is tested first because get_ref throws on a value that is not a string. The
            // names are matched exactly, so "blend" is refused.
            const bool isText = member.is_string();
            if (isText && member.get_ref<const std::string&>() == "Blend")
                mode = GradientMode::Blend;
            else if (isText && member.get_ref<const std::string&>() == "Fixed")
                mode = GradientMode::Fixed;
            else {
                r.Expected(at, R"("Blend" or "Fixed")", member);
                return std::nullopt;
            }
        } else if (name == "colors") {
            if (!KeyList(r, member, at, R"([time, "#RRGGBB" or [r, g, b]])")) return std::nullopt;
            // Replaces the default keys instead of adding to them, with one slot for each pair in
            // the file.
            colors.assign(member.size(), GradientColorKey{});
            for (std::size_t i = 0; i < member.size(); ++i) {
                // Extended by 0 for the time or 1 for the colour, so a bad time in the third key
                // is reported at "/colors/2/0" below the gradient's own pointer.
                const std::string key = Element(at, i);
                if (!r.Unit(member[i][0], Element(key, 0), colors[i].time) ||
                    !ReadColor(r, member[i][1], Element(key, 1), colors[i].color))
                    return std::nullopt;
            }
        } else if (name == "alphas") {
            if (!KeyList(r, member, at, "[time, alpha]")) return std::nullopt;
            alphas.assign(member.size(), GradientAlphaKey{});
            for (std::size_t i = 0; i < member.size(); ++i) {
                const std::string key = Element(at, i);
                // Time and alpha are both held to 0..1, a stricter rule than the one for array
                // colour channels.
                if (!r.Unit(member[i][0], Element(key, 0), alphas[i].time) ||
                    !r.Unit(member[i][1], Element(key, 1), alphas[i].alpha))
                    return std::nullopt;
            }
        } else {
            r.Fail(at, R"(unknown member of a gradient (expected "mode", "colors" or "alphas"))");
            return std::nullopt;
        }
    }
    return Gradient(std::move(colors), std::move(alphas), mode);
}

// Colours go out as [r, g, b] numbers, since "#RRGGBB" would round each channel to steps of 1/255
// and could not hold a value above 1. A colour key's own alpha is not written, and ReadColor sets
// it to 1 on the way back.
nlohmann::json ToJson(const Gradient& gradient) {
    nlohmann::json colors = nlohmann::json::array();
    for (const GradientColorKey& k : gradient.colorKeys())
        colors.push_back(nlohmann::json::array({k.time, nlohmann::json::array({k.color.r, k.color.g, k.color.b})}));
    nlohmann::json alphas = nlohmann::json::array();
    for (const GradientAlphaKey& k : gradient.alphaKeys())
        alphas.push_back(nlohmann::json::array({k.time, k.alpha}));
    return nlohmann::json{{"mode", gradient.mode() == GradientMode::Fixed ? "Fixed" : "Blend"},
                          {"colors", std::move(colors)},
                          {"alphas", std::move(alphas)}};
}

} // namespace Engine
