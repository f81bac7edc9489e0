// The `velmora` command line: `velmora play [EPISODE] [options]`, `velmora check [EPISODE]`,
// `velmora help [COMMAND]`, `--help`, `--version`. Returns the process exit code, which means the
// same for every command:
//   0    done, nothing wrong
//   1    done, and errors were found (check) or logged (play --strict)
//   2    refused: bad arguments, content that cannot be played or checked, an output file that
//        cannot be written
//   130  interrupted (Ctrl-C or SIGTERM); what was done so far is written
// Errors of the command go to standard error as "velmora: error: …"; a mistyped command or
// option gets what was likely meant.
#pragma once

#include <string>
#include <vector>

namespace Velmora::App {

constexpr int EXIT_OK = 0;
constexpr int EXIT_ERRORS = 1;
constexpr int EXIT_REFUSED = 2;
constexpr int EXIT_INTERRUPTED = 130;

int RunCli(int argc, char** argv);
int RunCli(const std::vector<std::string>& args);

// The usage texts of `velmora --help`, `velmora play --help` and `velmora check --help`.
std::string MainUsage();
std::string PlayUsage();
std::string CheckUsage();

// `velmora preview`: built only with the preview window, whose code registers it at start-up.
using CommandFunction = int (*)(const std::vector<std::string>& args);
void RegisterPreviewCommand(CommandFunction run);

}  // namespace Velmora::App
