#include "platform/sound/SoundJsonReader.h"

#include "platform/reflect/Json.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <unordered_map>

namespace Engine::Sound::Detail {

namespace {

// Past this many messages a broken file says only that there are more.
constexpr std::size_t MAX_MESSAGES_PER_FILE = 20;

std::string Describe(const nlohmann::json& value)
{
    return value.type_name();
}

void CheckMembers(const nlohmann::json& object, const std::string& pointer,
    std::initializer_list<std::string_view> allowed, JsonErrors& errors)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view name : allowed)
            known = known || it.key() == name;
        if (!known)
            errors.Add(pointer + "/" + it.key(), "unknown member");
    }
}

bool ReadName(const nlohmann::json& object, const std::string& pointer, std::string& out, JsonErrors& errors)
{
    auto it = object.find("name");
    if (it == object.end()) {
        errors.Add(pointer, "missing member \"name\"");
        return false;
    }
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        errors.Add(pointer + "/name", "expected a non-empty string, got " +
            (it->is_string() ? std::string("an empty string") : Describe(*it)));
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Reads a finite number that fits a float; false (with a message) otherwise.
bool ReadFloat(const nlohmann::json& value, const std::string& pointer, float& out, JsonErrors& errors)
{
    if (!value.is_number()) {
        errors.Add(pointer, "expected a number, got " + Describe(value));
        return false;
    }
    const double d = value.get<double>();
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) {
        errors.Add(pointer, "expected a finite number");
        return false;
    }
    out = f;
    return true;
}

void ReadNameList(const nlohmann::json& value, const std::string& pointer, std::vector<std::string>& out,
    JsonErrors& errors)
{
    if (!value.is_array()) {
        errors.Add(pointer, "expected an array of names, got " + Describe(value));
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto& item = value[i];
        if (!item.is_string() || item.get_ref<const std::string&>().empty())
            errors.Add(fmt::format("{0}/{1}", pointer, i), "expected a non-empty string, got " +
                (item.is_string() ? std::string("an empty string") : Describe(item)));
        else
            out.push_back(item.get<std::string>());
    }
}

void ReadEvent(const nlohmann::json& value, const std::string& pointer, SoundEventDefinition& out,
    JsonErrors& errors)
{
    if (!value.is_object()) {
        errors.Add(pointer, "expected an event object, got " + Describe(value));
        return;
    }
    CheckMembers(value, pointer, {"name", "duration", "loop", "parameters", "stops"}, errors);
    ReadName(value, pointer, out.name, errors);
    if (auto it = value.find("duration"); it != value.end()) {
        float duration = 0.0f;
        if (ReadFloat(*it, pointer + "/duration", duration, errors)) {
            if (duration < 0.0f)
                errors.Add(pointer + "/duration", "expected a duration of 0 seconds or more");
            else
                out.duration = duration;
        }
    }
    if (auto it = value.find("loop"); it != value.end()) {
        if (it->is_boolean())
            out.loop = it->get<bool>();
        else
            errors.Add(pointer + "/loop", "expected a boolean, got " + Describe(*it));
    }
    if (auto it = value.find("parameters"); it != value.end())
        ReadNameList(*it, pointer + "/parameters", out.parameters, errors);
    if (auto it = value.find("stops"); it != value.end())
        ReadNameList(*it, pointer + "/stops", out.stops, errors);
}

