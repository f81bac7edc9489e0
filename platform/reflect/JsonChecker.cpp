/*
 * Reads parsed JSON as typed values and reports wrong ones at their place. Each JsonValue points
 * to the shared JsonChecker, to its JSON node and to the value it was reached from. A failed read
 * goes to Expected, which builds the pointer by walking those parent links, then to
 * JsonChecker::Add, which counts the message, applies the limit and passes it to
 * ContentDiagnostics. The links are raw pointers, so the parents and the document must outlive the
 * values made from them.
 */
#include "platform/reflect/JsonChecker.h"

#include <cfloat>
#include <cmath>

namespace Engine {

std::string JoinChoices(std::span<const std::string_view> names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // Two names give "a or b"; three give "a, b or c".
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

// ---------------------------------------------------------------- the checker

JsonChecker::JsonChecker(std::string file, ContentDiagnostics& diagnostics, const JsonWording& wording)
    : file_(std::move(file)), diagnostics_(diagnostics), wording_(wording) {}

std::optional<Json> JsonChecker::Parse(std::string_view text) {
    JsonSyntaxError syntax;
    std::optional<Json> json = ParseJsonText<Json>(text, syntax);
    if (!json) {
        // Only SyntaxError carries a line and column, so this bypasses Add: the counters are
        // raised here and the message limit does not apply.
        ++errors_;
        ++messages_;
        diagnostics_.SyntaxError(file_, syntax.line, syntax.column, "malformed JSON: " + syntax.message);
    }
    return json;
}

void JsonChecker::Add(DiagnosticSeverity severity, std::string pointer, std::string message) {
    // Counted before the limit is looked at, so ErrorCount includes errors that are not shown.
    if (severity == DiagnosticSeverity::Error) ++errors_;
    ++messages_;
    // With a limit of 2, messages 1 and 2 pass, the third is replaced by the notice, which takes
    // its severity, and later ones are only counted.
    if (limit_ == 0 || messages_ <= limit_)
        diagnostics_.Add({severity, file_, std::move(pointer), 0, 0, std::move(message)});
    else if (messages_ == limit_ + 1) diagnostics_.Add({severity, file_, {}, 0, 0, "further errors not shown"});
}

void JsonChecker::Error(std::string pointer, std::string message) {
    Add(DiagnosticSeverity::Error, std::move(pointer), std::move(message));
}

void JsonChecker::Warning(std::string pointer, std::string message) {
    Add(DiagnosticSeverity::Warning, std::move(pointer), std::move(message));
}

// ---------------------------------------------------------------- places

void JsonValue::AppendPointer(std::string& out) const {
    // Parents write first, so an unnamed root, the member "events" and item 3 give "/events/3".
    if (parent_) parent_->AppendPointer(out);
    switch (step_) {
        case Step::Root:
            out += name_;
            break;
        case Step::Member:
            out += '/';
            out += EscapePointerToken(name_);
            break;
        case Step::Item:
            out += '/';
            out += std::to_string(index_);
            break;
    }
}

std::string JsonValue::Pointer() const {
    std::string out;
    AppendPointer(out);
    return out;
}

void JsonValue::Error(std::string message) const { checker_->Error(Pointer(), std::move(message)); }

void JsonValue::Warning(std::string message) const { checker_->Warning(Pointer(), std::move(message)); }

void JsonValue::Expected(std::string_view what) const {
    Error(fmt::format("expected {0}, got {1}", what, checker_->Describe(*json_)));
}

JsonValue JsonValue::operator/(std::string_view member) const& {
    // find gives end() on anything but an object, so a member of a number also reads as null. NONE
    // is static because the returned value keeps its address.
    auto it = json_->find(member);
    // A member that is not there reads as null, still at its own place.
    static const Json NONE;
    return JsonValue(*this, it == json_->end() ? NONE : *it, member);
}

JsonValue JsonValue::operator[](size_t index) const& {
    static const Json NONE;
    // Indexing a const array past its end is undefined and indexing a non-array can throw, so both
    // are ruled out first.
    return JsonValue(*this, json_->is_array() && index < json_->size() ? (*json_)[index] : NONE, index);
}

// Unlike operator/, this tells an absent member (nullopt) from one written as null, which is
// found.
std::optional<JsonValue> JsonValue::Find(std::string_view member) const& {
    if (!json_->is_object()) return std::nullopt;
    auto it = json_->find(member);
    if (it == json_->end()) return std::nullopt;
    return JsonValue(*this, *it, member);
}

void JsonValue::ReportUnknown(std::string_view member, std::span<const std::string_view> known,
                              const JsonTableRules& rules) const {
    // The table's words win over the format's. fmt::runtime gives up the compile-time check, so a
    // pattern that does not fit its arguments throws when the message is built.
    const std::string_view pattern =
        rules.unknownMember.empty() ? checker_->Wording().unknownMember : rules.unknownMember;
    std::string message = fmt::format(fmt::runtime(pattern), member, JoinChoices(known));
    if (checker_->Wording().unknownSeverity == DiagnosticSeverity::Warning) Warning(std::move(message));
    else Error(std::move(message));
}

// Called on the object, since a missing member has no value of its own; ReportUnknown is called on
// the member itself.
void JsonValue::ReportMissing(std::string_view member, std::string_view what, const JsonTableRules& rules) const {
    const std::string_view pattern =
        rules.missingMember.empty() ? checker_->Wording().missingMember : rules.missingMember;
    Error(fmt::format(fmt::runtime(pattern), member, what));
}

// ---------------------------------------------------------------- values

bool JsonValue::IsObject(std::string_view what) const {
    // A false result has already been reported, so callers need not add a message.
    if (json_->is_object()) return true;
    Expected(what);
    return false;
}

bool JsonValue::IsArray(std::string_view what) const {
    if (json_->is_array()) return true;
    Expected(what);
    return false;
}

std::optional<double> JsonValue::Number(std::string_view what) const {
    if (json_->is_number()) {
        // Integers are converted too, and those beyond 2^53 may be rounded.
        const double d = json_->get<double>();
        if (std::isfinite(d)) return d;
    }
    Expected(what);
    return std::nullopt;
}

std::optional<double> JsonValue::Number(double min, double max, std::string_view what) const {
    if (json_->is_number()) {
        const double d = json_->get<double>();
        if (std::isfinite(d) && d >= min && d <= max) return d;
    }
    Expected(what);
    return std::nullopt;
}

std::optional<double> JsonValue::Above(double min, double max, std::string_view what) const {
    if (json_->is_number()) {
        const double d = json_->get<double>();
        // min itself is refused and max accepted: from 0 to 10, 0 fails and 10 passes.
        if (std::isfinite(d) && d > min && d <= max) return d;
    }
    Expected(what);
    return std::nullopt;
}

std::optional<float> JsonValue::Float(std::string_view what) const {
    if (json_->is_number()) {
        const double d = json_->get<double>();
        // The range is tested before the cast, which is undefined for a double outside float's
        // range. 1e39 is refused, while 1e-50 passes and becomes 0.
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) return static_cast<float>(d);
    }
    Expected(what);
    return std::nullopt;
}

std::optional<int64_t> JsonValue::Whole(int64_t min, int64_t max, std::string_view what) const {
    // This test must come first: is_number_integer is also true for unsigned values, and a value
    // above the int64_t maximum would turn negative there.
    if (json_->is_number_unsigned()) {
        const uint64_t u = json_->get<uint64_t>();
        // Without max >= 0, a max of -1 would cast to the largest uint64_t and admit every u. Once
        // u <= max holds, u fits an int64_t and can be compared with min.
        if (max >= 0 && u <= static_cast<uint64_t>(max) && static_cast<int64_t>(u) >= min)
            return static_cast<int64_t>(u);
    } else if (json_->is_number_integer()) {
        const int64_t v = json_->get<int64_t>();
        if (v >= min && v <= max) return v;
    } else if (json_->is_number_float()) {
        // 3.0 is read as 3 and 3.5 fails the floor test.
        const double d = json_->get<double>();
        // Bounds kept inside what an int64 holds exactly, so the conversion is defined.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18) {
            const auto v = static_cast<int64_t>(d);
            if (v >= min && v <= max) return v;
        }
    }
    Expected(what);
    return std::nullopt;
}

std::optional<bool> JsonValue::Bool(std::string_view what) const {
    // Nothing is converted: 0, 1 and "true" are reported.
    if (json_->is_boolean()) return json_->get<bool>();
    Expected(what);
    return std::nullopt;
}

const std::string* JsonValue::Text(std::string_view what) const {
    // The pointer leads into the document, so it is valid only while that document lives
    // unchanged.
    if (json_->is_string()) return &json_->get_ref<const std::string&>();
    Expected(what);
    return nullptr;
}

}  // namespace Engine
