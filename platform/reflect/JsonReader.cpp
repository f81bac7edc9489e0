/*
 * Turns parsed JSON values into engine values: numbers, enums, rotations, colours, curves, content
 * keys, references and authored events. A path of member names and indexes is pushed and popped
 * around nested reads, so that a message carries the JSON pointer of the value it is about. A
 * value that fails its checks is reported through a checker made on demand, and reading goes on
 * with the next one. Assets are looked up at once through the context's links, while references to
 * scene objects are queued in the context with the address of the field to fill. Such a field must
 * therefore stay where it is until the queue has been resolved.
 */
#include "platform/reflect/JsonReader.h"

#include "platform/reflect/AnimJson.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace Engine {

namespace {

// Gives -1 for a character that is not a hex digit, which ParseHexColour tests for; zero could not
// serve, being a digit's value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" into bytes; alpha 255 when left out.
bool ParseHexColour(const std::string& text, uint8_t out[4]) {
    // Checking the length first is what keeps the indexing below inside the text, an empty string
    // included.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Set before the loop so that a fourth pair of digits, when there is one, overwrites it.
    out[3] = 255;
    // Seven characters give i = 0, 1, 2 and nine give 0 to 3, so out is never overrun. "#FF8000"
    // reads the pairs at 1, 3 and 5 and gives 255, 128, 0 with alpha 255.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigit(text[1 + i * 2]);
        const int lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

const char* REFERENCE_FORMS = "{\"ref\": \"Path/To/Object\"}, {\"asset\": \"key\"} or null";

}  // namespace

JsonReader::JsonReader(ReadContext& context, std::string basePointer)
    : context_(context), base_(std::move(basePointer)) {
    // Room for ordinary nesting without growing the vector; deeper paths still work, at the cost
    // of a reallocation.
    path_.reserve(16);
}

// Builds the text from the base and the current path each time it is called, so reading a good
// value costs no string work. With the base "/a" and the segments "points" and index 2 the result
// is "/a/points/2".
std::string JsonReader::Pointer() const {
    std::string out = base_;
    for (const Segment& s : path_) {
        out += '/';
        // An index is plain digits and needs no escaping; a member name may hold '/' or '~', which
        // have a meaning of their own in a JSON pointer.
        if (s.isIndex) out += std::to_string(s.index);
        else out += EscapePointerToken(s.name);
    }
    return out;
}

// Without a diagnostics sink in the context the messages go to discarded_, so callers report in
// the same way whether or not anyone listens.
JsonChecker& JsonReader::Checker() {
    // Made on first use: most values are read without a message or a curve.
    if (!checker_) checker_.emplace(context_.file, context_.diagnostics ? *context_.diagnostics : discarded_);
    return *checker_;
}

// The place reported is the path at the moment of the call, so a caller must Push the member
// before reporting on it and Pop afterwards on each way out.
void JsonReader::Error(std::string message) { Checker().Error(Pointer(), std::move(message)); }

void JsonReader::Warning(std::string message) { Checker().Warning(Pointer(), std::move(message)); }

void JsonReader::Expected(std::string_view what, const Json& got) {
    Error(fmt::format("expected {0}, got {1}", what, DescribeJson(got)));
}

// Counts the members that belong to the format rather than to the type's fields. RESERVE_TREE
// stands for two names, so an object with "type", "children" and "speed" gives 2 when both
// RESERVE_TYPE and RESERVE_TREE are set.
size_t JsonReader::ReservedPresent(const Json& json, unsigned reserved) const {
    size_t n = 0;
    if ((reserved & RESERVE_TYPE) && json.contains("type")) ++n;
    if ((reserved & RESERVE_ENABLED) && json.contains("enabled")) ++n;
    if ((reserved & RESERVE_TREE) && json.contains("components")) ++n;
    if ((reserved & RESERVE_TREE) && json.contains("children")) ++n;
    return n;
}

// Warns about each member that is neither reserved by the flags nor in names. A reserved name is
// skipped only when its flag is set; without the flag, "enabled" is judged like any other member.
void JsonReader::ReportUnknownMembers(const Json& json, const std::vector<const char*>& names, unsigned reserved,
                                      std::type_index type) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if ((reserved & RESERVE_TYPE) && key == "type") continue;
        if ((reserved & RESERVE_ENABLED) && key == "enabled") continue;
        if ((reserved & RESERVE_TREE) && (key == "components" || key == "children")) continue;
        bool known = false;
        // A linear search; the comparison is of std::string with a C string, so it is by content
        // and not by address.
        for (const char* n : names)
            if (key == n) {
                known = true;
                break;
            }
        if (known) continue;
        // Pushed so that the warning points at the unknown member itself and not at the object
        // around it.
        Push(key);
        Warning(fmt::format("unknown field of {0} (ignored)", TypeDisplayName(type)));
        Pop();
    }
}

