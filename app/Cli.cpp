/*
 * Turns the command line into one command and its exit code. RunCli looks at the first word, hands
 * the remaining words to the command it names, and returns that command's code unchanged. The
 * usage texts are put together from the option table, the watchable properties and one shared list
 * of exit codes, so help follows those tables. The preview command is a function pointer that
 * stays null unless other code registers it.
 */
#include "app/Cli.h"

#include <fmt/format.h>

#include "app/Check.h"
#include "app/Console.h"
#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/Suggest.h"
#include "app/Watch.h"

namespace Velmora::App {

namespace {

// Inserted as a format argument, so braces added here would print as they are.
constexpr const char* EXIT_CODES = R"(Exit codes (the same for every command):
  0    done, nothing wrong
  1    done, and errors were found (check) or logged (play --strict)
  2    refused: bad arguments, content that cannot be played or checked, or an
       output file that cannot be written
  130  interrupted (Ctrl-C or SIGTERM); play still writes the summary, trace and
       report of the run so far
)";

// Used only to suggest a command after a typing mistake. RunCli chooses the command by its own
// comparisons, so a new command needs an entry here and a branch there.
const std::vector<std::string> COMMANDS = {"play", "check", "help", "preview"};

// The null is a constant initialiser, in place before any start-up code runs, so it cannot
// overwrite a registration made while other files' globals are being set up.
CommandFunction previewCommand = nullptr;  // set by the preview window's code when it is built

// The watchable properties, a few lines each.
std::string WatchHelp() {
    std::string out;
    for (const std::string& line : WatchablePropertyLines()) {
        std::string_view rest = line;
        bool first = true;
        // Splits one entry at its line breaks and indents what follows the first line by two more
        // spaces: "a\nb" becomes "  a" and "    b". With no break left, substr takes the whole
        // rest and the loop ends.
        while (true) {
            const size_t newline = rest.find('\n');
            out += fmt::format("  {}{}\n", first ? "" : "  ", rest.substr(0, newline));
            first = false;
            if (newline == std::string_view::npos) break;
            rest.remove_prefix(newline + 1);
        }
    }
    return out;
}

}  // namespace

std::string MainUsage() {
    // This text is a format string: each {} is filled in the order of the arguments, and a literal
    // brace would have to be doubled. The same holds for the other two usage texts.
    return fmt::format(R"(velmora — the runtime of an interactive virtual-reality film, played headless.

Usage:
  velmora play [EPISODE] [options]   play an episode (the bundled one by default) from boot to end
  velmora check [EPISODE]            load every content file of an episode and report its errors
  velmora preview [EPISODE] [opts]   play it in a desktop window, in real time (play's options too)
  velmora help [COMMAND]             the usage of a command
  velmora --help | --version

Options of play (velmora play --help says more):
{}
{})",
                       PlayOptionsHelp(), EXIT_CODES);
}

std::string PlayUsage() {
    return fmt::format(R"(Usage: velmora play [EPISODE] [options]

Plays an episode (the bundled one when EPISODE is not given) headless from its boot scene until
the chapter finishes, then prints a summary on standard output; the log goes to standard error.
The content is checked first, and an episode with errors is refused.
Options take their value as `--name value` or `--name=value`; `--` ends the options.

Options:
{}
Wall-clock figures (the speed-up, frame costs) are on summary lines of their own that start with
"  wall", so `grep -v '^  wall'` leaves what two runs of one episode have in common.

What --watch PATH:PROPERTY can watch (docs/watch.md):
{}
{})",
                       PlayOptionsHelp(), WatchHelp(), EXIT_CODES);
}

std::string CheckUsage() {
    return fmt::format(R"(Usage: velmora check [EPISODE]

Loads every content file of an episode (the bundled one when EPISODE is not given) and lists
every error and warning with its file and place on standard error, then a total on standard
output.

Options:
  --help            this help

{})",
                       EXIT_CODES);
}

void RegisterPreviewCommand(CommandFunction run) { previewCommand = run; }

int RunCli(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return RunCli(args);
}

// Takes the words after the program name. No words at all count as a request for help, not as an
// error.
int RunCli(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        fmt::print("{}", MainUsage());
        return EXIT_OK;
    }
    if (args[0] == "--version") {
        fmt::print("velmora {}\n", VELMORA_VERSION);
        return EXIT_OK;
    }
    // A topic without a usage text of its own is run as if it were the command, which gives the
    // same message and exit code as typing it. The call goes one level deep at most: it passes a
    // single word, and "help" alone has an empty topic.
    if (args[0] == "help") {
        const std::string topic = args.size() > 1 ? args[1] : "";
        if (topic.empty()) fmt::print("{}", MainUsage());
        else if (topic == "play") fmt::print("{}", PlayUsage());
        else if (topic == "check") fmt::print("{}", CheckUsage());
        else if (topic == "preview" && previewCommand) return previewCommand({"--help"});
        else return RunCli(std::vector<std::string>{topic});
        return EXIT_OK;
    }
    if (args[0] == "play") {
        PlayOptions options;
        // Parsing goes on after --help, so a wrong argument anywhere on the line is refused before
        // the help is shown.
        if (auto error = ParsePlayOptions({args.begin() + 1, args.end()}, options)) {
            PrintError(*error);
            return EXIT_REFUSED;
        }
        if (options.help) {
            fmt::print("{}", PlayUsage());
            return EXIT_OK;
        }
        return Player(std::move(options)).Run();
    }
    if (args[0] == "check") return RunCheck({args.begin() + 1, args.end()});
    // The command is known even when no preview was registered, so the user learns why it cannot
    // run and does not get "unknown command".
    if (args[0] == "preview") {
        if (previewCommand) return previewCommand({args.begin() + 1, args.end()});
        PrintError("this build has no preview window (it was configured with -DVELMORA_PREVIEW=OFF)");
        return EXIT_REFUSED;
    }
    // A likely match is offered first. Only without one does a leading dash decide whether the
    // word is called an option or a command.
    if (auto meant = ClosestMatch(args[0], COMMANDS))
        PrintError(fmt::format("unknown command '{}'; did you mean {}?", args[0], *meant));
    else if (args[0].rfind("-", 0) == 0) PrintError(fmt::format("unknown option '{}' (see velmora --help)", args[0]));
    else PrintError(fmt::format("unknown command '{}' (see velmora --help)", args[0]));
    return EXIT_REFUSED;
}

}  // namespace Velmora::App
