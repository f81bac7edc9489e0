// Json: the JSON document type of content files. Object members keep the order they were written
// in, so authored dictionaries and lists read back in their authored order, and writing a file
// gives members in the order of the type's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace Engine {

class ContentDiagnostics;

using Json = nlohmann::ordered_json;

// Deeper nesting than this is refused before parsing, so no reader can run out of stack.
constexpr int MAX_JSON_DEPTH = 200;

// Where JSON text breaks (1-based line and column) and why, in the parser's words.
struct JsonSyntaxError {
    int line = 1;
    int column = 1;
    std::string message;
};

namespace detail {
// The document when the text is well-formed JSON within MAX_JSON_DEPTH of the forms the quick
// reader takes; nothing otherwise (then the general parser reads it and names the fault).
std::optional<Json> ParseJsonQuickly(std::string_view text);
size_t TooDeepOffset(std::string_view text);
JsonSyntaxError SyntaxErrorAt(std::string_view text, size_t offset, std::string message);
JsonSyntaxError SyntaxErrorOf(std::string_view text, const std::exception& e);
}  // namespace detail

// Parses JSON text; readers of outside text call it through JsonChecker::Parse (JsonChecker.h),
// which reports the error. Every way the bytes can be wrong gives nothing and one error: malformed
// text, numbers too large for a number (which the parser throws for even when told not to), and
// nesting deeper than MAX_JSON_DEPTH, refused before parsing so that no reader can run out of
// stack. Never throws.
template <class J = Json>
std::optional<J> ParseJsonText(std::string_view text, JsonSyntaxError& error) {
    if constexpr (std::is_same_v<J, Json>)
        if (std::optional<Json> quick = detail::ParseJsonQuickly(text)) return quick;
    if (const size_t deep = detail::TooDeepOffset(text); deep != std::string_view::npos) {
        error = detail::SyntaxErrorAt(text, deep, "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
        return std::nullopt;
    }
    try {
        return J::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        error = detail::SyntaxErrorOf(text, e);
    }
    return std::nullopt;
}

// Parses a content file's text: JsonChecker(file, diagnostics).Parse(text). Malformed JSON adds one
// error naming the file, line and column to diagnostics and gives nothing. Never throws.
std::optional<Json> ParseJson(std::string_view text, const std::string& file, ContentDiagnostics& diagnostics);

// "the text \"fast\"", "the number 3", "an object", "an array of 2 elements", "null", "true": what was found, for
// messages of the form "expected …, got …". Long texts are shortened.
std::string DescribeJson(const Json& value);

// A JSON pointer segment for an object member: "~" and "/" escaped as "~0" and "~1".
std::string EscapePointerToken(std::string_view name);

// The shortest decimal that reads back as the same float, as a JSON number (so 0.1f writes 0.1).
Json FloatToJson(float value);

}  // namespace Engine
