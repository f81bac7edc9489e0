/*
 * Prints the command's messages and the log records of a run on one stream. RunConsole passes a
 * record to the timed log sink once StartRun was called, and before that prints it in the
 * command's own shape.
 */
#include "app/Console.h"

#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace Velmora::App {

void PrintError(std::string_view message, std::FILE* stream) { fmt::print(stream, "velmora: error: {}\n", message); }

void PrintWarning(std::string_view message, std::FILE* stream) {
    fmt::print(stream, "velmora: warning: {}\n", message);
}

bool DumbTerminal() {
    const char* term = std::getenv("TERM");
    // An unset TERM is not dumb.
    return term && std::strcmp(term, "dumb") == 0;
}

RunConsole::RunConsole(std::FILE* stream) : stream_(stream), log_(stream) {
    // Colour is only ever switched off here; otherwise the sink's own choice stands.
    if (DumbTerminal()) log_.SetColour(false);
}

void RunConsole::Write(const Engine::LogRecord& record) {
    // Tested first, so muting also silences a run that has started.
    if (muted_) return;
    if (running_) {
        log_.Write(record);
        return;
    }
    switch (record.level) {
        case Engine::LogLevel::Error:
            PrintError(record.message, stream_);
            break;
        case Engine::LogLevel::Warning:
            PrintWarning(record.message, stream_);
            break;
        case Engine::LogLevel::Info:
            fmt::print(stream_, "velmora: {}\n", record.message);
            break;
    }
}

}  // namespace Velmora::App