// ---------------------------------------------------------------- numbers

bool JsonReader::ReadSigned(const Json& json, int64_t min, int64_t max, int64_t& out) {
    // The unsigned test has to come first, because is_number_integer is true for unsigned numbers
    // as well. This branch compares with max alone, after a cast to unsigned, so it relies on a
    // range that includes zero.
    if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        if (u <= static_cast<uint64_t>(max)) {
            out = static_cast<int64_t>(u);
            return true;
        }
    } else if (json.is_number_integer()) {
        const int64_t v = json.get<int64_t>();
        if (v >= min && v <= max) {
            out = v;
            return true;
        }
    } else if (json.is_number_float()) {
        // A number written with a fraction or an exponent is accepted when its value is whole: 3.0
        // and 3e2 pass as 3 and 300, while 3.5 falls through to the message.
        const double d = json.get<double>();
        // Bounds kept inside what an int64 holds exactly, so the conversion below is defined.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18) {
            const int64_t v = static_cast<int64_t>(d);
            if (v >= min && v <= max) {
                out = v;
                return true;
            }
        }
    }
    // Wrong kinds, fractions and values out of range all end here, and out has not been touched.
    Expected(fmt::format("a whole number from {0} to {1}", min, max), json);
    return false;
}

bool JsonReader::ReadUnsigned(const Json& json, uint64_t max, uint64_t& out) {
    // Taken before the signed test for the same reason as in ReadSigned: in the other order, good
    // unsigned numbers would land in the branch that refuses.
    if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        if (u <= max) {
            out = u;
            return true;
        }
    } else if (json.is_number_integer()) {
        // A negative integer (unsigned ones were taken above): out of range.
    } else if (json.is_number_float()) {
        const double d = json.get<double>();
        // The bound lies below 2^64 (about 1.845e19), so the conversion to uint64_t is defined.
        // Whole doubles between the two are refused.
        if (std::isfinite(d) && std::floor(d) == d && d >= 0 && d <= 1.8e19) {
            const uint64_t v = static_cast<uint64_t>(d);
            if (v <= max) {
                out = v;
                return true;
            }
        }
    }
    Expected(fmt::format("a whole number from 0 to {0}", max), json);
    return false;
}

bool JsonReader::ReadDouble(const Json& json, double& out) {
    if (json.is_number()) {
        // Whole numbers are converted too, and past 2^53 they may be rounded to the nearest
        // double.
        const double d = json.get<double>();
        if (std::isfinite(d)) {
            out = d;
            return true;
        }
    }
    Expected("a finite number", json);
    return false;
}

bool JsonReader::ReadFloat(const Json& json, float& out) {
    if (json.is_number()) {
        const double d = json.get<double>();
        // The range is checked while the value is still a double, since converting one beyond the
        // float range is undefined: 1e39 is refused, FLT_MAX being about 3.4e38. Extra precision
        // is rounded off without a message.
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) {
            out = static_cast<float>(d);
            return true;
        }
    }
    Expected("a number within the float range", json);
    return false;
}