void ReadParameter(const nlohmann::json& value, const std::string& pointer, SoundParameterDefinition& out,
    JsonErrors& errors)
{
    if (!value.is_object()) {
        errors.Add(pointer, "expected a parameter object, got " + Describe(value));
        return;
    }
    CheckMembers(value, pointer, {"name", "min", "max", "default"}, errors);
    ReadName(value, pointer, out.name, errors);
    bool rangeRead = true;
    for (auto [key, target] : {std::pair{"min", &out.minValue}, std::pair{"max", &out.maxValue}}) {
        auto it = value.find(key);
        if (it == value.end()) {
            errors.Add(pointer, fmt::format("missing member \"{0}\"", key));
            rangeRead = false;
        } else {
            rangeRead = ReadFloat(*it, pointer + "/" + key, *target, errors) && rangeRead;
        }
    }
    if (!rangeRead)
        return;
    if (out.minValue > out.maxValue) {
        errors.Add(pointer + "/max", fmt::format("expected max >= min ({0})", out.minValue));
        return;
    }
    out.defaultValue = out.minValue;
    if (auto it = value.find("default"); it != value.end()) {
        float defaultValue = 0.0f;
        if (ReadFloat(*it, pointer + "/default", defaultValue, errors)) {
            if (defaultValue < out.minValue || defaultValue > out.maxValue)
                errors.Add(pointer + "/default",
                    fmt::format("expected a default within {0}..{1}", out.minValue, out.maxValue));
            else
                out.defaultValue = defaultValue;
        }
    }
}

// Reads an optional array member of a bank, one item at a time, and refuses repeated names.
template <typename Item, typename ReadItem>
void ReadNamedList(const nlohmann::json& bank, const std::string& bankPointer, const char* member,
    std::vector<Item>& out, JsonErrors& errors, ReadItem readItem)
{
    auto it = bank.find(member);
    if (it == bank.end())
        return;
    const std::string pointer = bankPointer + "/" + member;
    if (!it->is_array()) {
        errors.Add(pointer, "expected an array, got " + Describe(*it));
        return;
    }
    std::unordered_map<std::string, std::size_t> firstIndex;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string itemPointer = fmt::format("{0}/{1}", pointer, i);
        Item item;
        readItem((*it)[i], itemPointer, item, errors);
        if (item.name.empty())
            continue;
        auto [seen, inserted] = firstIndex.emplace(item.name, i);
        if (!inserted) {
            errors.Add(itemPointer + "/name",
                fmt::format("duplicate name \"{0}\" (first at {1}/{2})", item.name, pointer, seen->second));
            continue;
        }
        out.push_back(std::move(item));
    }
}

} // namespace

JsonErrors::JsonErrors(const std::string& fileLabel, std::vector<std::string>& out)
    : fileLabel_(fileLabel), out_(out)
{
}

void JsonErrors::Add(const std::string& pointer, const std::string& message)
{
    ++count_;
    if (count_ <= MAX_MESSAGES_PER_FILE)
        out_.push_back(fmt::format("{0}: {1}: {2}", fileLabel_, pointer.empty() ? "/" : pointer, message));
    else if (count_ == MAX_MESSAGES_PER_FILE + 1)
        out_.push_back(fmt::format("{0}: further errors not shown", fileLabel_));
}

void JsonErrors::AddAt(std::size_t line, std::size_t column, const std::string& message)
{
    ++count_;
    out_.push_back(fmt::format("{0}: line {1}, column {2}: {3}", fileLabel_, line, column, message));
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonErrors& errors)
{
    Engine::JsonSyntaxError syntax;
    std::optional<nlohmann::json> json = Engine::ParseJsonText<nlohmann::json>(text, syntax);
    if (!json) errors.AddAt(static_cast<std::size_t>(syntax.line), static_cast<std::size_t>(syntax.column), syntax.message);
    return json;
}

void ReadBankObject(const nlohmann::json& value, const std::string& pointer, bool requireName,
    SoundBankDefinition& out, JsonErrors& errors)
{
    if (!value.is_object()) {
        errors.Add(pointer, "expected a bank object, got " + Describe(value));
        return;
    }
    CheckMembers(value, pointer, {"name", "events", "parameters"}, errors);
    if (requireName || value.contains("name")) {
        if (ReadName(value, pointer, out.name, errors) && !IsValidBankName(out.name))
            errors.Add(pointer + "/name",
                fmt::format("bank name \"{0}\" must be a plain file name (no separators, not . or ..)", out.name));
    }
    ReadNamedList(value, pointer, "events", out.events, errors, ReadEvent);
    ReadNamedList(value, pointer, "parameters", out.parameters, errors, ReadParameter);
}

} // namespace Engine::Sound::Detail
