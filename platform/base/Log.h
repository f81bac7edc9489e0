// The engine log: three levels (information, warning, error), fmt positional formatting so the
// system's "{0} ... {1}" texts work as written, an optional context object, and pluggable sinks.
// With no sink installed, records go to a console sink on stderr. Formatting is skipped entirely
// for records below the minimum level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

enum class LogLevel : uint8_t { Info = 0, Warning = 1, Error = 2 };

const char* ToString(LogLevel level);

// Names the object a record is about. Anything with GetName() and GetInstanceID() converts.
struct LogContext {
    std::string name;
    int32_t instanceId = 0;

    LogContext() = default;
    LogContext(std::string n, int32_t id) : name(std::move(n)), instanceId(id) {}
    template <class T>
    requires requires(const T& t) {
        t.GetName();
        t.GetInstanceID();
    }
    LogContext(const T* obj) {
        if (obj) {
            name = std::string(obj->GetName());
            instanceId = obj->GetInstanceID();
        }
    }
};

struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context;  // context object's name, empty when none
    int32_t contextId = 0;
    int64_t frame = 0;  // frame count when the record was made
    double time = 0.0;  // unscaled game time when the record was made
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogRecord& record) = 0;
};

class Log {
public:
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Emit(LogLevel::Info, nullptr, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Emit(LogLevel::Warning, nullptr, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Emit(LogLevel::Error, nullptr, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Info(const LogContext& ctx, fmt::format_string<A...> f, A&&... a) {
        Emit(LogLevel::Info, &ctx, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Warning(const LogContext& ctx, fmt::format_string<A...> f, A&&... a) {
        Emit(LogLevel::Warning, &ctx, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Error(const LogContext& ctx, fmt::format_string<A...> f, A&&... a) {
        Emit(LogLevel::Error, &ctx, f, std::forward<A>(a)...);
    }

    // Writes an already formatted message (texts built at run time, not format strings).
    static void Write(LogLevel level, std::string message, const LogContext* ctx = nullptr);

    static bool Enabled(LogLevel level) { return level >= minimumLevel_; }
    static void SetMinimumLevel(LogLevel level) { minimumLevel_ = level; }
    static LogLevel MinimumLevel() { return minimumLevel_; }

    // Sinks are not owned; the caller keeps them alive while added.
    static void AddSink(ILogSink* sink);
    static void RemoveSink(ILogSink* sink);

    // Records made so far at each level (also those below the minimum level are not counted).
    static int64_t Count(LogLevel level);
    static void ResetCounts();

    // The frame driver stamps records with its clock.
    static void SetClock(int64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }

private:
    template <class... A>
    static void Emit(LogLevel level, const LogContext* ctx, fmt::format_string<A...> f, A&&... a) {
        if (!Enabled(level)) return;
        Write(level, fmt::format(f, std::forward<A>(a)...), ctx);
    }

    static inline LogLevel minimumLevel_ = LogLevel::Info;
    static inline int64_t frame_ = 0;
    static inline double time_ = 0.0;
};

// Writes to stderr (or a given stream), coloured by level when the stream is a terminal and the
// NO_COLOR environment variable is unset.
class ConsoleSink final : public ILogSink {
public:
    explicit ConsoleSink(std::FILE* stream = stderr);
    void Write(const LogRecord& record) override;
    void SetColour(bool on) { colour_ = on; }
    bool Colour() const { return colour_; }
    // Lines like the progress bar can clear the current terminal line before a record prints.
    void SetBeforeWrite(void (*hook)(std::FILE*)) { beforeWrite_ = hook; }

private:
    std::FILE* stream_;
    bool colour_;
    void (*beforeWrite_)(std::FILE*) = nullptr;
};

// Keeps every record it sees; installs itself for its lifetime. Used by tests to read the log.
class CaptureSink final : public ILogSink {
public:
    CaptureSink();
    ~CaptureSink() override;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void Write(const LogRecord& record) override { records_.push_back(record); }

    const std::vector<LogRecord>& Records() const { return records_; }
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(LogLevel level) const;
    // True when some record at the level (any level when omitted) contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
};

}  // namespace Engine
