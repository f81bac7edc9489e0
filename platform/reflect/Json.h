// Json: the JSON document type of content files. Object members keep the order they were written
// in, so authored dictionaries and lists read back in their authored order, and writing a file
// gives members in the order of the type's fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

class ContentDiagnostics;

using Json = nlohmann::ordered_json;

// Deeper nesting than this is refused before parsing, so no reader can run out of stack.
constexpr int MAX_JSON_DEPTH = 200;

// Parses a content file's text. Malformed JSON (or nesting deeper than MAX_JSON_DEPTH) adds one
// error naming the file, line and column to diagnostics and gives nothing. Never throws.
std::optional<Json> ParseJson(std::string_view text, const std::string& file, ContentDiagnostics& diagnostics);

// "a string \"fast\"", "a number 3", "an object", "an array", "null", "true": what was found, for
// messages of the form "expected …, got …". Long texts are shortened.
std::string DescribeJson(const Json& value);

// A JSON pointer segment for an object member: "~" and "/" escaped as "~0" and "~1".
std::string EscapePointerToken(std::string_view name);

// The shortest decimal that reads back as the same float, as a JSON number (so 0.1f writes 0.1).
Json FloatToJson(float value);

}  // namespace Engine