// Reads exactly count numbers, each reported under its own index. After a failure out may be
// partly written, so callers read into a local array and use it only when the result is true.
bool JsonReader::ReadFloats(const Json& json, float* out, size_t count, const char* form) {
    if (!json.is_array() || json.size() != count) {
        Expected(form, json);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        PushIndex(i);
        // The read stands before "&& ok" so that it still runs after an earlier failure and each
        // bad element gets its own message.
        ok = ReadFloat(json[i], out[i]) && ok;
        Pop();
    }
    return ok;
}

// ---------------------------------------------------------------- enums

bool JsonReader::ReadEnumName(std::string_view text, std::type_index type, int64_t& out) {
    // Without registered names there is nothing to compare the text with, so text is refused here,
    // whereas ReadEnum still takes a number for such a type.
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
    if (!info) {
        Error(fmt::format("the names of {0} are not registered, so it can only be given as a number",
                          TypeDisplayName(type)));
        return false;
    }
    if (const EnumEntry* e = info->FindName(text)) {
        out = e->value;
        return true;
    }
    // The text is wrapped in a Json because Expected describes the value it was given as JSON.
    Expected(fmt::format("one of {0}", info->NameList()), Json(std::string(text)));
    return false;
}

// Takes a name or a number. With a registered enum the number must be the value of one of its
// entries; with an unregistered one any whole number in the int64_t range passes.
bool JsonReader::ReadEnum(const Json& json, std::type_index type, int64_t& out) {
    if (json.is_string()) return ReadEnumName(json.get_ref<const std::string&>(), type, out);
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
    if (json.is_number()) {
        int64_t v = 0;
        // ReadSigned reports its own failure, so a second message here would repeat it.
        if (!ReadSigned(json, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v))
            return false;
        if (info && !info->NameOf(v)) {
            Expected(fmt::format("a value of {0} ({1})", info->name, info->NameList()), json);
            return false;
        }
        out = v;
        return true;
    }
    Expected(info ? fmt::format("one of {0} (or its number)", info->NameList()) : std::string("a number"), json);
    return false;
}

// ---------------------------------------------------------------- engine values

void JsonReader::ReadQuaternion(const Json& json, Quaternion& out) {
    // Holds the four components of the array form, or three angles in its first places for the
    // Euler form.
    float f[4] = {0, 0, 0, 1};
    if (json.is_array()) {
        if (!ReadFloats(json, f, 4, "[x, y, z, w] or {\"euler\": [x, y, z]}")) return;
        // Summed in double, because the squares of large floats would overflow a float. [0, 0, 0,
        // 2] has the norm 2 and is stored as [0, 0, 0, 1].
        const double norm =
            std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] + double(f[3]) * f[3]);
        // A norm this close to zero gives no direction to scale to unit length, and dividing by it
        // would blow up rounding noise or divide by zero.
        if (!(norm > 1e-6)) {
            Error("expected a rotation, got the zero quaternion");
            return;
        }
        // Authoring tools round; a rotation is kept unit length so that it stays a rotation.
        if (std::fabs(norm - 1.0) > 1e-5)
            for (float& c : f) c = static_cast<float>(c / norm);
        out = Quaternion(f[0], f[1], f[2], f[3]);
        return;
    }
    // The test for the member is needed before json["euler"] below, since looking up a missing key
    // with [] on a const value is undefined.
    if (json.is_object() && json.contains("euler")) {
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.key() != "euler") {
                Push(it.key());
                Warning("unknown member of a rotation (ignored)");
                Pop();
            }
        Push("euler");
        const bool ok = ReadFloats(json["euler"], f, 3, "[x, y, z] in degrees");
        Pop();
        // Assigned only when all three angles were read, so a bad one leaves the rotation as it
        // was.
        if (ok) out = Quaternion::Euler(f[0], f[1], f[2]);
        return;
    }
    Expected("[x, y, z, w] or {\"euler\": [x, y, z]}", json);
}

