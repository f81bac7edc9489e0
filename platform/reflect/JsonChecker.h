// JsonChecker: the one reader of JSON that comes from outside the program — content files, viewer
// scripts, episode settings, sound packages and banks, curves and gradients inside content. It
// parses the text and reports every fault into ContentDiagnostics in one shape:
//     <file>:<line>:<column>: malformed JSON: <why>       the text is not JSON (nothing else is said)
//     <file>: <JSON pointer>: <what was expected>          a value is wrong ("/events/3/duration")
//     <file>: <what was expected>                          the whole document is wrong
// Promises:
//  - nothing the bytes contain makes it crash or throw (see ParseJsonText for the parse itself);
//  - a wrong value is reported once, at its own place, and read as nothing, so one mistake does
//    not hide the others; ErrorCount() tells a reader whether anything it read went wrong;
//  - a place becomes a JSON pointer only when a message (or a reader) asks for one: finding the
//    way through good input builds no strings.
// A format keeps its own words (JsonWording): the message shape is the same for all of them.
//
// Readers are written as tables of small functions, one per member:
//     constexpr JsonField<Settings> FIELDS[] = {
//         {"frameRate", [](const JsonValue& v, Settings& s) { if (auto n = v.Number(1, 1000, "…")) s.frameRate = *n;
//         }},
//         {"bootScene", ReadBootScene, "the content key of the boot scene"},   // required
//     };
//     root.ReadFields(FIELDS, settings);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "platform/reflect/ContentDiagnostics.h"
#include "platform/reflect/Json.h"

namespace Engine {

// The words of one format. Each text is a fmt pattern with the arguments named in its comment.
struct JsonWording {
    // What a value is, for "expected …, got <description>".
    std::string (*describe)(const Json& got) = &DescribeJson;
    // A member no field of a table names. {0} the member, {1} the table's names ("at, kind or comment").
    std::string_view unknownMember = "unknown member \"{0}\"; expected {1}";
    DiagnosticSeverity unknownSeverity = DiagnosticSeverity::Error;
    // A required member that is not there, reported at its object. {0} the member, {1} what it holds.
    std::string_view missingMember = "missing \"{0}\" ({1})";
};

// How one table differs from its format: its own words (empty: the format's), or members it does
// not know left to another table (a head read before the table of its kind).
struct JsonTableRules {
    std::string_view unknownMember = {};
    std::string_view missingMember = {};
    bool othersAllowed = false;
};

class JsonValue;

// One member of a table: its name, the small function that reads it, and, for a member that must be
// given, what it holds (for the message when it is missing).
template <class T>
struct JsonField {
    std::string_view name;
    void (*read)(const JsonValue& value, T& out) = nullptr;
    std::string_view required = {};
};

// A member that is read elsewhere (or holds anything, like "comment"), listed so it is known.
template <class T>
void JsonAnything(const JsonValue&, T&) {}

// One name of a fixed set, for JsonValue::Name.
template <class T>
struct JsonName {
    std::string_view name;
    T value;
};

// "a, b or c"
std::string JoinChoices(std::span<const std::string_view> names);

class JsonChecker {
public:
    // file: how messages name the file ("viewers/a.viewer.json").
    JsonChecker(std::string file, ContentDiagnostics& diagnostics, const JsonWording& wording = JsonWording{});

    const std::string& File() const { return file_; }
    ContentDiagnostics& Diagnostics() { return diagnostics_; }
    const JsonWording& Wording() const { return wording_; }

    // The document, or nothing with one "malformed JSON" error at the line and column of the fault.
    std::optional<Json> Parse(std::string_view text);

    // Messages about the whole file, or at a JSON pointer ("" for the whole document).
    void Error(std::string pointer, std::string message);
    void Warning(std::string pointer, std::string message);
    std::string Describe(const Json& value) const { return wording_.describe(value); }

    // Errors reported through this checker so far (also those past the message limit).
    size_t ErrorCount() const { return errors_; }
    // Past this many messages a file says only "further errors not shown" (0: no limit).
    void SetMessageLimit(size_t limit) { limit_ = limit; }

private:
    void Add(DiagnosticSeverity severity, std::string pointer, std::string message);

