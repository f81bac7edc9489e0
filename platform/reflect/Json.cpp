#include "platform/reflect/Json.h"

#include <cstdlib>

#include <fmt/format.h>

#include "platform/reflect/ContentDiagnostics.h"
#include "platform/reflect/JsonChecker.h"

namespace Engine {

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return fmt::format("an array of {0} elements", value.size());
        case Json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            constexpr size_t SHOWN_CHARS = 40;
            // Shown through dump() so that control characters and quotes stay readable in one line.
            const Json shown = s.size() > SHOWN_CHARS ? Json(s.substr(0, SHOWN_CHARS) + "...") : value;
            return "the text " + shown.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "the number " + value.dump();
        default:
            return "an unsupported value";
    }
}

std::string EscapePointerToken(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

Json FloatToJson(float value) {
    // fmt gives the shortest text that reads back as the same float; as a double that text is the
    // number a reader expects to see.
    const std::string text = fmt::format("{}", value);
    return Json(std::strtod(text.c_str(), nullptr));
}

namespace {

// The parser's own words without its prefix, printable on one line.
std::string CleanParseMessage(const std::string& what) {
    std::string m = what;
    const size_t column = m.find("column ");
    if (column != std::string::npos) {
        const size_t colon = m.find(": ", column);
        if (colon != std::string::npos) m = m.substr(colon + 2);
    } else if (const size_t bracket = m.find("] "); bracket != std::string::npos) {
        m = m.substr(bracket + 2);
    }
    for (char& c : m)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    if (m.size() > 200) m = m.substr(0, 200) + "...";
    return m;
}

}  // namespace

namespace detail {

// The offset where nesting first goes deeper than the limit, or npos.
size_t TooDeepOffset(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

JsonSyntaxError SyntaxErrorAt(std::string_view text, size_t offset, std::string message) {
    JsonSyntaxError error{1, 1, std::move(message)};
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
    return error;
}

JsonSyntaxError SyntaxErrorOf(std::string_view text, const std::exception& e) {
    const std::string message = CleanParseMessage(e.what());
    // byte is the 1-based position of the character the parser stopped at.
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e))
        return SyntaxErrorAt(text, parse->byte > 0 ? parse->byte - 1 : 0, message);
    // Other failures (a number too large) carry no position, but name the text they failed on.
    const std::string_view what = e.what();
    size_t at = std::string_view::npos;
    if (const size_t open = what.find(" '"); open != std::string_view::npos)
        if (const size_t close = what.find('\'', open + 2); close != std::string_view::npos && close > open + 2)
            at = text.find(what.substr(open + 2, close - open - 2));
    return SyntaxErrorAt(text, at == std::string_view::npos ? 0 : at, message);
}

}  // namespace detail

std::optional<Json> ParseJson(std::string_view text, const std::string& file, ContentDiagnostics& diagnostics) {
    return JsonChecker(file, diagnostics).Parse(text);
}

}  // namespace Engine
