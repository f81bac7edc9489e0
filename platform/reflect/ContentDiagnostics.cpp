/*
 * Collects messages about content in order of arrival and renders each as one line of text. Error,
 * Warning, SyntaxError and Append all go through Add, which counts, echoes and stores, so the
 * error count stays in step with the list. Contains searches the rendered text, so a match may
 * also lie in the file name or pointer.
 */
#include "platform/reflect/ContentDiagnostics.h"

#include <fmt/format.h>

#include "platform/base/Log.h"

namespace Engine {

std::string Diagnostic::ToString() const {
    std::string out = file.empty() ? std::string("(no file)") : file;
    // A line of 0 means no position is known, and the column is then left out as well.
    if (line > 0) out += fmt::format(":{0}:{1}", line, column);
    if (!pointer.empty()) out += ": " + pointer;
    out += ": ";
    out += message;
    return out;
}

void ContentDiagnostics::Add(Diagnostic d) {
    if (d.severity == DiagnosticSeverity::Error) ++errors_;
    // The echo formats d, so it must run before d is moved into the list.
    if (echo_) Log::Write(d.severity == DiagnosticSeverity::Error ? LogLevel::Error : LogLevel::Warning, d.ToString());
    items_.push_back(std::move(d));
}

void ContentDiagnostics::Error(std::string file, std::string pointer, std::string message) {
    Add({DiagnosticSeverity::Error, std::move(file), std::move(pointer), 0, 0, std::move(message)});
}

void ContentDiagnostics::Warning(std::string file, std::string pointer, std::string message) {
    Add({DiagnosticSeverity::Warning, std::move(file), std::move(pointer), 0, 0, std::move(message)});
}

void ContentDiagnostics::SyntaxError(std::string file, int line, int column, std::string message) {
    Add({DiagnosticSeverity::Error, std::move(file), {}, line, column, std::move(message)});
}

void ContentDiagnostics::Append(ContentDiagnostics&& other) {
    for (Diagnostic& d : other.items_) Add(std::move(d));
    // The loop leaves moved-from entries behind; clearing drops them and resets other's error
    // count.
    other.Clear();
}

bool ContentDiagnostics::Contains(std::string_view text) const {
    for (const Diagnostic& d : items_)
        if (d.ToString().find(text) != std::string::npos) return true;
    return false;
}

bool ContentDiagnostics::Contains(DiagnosticSeverity severity, std::string_view text) const {
    for (const Diagnostic& d : items_)
        if (d.severity == severity && d.ToString().find(text) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