    std::string file_;
    ContentDiagnostics& diagnostics_;
    JsonWording wording_;
    size_t errors_ = 0;
    size_t messages_ = 0;
    size_t limit_ = 0;
};

// A value inside a checked document and its place there. Typed reads report a wrong value at its
// place and give nothing. A member or item names the value it came from, so it must not outlive
// it: make children where they are used (`v / "keys"`, `v[3]`), not from temporaries.
class JsonValue {
public:
    // The document's root, or a value whose own pointer is `pointer` (which must outlive it).
    JsonValue(JsonChecker& checker, const Json& json, std::string_view pointer = {})
        : checker_(&checker), json_(&json), name_(pointer) {}

    const Json& Get() const { return *json_; }
    JsonChecker& Checker() const { return *checker_; }
    std::string Pointer() const;

    void Error(std::string message) const;
    void Warning(std::string message) const;
    // "expected <what>, got <what this value is>"
    void Expected(std::string_view what) const;

    // --- members and items
    // The member or the item; one that is not there reads as null, still at its own place.
    JsonValue operator/(std::string_view member) const&;
    JsonValue operator/(std::string_view member) const&& = delete;
    JsonValue operator[](size_t index) const&;
    JsonValue operator[](size_t index) const&& = delete;
    // The member when this is an object that has it.
    std::optional<JsonValue> Find(std::string_view member) const&;
    std::optional<JsonValue> Find(std::string_view member) const&& = delete;
    bool Has(std::string_view member) const { return json_->is_object() && json_->contains(member); }
    // f(const JsonValue& member, const std::string& name) for each member of an object, in order.
    template <class F>
    void EachMember(F&& f) const;
    // f(const JsonValue& item, size_t index) for each item of an array.
    template <class F>
    void EachItem(F&& f) const;

    // --- shapes
    bool IsObject(std::string_view what = "an object") const;
    bool IsArray(std::string_view what = "an array") const;

    // --- values
    bool IsNumber() const { return json_->is_number(); }
    bool IsText() const { return json_->is_string(); }
    // A finite number.
    std::optional<double> Number(std::string_view what = "a number") const;
    // A finite number from min to max.
    std::optional<double> Number(double min, double max, std::string_view what) const;
    // A finite number above min, up to max.
    std::optional<double> Above(double min, double max, std::string_view what) const;
    // A number that fits a float.
    std::optional<float> Float(std::string_view what = "a number within the float range") const;
    // A whole number from min to max (3.0 counts as 3).
    std::optional<int64_t> Whole(int64_t min, int64_t max, std::string_view what) const;
    std::optional<bool> Bool(std::string_view what = "true or false") const;
    // The text, or null when this is no text.
    const std::string* Text(std::string_view what = "a text") const;
    // A text naming one of a fixed set: "unknown <what> "x"; expected a, b or c" otherwise.
    template <class T, size_t N>
    std::optional<T> Name(std::string_view what, const JsonName<T> (&names)[N]) const {
        const JsonName<T>* found = OneOf(what, std::span<const JsonName<T>>(names));
        return found ? std::optional<T>(found->value) : std::nullopt;
    }
    // The same for any table of entries with a `name`: the entry named, or null (reported).
    template <class Entry>
    const Entry* OneOf(std::string_view what, std::span<const Entry> entries) const;
    // An array of exactly count numbers, each read by item (for example [](const JsonValue& v) { return
    // v.Float(); }); shape says what the array should be ("a position [x, y, z]").
    template <class N, class Item>
    bool Numbers(N* out, size_t count, std::string_view shape, Item&& item) const;

