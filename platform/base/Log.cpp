/*
 * Takes a formatted message, counts it by level, stamps it with the frame and time last given to
 * SetClock, and passes it to the added sinks in the order they were added. Sinks and counts sit in
 * one state shared by the whole process. CaptureSink adds itself when built and removes itself
 * when destroyed, so the log reaches it only in between.
 */
#include "platform/base/Log.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace Engine {

namespace {

struct LogState {
    std::vector<ILogSink*> sinks;
    // Indexed by the level's value, Info 0 to Error 2, so another level needs a larger array.
    std::array<int64_t, 3> counts{};
    // Used only while no sink has been added, so that nothing logged is ever lost.
    std::unique_ptr<ConsoleSink> fallback;
};

// Built on first use, so a static object in another source file can log before main starts.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string message, const LogContext* ctx) {
    if (!Enabled(level)) return;
    LogState& s = State();
    s.counts[static_cast<size_t>(level)]++;
    LogRecord record;
    record.level = level;
    record.message = std::move(message);
    if (ctx) {
        record.context = ctx->name;
        record.contextId = ctx->instanceId;
    }
    record.frame = frame_;
    record.time = time_;
    // Tested for each record, so the console serves again once the last sink is removed.
    if (s.sinks.empty()) {
        if (!s.fallback) s.fallback = std::make_unique<ConsoleSink>(stderr);
        s.fallback->Write(record);
        return;
    }
    // A sink may remove itself while writing; walk a copy.
    auto sinks = s.sinks;
    // A sink removed during this loop still gets the record if its turn is yet to come, so it must
    // stay alive until the loop ends.
    for (ILogSink* sink : sinks) sink->Write(record);
}

void Log::AddSink(ILogSink* sink) { State().sinks.push_back(sink); }

void Log::RemoveSink(ILogSink* sink) {
    auto& v = State().sinks;
    // Searches from the back, so a sink added twice loses its latest entry. In {a, b, a} the
    // search for a stops at index 2; base() points one past that, and std::next brings it back to
    // 2.
    auto it = std::find(v.rbegin(), v.rend(), sink);
    if (it != v.rend()) v.erase(std::next(it).base());
}

int64_t Log::Count(LogLevel level) { return State().counts[static_cast<size_t>(level)]; }

void Log::ResetCounts() { State().counts = {}; }

ConsoleSink::ConsoleSink(std::FILE* stream) : stream_(stream) {
    // A NO_COLOR that is set but empty leaves colour on for a terminal.
    const char* noColour = std::getenv("NO_COLOR");
    colour_ = isatty(fileno(stream)) && !(noColour && *noColour);
}

void ConsoleSink::Write(const LogRecord& r) {
    if (beforeWrite_) beforeWrite_(stream_);
    const char* tag = r.level == LogLevel::Error ? "error" : r.level == LogLevel::Warning ? "warn " : "info ";
    const char* on = "";
    const char* off = "";
    if (colour_) {
        on = r.level == LogLevel::Error ? "\x1b[31m" : r.level == LogLevel::Warning ? "\x1b[33m" : "\x1b[2m";
        off = "\x1b[0m";
    }
    if (r.context.empty()) fmt::print(stream_, "{}[{:>9.3f}] {}{} {}\n", on, r.time, tag, off, r.message);
    else fmt::print(stream_, "{}[{:>9.3f}] {}{} {} ({})\n", on, r.time, tag, off, r.message, r.context);
}

CaptureSink::CaptureSink() { Log::AddSink(this); }
CaptureSink::~CaptureSink() { Log::RemoveSink(this); }

std::vector<std::string> CaptureSink::Messages() const {
    std::vector<std::string> out;
    for (const auto& r : records_) out.push_back(r.message);
    return out;
}

std::vector<std::string> CaptureSink::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& r : records_)
        if (r.level == level) out.push_back(r.message);
    return out;
}

// An empty text is found in any record, so the answer is then false only when there are no
// records.
bool CaptureSink::Contains(std::string_view text) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const LogRecord& r) { return r.message.find(text) != std::string::npos; });
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.level == level && r.message.find(text) != std::string::npos;
    });
}

size_t CaptureSink::Count(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) { return r.level == level; }));
}

}  // namespace Engine
