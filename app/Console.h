// Console: how the `velmora` command talks on standard error.
// - Its own messages have one shape: "velmora: error: …" (and "velmora: warning: …").
// - A run's log: records made before the run's world is built (reading the settings, checking
//   the content) are the command's messages and print in that shape; from then on they are the
//   run's timed log lines. After a refusal the log is muted, so tearing down what was built for
//   the refused run adds nothing below the reason.
// - TERM=dumb (or NO_COLOR, or a stream that is no terminal) means no colour; TERM=dumb also
//   means no progress bar.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/base/Log.h"

namespace Velmora::App {

// "velmora: error: <message>" on the stream (stderr by default).
void PrintError(std::string_view message, std::FILE* stream = stderr);
void PrintWarning(std::string_view message, std::FILE* stream = stderr);

// TERM is "dumb": a terminal that can neither colour nor redraw a line.
bool DumbTerminal();

class RunConsole final : public Engine::ILogSink {
public:
    explicit RunConsole(std::FILE* stream = stderr);
    void Write(const Engine::LogRecord& record) override;
    // For the progress bar (ConsoleSink::SetBeforeWrite).
    void SetBeforeWrite(void (*hook)(std::FILE*)) { log_.SetBeforeWrite(hook); }
    void StartRun() { running_ = true; }
    void Mute() { muted_ = true; }

private:
    std::FILE* stream_;
    Engine::ConsoleSink log_;
    bool running_ = false;
    bool muted_ = false;
};

}  // namespace Velmora::App