void JsonReader::ReadColor(const Json& json, Color& out) {
    const char* forms = "[r, g, b], [r, g, b, a], \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
        // Alpha starts at 1 and stays so when the array has three elements, as ReadFloats is given
        // the array's own size.
        float f[4] = {0, 0, 0, 1};
        if (ReadFloats(json, f, json.size(), forms)) out = Color(f[0], f[1], f[2], f[3]);
        return;
    }
    // A string that is not a well-formed colour falls through to the message at the end, which
    // lists the accepted forms.
    if (json.is_string()) {
        uint8_t b[4];
        if (ParseHexColour(json.get_ref<const std::string&>(), b)) {
            // Bytes are scaled so that 255 becomes exactly 1: "#FF8000" gives 1, about 0.502, 0
            // and alpha 1.
            out = Color(b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f);
            return;
        }
    }
    Expected(forms, json);
}

void JsonReader::ReadColor32(const Json& json, Color32& out) {
    const char* forms = "[r, g, b] or [r, g, b, a] in 0..255, \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
        // Kept as 64-bit because ReadUnsigned writes that type; its limit of 255 makes the casts
        // to bytes below lossless. Alpha starts at 255 for the form with three elements.
        uint64_t v[4] = {0, 0, 0, 255};
        bool ok = true;
        for (size_t i = 0; i < json.size(); ++i) {
            PushIndex(i);
            ok = ReadUnsigned(json[i], 255, v[i]) && ok;
            Pop();
        }
        if (ok)
            out = Color32(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                          static_cast<uint8_t>(v[3]));
        return;
    }
    if (json.is_string()) {
        uint8_t b[4];
        if (ParseHexColour(json.get_ref<const std::string&>(), b)) {
            out = Color32(b[0], b[1], b[2], b[3]);
            return;
        }
    }
    Expected(forms, json);
}

// The conversion reports through the same checker and is given the pointer reached so far, so its
// messages carry the full place. When it yields no curve, out keeps its value; ReadGradient works
// in the same way.
void JsonReader::ReadCurve(const Json& json, AnimationCurve& out) {
    const std::string at = Pointer();
    if (auto curve = CurveFromJson(JsonValue(Checker(), json, at))) out = std::move(*curve);
}

void JsonReader::ReadGradient(const Json& json, Gradient& out) {
    const std::string at = Pointer();
    if (auto gradient = GradientFromJson(JsonValue(Checker(), json, at))) out = std::move(*gradient);
}

void JsonReader::ReadKey(const Json& json, AddressableKey& out) {
    if (!json.is_string()) {
        Expected("a content key (text)", json);
        return;
    }
    const std::string& key = json.get_ref<const std::string&>();
    // An empty key is stored without a lookup, and so is any key when the context has no links to
    // ask.
    if (!key.empty() && context_.links) {
        std::string error;
        if (!context_.links->KeyExists(key, error)) {
            Error(error);
            return;
        }
    }
    out.key = key;
}

// ---------------------------------------------------------------- references

