// The command on a terminal: colour and the progress bar, and what TERM=dumb takes away. The
// terminal is a pseudo-terminal the test opens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "app/Console.h"
#include "app/ProgressBar.h"

using namespace Velmora::App;

namespace {

// Sets an environment variable (or clears it) for the scope.
class EnvironmentScope {
public:
    // The old value is copied, because setenv may overwrite the storage getenv points to. An empty
    // old_ means the variable was unset, so the destructor unsets it again. The name is kept as a
    // bare pointer and must outlive the scope.
    EnvironmentScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvironmentScope() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Terminal {
    int master = -1;
    std::FILE* stream = nullptr;  // the terminal side a program writes to
    Terminal() {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling
        // terminal. If a step fails, stream stays null, which the test asserts on, and the
        // destructor still closes an opened master.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        stream = std::fopen(ptsname(master), "w");
        // Unbuffered, so that written bytes reach the master side without a flush before Read
        // polls for them.
        if (stream) setvbuf(stream, nullptr, _IONBF, 0);
    }
    ~Terminal() {
        if (stream) std::fclose(stream);
        if (master >= 0) close(master);
    }
    // What was written so far.
    std::string Read() const {
        std::string out;
        char buf[1024];
        pollfd p{master, POLLIN, 0};
        // Reads until 100 ms pass with nothing new. The bytes are consumed, so a later call
        // returns only what was written since; the dumb half of the test does not see the escapes
        // of the xterm half.
        while (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
};

std::string LoggedOnTerminal(const Terminal& t) {
    RunConsole console(t.stream);
    console.StartRun();
    Engine::LogRecord record;
    record.level = Engine::LogLevel::Error;
    record.message = "Something broke";
    console.Write(record);
    return t.Read();
}

}  // namespace

TEST(Console, ATerminalGetsColourAndTheBarButADumbOneNeither) {
    Terminal terminal;
    ASSERT_TRUE(terminal.stream) << "no pseudo-terminal";
    // A NO_COLOR set where the tests run would by convention switch colour off and spoil the xterm
    // check.
    EnvironmentScope noColour("NO_COLOR", nullptr);
    {
        EnvironmentScope term("TERM", "xterm");
        EXPECT_FALSE(DumbTerminal());
        EXPECT_TRUE(ProgressBar(terminal.stream, true).Active());
        EXPECT_FALSE(ProgressBar(terminal.stream, false).Active()) << "--no-progress";
        EXPECT_NE(LoggedOnTerminal(terminal).find("\x1b["), std::string::npos);
    }
    {
        EnvironmentScope term("TERM", "dumb");
        EXPECT_TRUE(DumbTerminal());
        EXPECT_FALSE(ProgressBar(terminal.stream, true).Active());
        const std::string logged = LoggedOnTerminal(terminal);
        EXPECT_NE(logged.find("Something broke"), std::string::npos);
        EXPECT_EQ(logged.find('\x1b'), std::string::npos) << logged;
    }
}

TEST(Console, BeforeTheRunRecordsReadAsTheCommandsOwnMessagesAndAMutedOneSaysNothing) {
    std::FILE* out = std::tmpfile();
    RunConsole console(out);
    Engine::LogRecord record;
    record.level = Engine::LogLevel::Error;
    record.message = "episode.json: /frameRate: expected a number";
    console.Write(record);
    record.level = Engine::LogLevel::Warning;
    record.message = "episode.json: /colour: unknown setting";
    console.Write(record);
    // StartRun switches the form: a record before it reads as "velmora: level: text", one after it
    // carries the time and a short level. The level is still Warning from the record before.
    console.StartRun();
    record.time = 1.5;
    record.message = "Scene loaded after the signal";
    console.Write(record);
    // The same record again: the expected text ends after three lines, so a muted console must add
    // nothing.
    console.Mute();
    console.Write(record);
    std::rewind(out);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text,
              "velmora: error: episode.json: /frameRate: expected a number\n"
              "velmora: warning: episode.json: /colour: unknown setting\n"
              "[    1.500] warn  Scene loaded after the signal\n");
}