    // --- tables
    // Reads an object by its table: members no field names are reported (the format's words, or
    // the table's), then each field that is there is read in the table's order and each required
    // one that is not is reported at this object. False (reported) when this is no object.
    template <class T>
    bool ReadFields(std::span<const JsonField<std::type_identity_t<T>>> fields, T& out,
                    const JsonTableRules& rules = {}) const;
    template <class T, size_t N>
    bool ReadFields(const JsonField<T> (&fields)[N], T& out, const JsonTableRules& rules = {}) const {
        return ReadFields<T>(std::span<const JsonField<T>>(fields), out, rules);
    }
    // Only the first step of ReadFields: reports the members no field names.
    template <class T>
    void CheckMembers(std::span<const JsonField<T>> fields, const JsonTableRules& rules = {}) const;

private:
    enum class Step : uint8_t { Root, Member, Item };
    JsonValue(const JsonValue& parent, const Json& json, std::string_view name)
        : checker_(parent.checker_), json_(&json), parent_(&parent), name_(name), step_(Step::Member) {}
    JsonValue(const JsonValue& parent, const Json& json, size_t index)
        : checker_(parent.checker_), json_(&json), parent_(&parent), index_(index), step_(Step::Item) {}
    void AppendPointer(std::string& out) const;
    void ReportUnknown(std::string_view member, std::span<const std::string_view> known,
                       const JsonTableRules& rules) const;
    void ReportMissing(std::string_view member, std::string_view what, const JsonTableRules& rules) const;

    JsonChecker* checker_;
    const Json* json_;
    const JsonValue* parent_ = nullptr;
    std::string_view name_;  // the member's name; for the root, its pointer
    size_t index_ = 0;
    Step step_ = Step::Root;
};

template <class F>
void JsonValue::EachMember(F&& f) const {
    if (!json_->is_object()) return;
    for (auto it = json_->begin(); it != json_->end(); ++it) {
        const JsonValue member(*this, it.value(), it.key());
        f(member, it.key());
    }
}

template <class F>
void JsonValue::EachItem(F&& f) const {
    if (!json_->is_array()) return;
    for (size_t i = 0; i < json_->size(); ++i) {
        const JsonValue item(*this, (*json_)[i], i);
        f(item, i);
    }
}

template <class Entry>
const Entry* JsonValue::OneOf(std::string_view what, std::span<const Entry> entries) const {
    const std::string* text = json_->is_string() ? &json_->get_ref<const std::string&>() : nullptr;
    if (text)
        for (const Entry& e : entries)
            if (*text == e.name) return &e;
    std::string list;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) list += i + 1 == entries.size() ? " or " : ", ";
        list += entries[i].name;
    }
    if (!text) Expected(fmt::format("{0} ({1})", what, list));
    else Error(fmt::format("unknown {0} \"{1}\"; expected {2}", what, *text, list));
    return nullptr;
}

template <class N, class Item>
bool JsonValue::Numbers(N* out, size_t count, std::string_view shape, Item&& item) const {
    if (!json_->is_array() || json_->size() != count) {
        Expected(shape);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        const JsonValue v(*this, (*json_)[i], i);
        if (auto n = item(v)) out[i] = static_cast<N>(*n);
        else ok = false;
    }
    return ok;
}

template <class T>
void JsonValue::CheckMembers(std::span<const JsonField<T>> fields, const JsonTableRules& rules) const {
    if (!json_->is_object()) return;
    for (auto it = json_->begin(); it != json_->end(); ++it) {
        bool known = false;
        for (const JsonField<T>& f : fields) known = known || it.key() == f.name;
        if (known) continue;
        // Names are gathered only for a message: good input never needs them.
        std::vector<std::string_view> names;
        for (const JsonField<T>& f : fields) names.push_back(f.name);
        const JsonValue member(*this, it.value(), it.key());
        member.ReportUnknown(it.key(), names, rules);
    }
}

template <class T>
bool JsonValue::ReadFields(std::span<const JsonField<std::type_identity_t<T>>> fields, T& out,
                           const JsonTableRules& rules) const {
    if (!IsObject()) return false;
    if (!rules.othersAllowed) CheckMembers(fields, rules);
    for (const JsonField<T>& f : fields) {
        auto it = json_->find(f.name);
        if (it == json_->end()) {
            if (!f.required.empty()) ReportMissing(f.name, f.required, rules);
            continue;
        }
        const JsonValue member(*this, *it, f.name);
        if (f.read) f.read(member, out);
    }
    return true;
}

}  // namespace Engine
