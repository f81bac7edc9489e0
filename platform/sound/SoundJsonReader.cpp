/*
 * Fills a SoundBankDefinition from parsed JSON. ReadBankObject picks a field table, whose entries
 * pair a member name with the function that reads it; the event and parameter lists go through
 * ReadNamedList, which reads each item with a table of its own. Problems are reported on the JSON
 * value they concern and reading carries on, so one pass can report several. Nothing here returns
 * success or failure, so a caller has to look at the reported problems before relying on the
 * result.
 */
#include "platform/sound/SoundJsonReader.h"

#include <fmt/format.h>

#include <cmath>
#include <unordered_map>

namespace Engine::Sound::detail {

namespace {

std::string Describe(const Json& value) { return value.type_name(); }

constexpr JsonWording SOUND_WORDING{&Describe, "unknown member", DiagnosticSeverity::Error, "missing member \"{0}\""};

// A name: a non-empty text.
void ReadName(const JsonValue& value, std::string& out) {
    // On a bad value `out` keeps what it had, so callers that start with an empty string can take
    // empty to mean "no usable name".
    if (value.IsText() && !value.Get().get_ref<const std::string&>().empty()) out = value.Get().get<std::string>();
    else
        value.Error("expected a non-empty string, got " +
                    (value.IsText() ? std::string("an empty string") : Describe(value.Get())));
}

// A finite number that fits a float.
std::optional<float> ReadFloat(const JsonValue& value) {
    if (!value.IsNumber()) {
        value.Expected("a number");
        return std::nullopt;
    }
    const float f = static_cast<float>(value.Get().get<double>());
    // Tested after narrowing: 1e39 is finite as a double but lies beyond a float's range, so a
    // test on the double would let it through.
    if (!std::isfinite(f)) {
        value.Error("expected a finite number");
        return std::nullopt;
    }
    return f;
}

void ReadNameList(const JsonValue& value, std::vector<std::string>& out) {
    if (!value.IsArray("an array of names")) return;
    value.EachItem([&](const JsonValue& item, std::size_t) {
        std::string name;
        ReadName(item, name);
        // A bad entry has been reported by ReadName and is left out; the good ones around it are
        // kept in order.
        if (!name.empty()) out.push_back(std::move(name));
    });
}

constexpr JsonField<SoundEventDefinition> EVENT_FIELDS[] = {
    {"name", [](const JsonValue& v, SoundEventDefinition& e) { ReadName(v, e.name); }, "the event's name"},
    {"duration",
     [](const JsonValue& v, SoundEventDefinition& e) {
         if (std::optional<float> d = ReadFloat(v)) {
             // Zero is allowed; a negative duration is reported and the definition keeps its
             // default.
             if (*d < 0.0f) v.Error("expected a duration of 0 seconds or more");
             else e.duration = *d;
         }
     }},
    {"loop",
     [](const JsonValue& v, SoundEventDefinition& e) {
         if (auto loop = v.Bool("a boolean")) e.loop = *loop;
     }},
    {"parameters", [](const JsonValue& v, SoundEventDefinition& e) { ReadNameList(v, e.parameters); }},
    {"stops", [](const JsonValue& v, SoundEventDefinition& e) { ReadNameList(v, e.stops); }},
};

// The range comes before the default, which must lie in it.
struct ParameterDraft {
    SoundParameterDefinition definition;
    // Optional, so that a limit that is absent or unreadable can be told from a real 0.
    std::optional<float> min, max, defaultValue;
};

constexpr JsonField<ParameterDraft> PARAMETER_FIELDS[] = {
    {"name", [](const JsonValue& v, ParameterDraft& p) { ReadName(v, p.definition.name); }, "the parameter's name"},
    {"min", [](const JsonValue& v, ParameterDraft& p) { p.min = ReadFloat(v); }, "the lowest value"},
    {"max", [](const JsonValue& v, ParameterDraft& p) { p.max = ReadFloat(v); }, "the highest value"},
    {"default", [](const JsonValue& v, ParameterDraft& p) { p.defaultValue = ReadFloat(v); }},
};

void ReadEvent(const JsonValue& value, SoundEventDefinition& out) {
    if (value.IsObject("an event object")) value.ReadFields(EVENT_FIELDS, out);
}

void ReadParameter(const JsonValue& value, SoundParameterDefinition& out) {
    if (!value.IsObject("a parameter object")) return;
    ParameterDraft p;
    value.ReadFields(PARAMETER_FIELDS, p);
    // Moved out before the range checks, so a parameter with a bad range still has its name for
    // the duplicate check in ReadNamedList.
    out.name = std::move(p.definition.name);
    if (!p.min || !p.max) return;
    // Equal limits pass, giving a parameter with a single possible value.
    if (*p.min > *p.max) {
        (value / "max").Error(fmt::format("expected max >= min ({0})", *p.min));
        return;
    }
    out.minValue = *p.min;
    out.maxValue = *p.max;
    // The lowest value stands in for a missing or refused default: with a range of -10 to 5, no
    // default gives -10, and a default of 8 is reported and also leaves -10.
    out.defaultValue = out.minValue;
    if (!p.defaultValue) return;
    if (*p.defaultValue < out.minValue || *p.defaultValue > out.maxValue)
        (value / "default").Error(fmt::format("expected a default within {0}..{1}", out.minValue, out.maxValue));
    else out.defaultValue = *p.defaultValue;
}

// Reads a list of a bank one item at a time, and refuses repeated names.
template <typename Item>
void ReadNamedList(const JsonValue& list, std::vector<Item>& out, void (*readItem)(const JsonValue&, Item&)) {
    if (!list.IsArray()) return;
    std::unordered_map<std::string, std::size_t> firstIndex;
    list.EachItem([&](const JsonValue& itemValue, std::size_t i) {
        Item item;
        readItem(itemValue, item);
        // Nameless items are dropped before the duplicate check, so two of them are not reported
        // as repeats of each other.
        if (item.name.empty()) return;
        // Stores the position in the JSON list, not in `out`, which may be shorter after drops.
        // For A, a nameless item, B, B the error on the last points to index 2, though the first B
        // is at 1 in `out`.
        auto [seen, inserted] = firstIndex.emplace(item.name, i);
        if (!inserted) {
            (itemValue / "name")
                .Error(
                    fmt::format("duplicate name \"{0}\" (first at {1}/{2})", item.name, list.Pointer(), seen->second));
            return;
        }
        out.push_back(std::move(item));
    });
}

void ReadBankName(const JsonValue& v, SoundBankDefinition& bank) {
    ReadName(v, bank.name);
    // The empty case is skipped because ReadName has already reported it; a second error on the
    // same value would add nothing.
    if (!bank.name.empty() && !IsValidBankName(bank.name))
        v.Error(fmt::format("bank name \"{0}\" must be a plain file name (no separators, not . or ..)", bank.name));
}

void ReadBankLanguage(const JsonValue& v, SoundBankDefinition& bank) {
    ReadName(v, bank.language);
    if (!bank.language.empty() && !IsValidBankName(bank.language))
        v.Error(
            fmt::format("language \"{0}\" must be a plain folder name (no separators, not . or ..)", bank.language));
}

void ReadEvents(const JsonValue& v, SoundBankDefinition& bank) {
    ReadNamedList<SoundEventDefinition>(v, bank.events, ReadEvent);
}

void ReadParameters(const JsonValue& v, SoundBankDefinition& bank) {
    ReadNamedList<SoundParameterDefinition>(v, bank.parameters, ReadParameter);
}

// Unlike in LOOSE_BANK, the name carries a description here, which is the difference `requireName`
// selects.
constexpr JsonField<SoundBankDefinition> BANK_IN_PACKAGE[] = {{"name", ReadBankName, "the bank's name"},
                                                              {"language", ReadBankLanguage},
                                                              {"events", ReadEvents},
                                                              {"parameters", ReadParameters}};
// There is no language entry because a loose variant is identified by the folder it lies in.
constexpr JsonField<SoundBankDefinition> LOOSE_BANK[] = {
    {"name", ReadBankName}, {"events", ReadEvents}, {"parameters", ReadParameters}};

}  // namespace

const JsonWording& SoundWording() { return SOUND_WORDING; }

// A value that is not an object leaves `out` untouched.
void ReadBankObject(const JsonValue& value, bool requireName, SoundBankDefinition& out) {
    if (!value.IsObject("a bank object")) return;
    if (requireName) value.ReadFields(BANK_IN_PACKAGE, out);
    else value.ReadFields(LOOSE_BANK, out);
}

}  // namespace Engine::Sound::detail
