/*
 * Checks message formatting, level filtering and the sinks that receive log records. A CaptureSink
 * receives records from its construction until its destruction, so each test makes one and reads
 * back what arrived. Sinks can be active together, and the logging calls are static.
 */
#include "platform/base/Log.h"

#include <gtest/gtest.h>

using Engine::CaptureSink;
using Engine::Log;
using Engine::LogLevel;

namespace {
// Has the two getters whose results show up in a record as context and contextId.
struct Named {
    std::string GetName() const { return "Rig"; }
    int32_t GetInstanceID() const { return 42; }
};
}  // namespace

TEST(Log, PositionalPlaceholdersAndLevels) {
    CaptureSink sink;
    Log::Info("Application Quality is {0} on {1}", "Standard", "Quest2");
    Log::Warning("{1} before {0}", "b", "a");
    Log::Error("Failed to load bank {0}. Result {1}", "Music", 7);
    ASSERT_EQ(sink.Records().size(), 3u);
    EXPECT_EQ(sink.Records()[0].message, "Application Quality is Standard on Quest2");
    EXPECT_EQ(sink.Records()[0].level, LogLevel::Info);
    EXPECT_EQ(sink.Records()[1].message, "a before b");
    EXPECT_EQ(sink.Records()[2].level, LogLevel::Error);
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "Result 7"));
    EXPECT_FALSE(sink.Contains(LogLevel::Info, "Result 7"));
}

TEST(Log, ContextObjectAndMinimumLevel) {
    CaptureSink sink;
    Named n;
    Log::Warning(&n, "moved {0}", 3);
    ASSERT_EQ(sink.Records().size(), 1u);
    EXPECT_EQ(sink.Records()[0].context, "Rig");
    EXPECT_EQ(sink.Records()[0].contextId, 42);

    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("hidden");
    Log::Error("shown");
    // The minimum level belongs to Log and not to the sink, so it is set back here; otherwise
    // later tests would lose their Info messages.
    Log::SetMinimumLevel(LogLevel::Info);
    EXPECT_EQ(sink.Records().size(), 2u);
    EXPECT_EQ(sink.Records()[1].message, "shown");
}

TEST(Log, SinksStackAndRemoveThemselves) {
    auto outer = std::make_unique<CaptureSink>();
    {
        CaptureSink inner;
        Log::Info("both");
        EXPECT_EQ(inner.Records().size(), 1u);
    }
    Log::Info("outer only");
    // The outer sink received "both" alongside the inner one and goes on receiving after that one
    // has ended.
    EXPECT_EQ(outer->Messages(), (std::vector<std::string>{"both", "outer only"}));
}

TEST(Log, ConsoleSinkHonoursNoColourOnAPlainStream) {
    std::FILE* f = std::tmpfile();
    Engine::ConsoleSink console(f);
    EXPECT_FALSE(console.Colour());  // not a terminal
    Engine::LogRecord r;
    r.level = LogLevel::Warning;
    r.message = "careful";
    console.Write(r);
    // A stream that was written must be repositioned before it is read, and reading has to start
    // at the beginning.
    std::rewind(f);
    char buf[128] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_NE(std::string(buf).find("careful"), std::string::npos);
    // Escape followed by a bracket starts a terminal colour sequence.
    EXPECT_EQ(std::string(buf).find("\x1b["), std::string::npos);
    std::fclose(f);
}