void JsonReader::ReadReference(const Json& json, void* field, ResolveOnObject onObject, ResolveOnAsset onAsset) {
    // Handles {"ref": …} by queueing it and {"asset": …} by resolving it now. A null is refused
    // here like any other value that is not an object, so a caller that allows null must deal with
    // it first, as ReadEvent does.
    if (!json.is_object()) {
        Expected(REFERENCE_FORMS, json);
        return;
    }
    // These point into json itself, which is not changed while they are in use.
    const Json* ref = nullptr;
    const Json* asset = nullptr;
    const Json* component = nullptr;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& k = it.key();
        if (k == "ref") ref = &it.value();
        else if (k == "asset") asset = &it.value();
        else if (k == "component") component = &it.value();
        else {
            Push(k);
            Warning("unknown member of a reference (expected \"ref\" or \"asset\", and \"component\")");
            Pop();
        }
    }
    // The two tests are equal when both members are present or both are missing; exactly one must
    // be given.
    if ((ref != nullptr) == (asset != nullptr)) {
        Expected(fmt::format("one of \"ref\" and \"asset\": {}", REFERENCE_FORMS), json);
        return;
    }
    // Stays null when no component is named; the resolving functions receive it in either case. It
    // is settled before the target, so a bad component name stops the read before anything is
    // queued.
    const TypeInfo* named = nullptr;
    if (component) {
        Push("component");
        if (!component->is_string()) {
            Expected("a component type name", *component);
            Pop();
            return;
        }
        const std::string& name = component->get_ref<const std::string&>();
        named = TypeRegistry::Instance().Find(name);
        if (!named || named->kind != TypeKind::Component) {
            Error(named ? fmt::format("'{0}' is not a component type", name)
                        : fmt::format("unknown component type '{0}'", name));
            Pop();
            return;
        }
        Pop();
    }
    if (ref) {
        Push("ref");
        if (!ref->is_string() || ref->get_ref<const std::string&>().empty()) {
            Expected("a path such as \"Root/Child\"", *ref);
        } else if (!context_.references) {
            Error("object references ({\"ref\": …}) can only be used in scenes and templates");
        } else {
            // The pointer is saved as text because path_ will have changed by the time the
            // reference is resolved, and a failure then still has to name this place. Only the
            // address of the field is kept, not a copy.
            PendingReference p;
            p.path = ref->get<std::string>();
            p.component = named;
            p.pointer = Pointer();
            p.field = field;
            p.resolve = onObject;
            context_.references->push_back(std::move(p));
        }
        Pop();
        return;
    }
    Push("asset");
    if (!asset->is_string() || asset->get_ref<const std::string&>().empty()) {
        Expected("an asset key or name", *asset);
    } else if (!context_.links) {
        Error("asset references cannot be resolved here (no episode content)");
    } else {
        std::string error;
        // FindAsset fills error when it finds nothing, and onAsset fills the same string when the
        // asset does not suit the field, so one message text serves both.
        IContentLinks::AssetTarget target = context_.links->FindAsset(asset->get_ref<const std::string&>(), error);
        if (!target.asset) Error(error);
        else if (!onAsset || !onAsset(field, target.asset, target.root, named, error)) Error(error);
    }
    Pop();
}

// ---------------------------------------------------------------- polymorphic values

const TypeInfo* JsonReader::PolymorphicType(const Json& json, std::type_index declared) {
    // Picks the type to create: the one named by "type", or the declared type when that member is
    // absent. Null means that the reason has already been reported.
    const TypeInfo* info = nullptr;
    auto it = json.find("type");
    if (it != json.end()) {
        Push("type");
        if (!it->is_string()) {
            Expected("a type name", *it);
            Pop();
            return nullptr;
        }
        const std::string& name = it->get_ref<const std::string&>();
        info = TypeRegistry::Instance().Find(name);
        if (!info) {
            Error(fmt::format("unknown type '{0}'", name));
            Pop();
            return nullptr;
        }
        // Components and built-in objects are not held by value, so a name of that kind is refused
        // even though it is registered.
        if (info->kind != TypeKind::Record && info->kind != TypeKind::Asset) {
            Error(fmt::format("'{0}' is a component or object type; it cannot be held here", name));
            Pop();
            return nullptr;
        }
        Pop();
    } else {
        info = TypeRegistry::Instance().Find(declared);
        if (!info) {
            Error(fmt::format("expected \"type\" naming a kind of {0}", TypeDisplayName(declared)));
            return nullptr;
        }
    }
    // Applies to a named type and to the declared one alike; callers can rely on a returned type
    // having a create function.
    if (!info->create) {
        Error(fmt::format("'{0}' cannot be made (it is abstract); name a concrete type with \"type\"", info->name));
        return nullptr;
    }
    return info;
}

// ---------------------------------------------------------------- authored events

