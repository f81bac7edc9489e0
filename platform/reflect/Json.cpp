#include "platform/reflect/Json.h"

#include <cstdlib>

#include <fmt/format.h>

#include "platform/reflect/ContentDiagnostics.h"

namespace Engine {

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return fmt::format("an array of {0} elements", value.size());
    case Json::value_t::string: {
        const auto& s = value.get_ref<const std::string&>();
        constexpr size_t SHOWN_CHARS = 40;
        // Shown through dump() so that control characters and quotes stay readable in one line.
        const Json shown = s.size() > SHOWN_CHARS ? Json(s.substr(0, SHOWN_CHARS) + "...") : value;
        return "the text " + shown.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + value.dump();
    default: return "an unsupported value";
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

// 1-based line and column of a byte offset.
void LineAndColumn(std::string_view text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// The offset where nesting first goes deeper than the limit, or npos.
size_t TooDeep(std::string_view text) {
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

std::optional<Json> ParseJson(std::string_view text, const std::string& file, ContentDiagnostics& diagnostics) {
    if (const size_t deep = TooDeep(text); deep != std::string_view::npos) {
        int line = 0, column = 0;
        LineAndColumn(text, deep, line, column);
        diagnostics.SyntaxError(file, line, column,
                                fmt::format("malformed JSON: nested deeper than {0} levels", MAX_JSON_DEPTH));
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // byte is the 1-based position of the character the parser stopped at.
        int line = 0, column = 0;
        LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        diagnostics.SyntaxError(file, line, column, "malformed JSON: " + CleanParseMessage(e.what()));
    } catch (const std::exception& e) {
        diagnostics.SyntaxError(file, 1, 1, "malformed JSON: " + CleanParseMessage(e.what()));
    }
    return std::nullopt;
}

}  // namespace Engine
