// ContentDiagnostics: the messages about content files, each naming the file, the place in it (a
// JSON pointer such as /objects/3/components/0/speed, or a line and column for malformed JSON) and
// what was expected. Loaders add to a collector; a collector may also echo each message to the log
// as it arrives (main thread only). Parsing stages that run off the main thread use a collector
// that does not echo and hand it over to be reported later.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class DiagnosticSeverity { Warning, Error };

struct Diagnostic {
    DiagnosticSeverity severity = DiagnosticSeverity::Error;
    std::string file;     // content path under the episode root, e.g. "scenes/Boot.scene.json"
    std::string pointer;  // JSON pointer of the bad value; empty for the whole file
    int line = 0;         // for malformed JSON: 1-based line and column of the fault, else 0
    int column = 0;
    std::string message;  // what was wrong / expected

    // "scenes/Boot.scene.json: /objects/3/name: expected a string, got a number 3"
    // "scenes/Boot.scene.json:12:5: malformed JSON: …"
    std::string ToString() const;
};

class ContentDiagnostics {
public:
    // echoToLog: every message is also written to the engine log when it is added.
    explicit ContentDiagnostics(bool echoToLog = false) : echo_(echoToLog) {}

    void Error(std::string file, std::string pointer, std::string message);
    void Warning(std::string file, std::string pointer, std::string message);
    void SyntaxError(std::string file, int line, int column, std::string message);
    void Add(Diagnostic d);
    // Moves every message of other into this one (echoing them when this one echoes).
    void Append(ContentDiagnostics&& other);

    const std::vector<Diagnostic>& All() const { return items_; }
    size_t ErrorCount() const { return errors_; }
    size_t WarningCount() const { return items_.size() - errors_; }
    bool HasErrors() const { return errors_ > 0; }
    bool Empty() const { return items_.empty(); }
    // True when some message (of the given severity, when given) contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(DiagnosticSeverity severity, std::string_view text) const;
    void Clear() {
        items_.clear();
        errors_ = 0;
    }

    bool EchoesToLog() const { return echo_; }
    void SetEchoToLog(bool echo) { echo_ = echo; }

private:
    std::vector<Diagnostic> items_;
    size_t errors_ = 0;
    bool echo_;
};

}  // namespace Engine