void JsonReader::ReadEvent(const Json& json, AuthoredEvent& out) {
    // A value that is not a list leaves the event as it was. A list replaces its calls, even when
    // none of them turns out to be usable.
    if (!json.is_array()) {
        Expected("a list of calls [{\"target\": {\"ref\": …}, \"component\": …, \"method\": …}]", json);
        return;
    }
    // Calls are checked first and stored afterwards, so that pending references point at their
    // final place.
    struct Checked {
        const TypeInfo* type;
        const MethodInfo* method;
        std::string targetPath;
        std::string targetPointer;
        AuthoredArgument argument;
        // Points into the JSON being read; it stays null for a null or absent argument and for one
        // that is not an object reference.
        const Json* objectArgument = nullptr;
        // The place in the JSON list, which can differ from the place in calls once a bad call has
        // been dropped: if call 0 fails, call 1 is stored first but is still reported under index
        // 1.
        size_t index;
    };
    std::vector<Checked> calls;
    for (size_t i = 0; i < json.size(); ++i) {
        PushIndex(i);
        const Json& call = json[i];
        if (!call.is_object()) {
            Expected("a call {\"target\": …, \"component\": …, \"method\": …}", call);
            Pop();
            continue;
        }
        for (auto it = call.begin(); it != call.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "component" && k != "method" && k != "argument") {
                Push(k);
                Warning("unknown member of a call (expected \"target\", \"component\", \"method\", \"argument\")");
                Pop();
            }
        }
        Checked c{nullptr, nullptr, {}, {}, {}, nullptr, i};
        // Cleared by a fault without leaving the loop body, so component, method and target are
        // each checked and one pass reports the faults of all three.
        bool ok = true;
        // component
        auto comp = call.find("component");
        Push("component");
        if (comp == call.end() || !comp->is_string()) {
            // An absent member is described as a null value, since there is no Json of its own to
            // show.
            Expected("the type of the component called (or \"GameObject\")", comp == call.end() ? Json() : *comp);
            ok = false;
        } else {
            c.type = TypeRegistry::Instance().Find(comp->get_ref<const std::string&>());
            // The Builtin kind is let through so that a call can go to the GameObject itself and
            // not to one of its components.
            if (!c.type || (c.type->kind != TypeKind::Component && c.type->kind != TypeKind::Builtin)) {
                Error(fmt::format("unknown component type '{0}'", comp->get_ref<const std::string&>()));
                ok = false;
            }
        }
        Pop();
        // method
        auto method = call.find("method");
        Push("method");
        if (method == call.end() || !method->is_string()) {
            Expected("a method name", method == call.end() ? Json() : *method);
            // When the type was not found the method goes unchecked, as there is no list of
            // methods to search and the type's own message is enough.
            ok = false;
        } else if (c.type) {
            c.method = c.type->FindMethod(method->get_ref<const std::string&>());
            if (!c.method) {
                Error(fmt::format("{0} has no method '{1}' that content may call (it has: {2})", c.type->name,
                                  method->get_ref<const std::string&>(), c.type->MethodList()));
                ok = false;
            }
        }
        Pop();
        // target
        auto target = call.find("target");
        Push("target");
        // The order of the tests matters: the [] lookup is reached only once "ref" is known to
        // exist, and the text is taken only once it is known to be a string.
        if (target == call.end() || !target->is_object() || !target->contains("ref") || !(*target)["ref"].is_string() ||
            (*target)["ref"].get_ref<const std::string&>().empty()) {
            Expected("{\"ref\": \"Path/To/Object\"}", target == call.end() ? Json() : *target);
            ok = false;
        } else {
            for (auto it = target->begin(); it != target->end(); ++it)
                if (it.key() != "ref") {
                    Push(it.key());
                    Warning("unknown member of a call target (the component is named by the call's \"component\")");
                    Pop();
                }
            c.targetPath = (*target)["ref"].get<std::string>();
            Push("ref");
            // Taken while "target" and "ref" are both on the path, because the reference is queued
            // later, after the path has been unwound.
            c.targetPointer = Pointer();
            Pop();
        }
        Pop();
        // No call is kept without a reference list, so the storing loop below can use
        // context_.references without testing it.
        if (ok && !context_.references) {
            Error("authored events can only be used in scenes and templates");
            ok = false;
        }
        // argument, as the method takes it
        if (ok) {
            auto arg = call.find("argument");
            // c.method cannot be null here: ok is still true only if both the type and the method
            // were found.
            const ArgumentKind kind = c.method->argument;
            if (arg != call.end()) {
                Push("argument");
                switch (kind) {
                    case ArgumentKind::None:
                        Warning(fmt::format("{0}.{1} takes no argument (ignored)", c.type->name, c.method->name));
                        break;
                    case ArgumentKind::Bool: {
                        bool b = false;
                        Read(*arg, b);
                        c.argument = AuthoredArgument::Bool(b);
                        // The outcome of the read is not returned, so the kind of the JSON value
                        // decides whether the call is kept.
                        ok = arg->is_boolean();
                        break;
                    }
                    case ArgumentKind::Int: {
                        int64_t v = 0;
                        // Reading with the limits of int makes the cast on the next line exact.
                        ok = ReadSigned(*arg, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v);
                        c.argument = AuthoredArgument::Int(static_cast<int>(v));
                        break;
                    }
                    case ArgumentKind::Float: {
                        float f = 0;
                        ok = ReadFloat(*arg, f);
                        c.argument = AuthoredArgument::Float(f);
                        break;
                    }
                    case ArgumentKind::String:
                        if (arg->is_string()) c.argument = AuthoredArgument::String(arg->get<std::string>());
                        else {
                            Expected("a text", *arg);
                            ok = false;
                        }
                        break;
                    case ArgumentKind::Enum: {
                        int64_t v = 0;
                        ok = ReadEnum(*arg, c.method->argumentType, v) && v >= std::numeric_limits<int>::min() &&
                             v <= std::numeric_limits<int>::max();
                        c.argument.kind = ArgumentKind::Enum;
                        c.argument.intValue = static_cast<int>(v);
                        break;
                    }
                    case ArgumentKind::Object:
                        // Only noted here: resolving it needs the address of the stored argument,
                        // which does not exist yet. A null is accepted and leaves the argument
                        // without an object.
                        c.argument.kind = ArgumentKind::Object;
                        if (!arg->is_null()) c.objectArgument = &*arg;
                        break;
                }
                Pop();
            } else {
                // A left-out argument is no fault: the call keeps the kind its method takes, with
                // the value the argument was built with.
                c.argument.kind = kind == ArgumentKind::None ? ArgumentKind::None : kind;
            }
        }
        // A faulty call is dropped whole, while the other calls of the list are still stored.
        if (ok) calls.push_back(std::move(c));
        Pop();
    }
    out.Clear();
    auto& stored = out.MutableCalls();
    // Sized once, before any address is taken. Adding elements one by one could move the earlier
    // calls and leave their queued references pointing at freed memory; changing this list before
    // they are resolved would do the same.
    stored.resize(calls.size());
    for (size_t n = 0; n < calls.size(); ++n) {
        Checked& c = calls[n];
        AuthoredCall& call = stored[n];
        call.type = c.type;
        call.method = c.method;
        call.argument = std::move(c.argument);
        PendingReference p;
        p.path = std::move(c.targetPath);
        p.component = c.type;
        p.pointer = std::move(c.targetPointer);
        p.field = &call;
        // Runs later, when the target path has been resolved to go. It captures nothing and gets
        // the call back through field. For a Builtin type the target is the object itself;
        // otherwise the component of the named type is looked up on it, and false hands back the
        // error.
        p.resolve = [](void* field, GameObject* go, const TypeInfo* type, std::string& error) {
            auto* target = static_cast<AuthoredCall*>(field);
            if (type->kind == TypeKind::Builtin) {
                target->target = static_cast<Object*>(go);
                return true;
            }
            Component* comp = detail::FindNamedComponent(go, *type, error);
            if (!comp) return false;
            target->target = static_cast<Object*>(comp);
            return true;
        };
        context_.references->push_back(std::move(p));
        if (c.objectArgument) {
            // The path was unwound after the checks, so it is built again for the messages and the
            // saved pointer of this reference.
            PushIndex(c.index);
            Push("argument");
            // The field passed is the argument inside the stored call, which no longer moves. A
            // failure here is reported but the call stays in the list, as it has already been
            // stored and its target queued.
            ReadReference(*c.objectArgument, &call.argument, c.method->resolveObject, c.method->resolveAsset);
            Pop();
            Pop();
        }
    }
}

}  // namespace Engine
