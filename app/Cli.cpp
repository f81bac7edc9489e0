#include "app/Cli.h"

#include <fmt/format.h>

#include "app/Check.h"
#include "app/Player.h"
#include "app/PlayOptions.h"

namespace Velmora::App {

namespace {

constexpr const char* HELP = R"(velmora — the runtime of an interactive virtual-reality film, played headless.

Usage:
  velmora play [EPISODE] [options]   play an episode (the bundled one by default) from boot to end
  velmora check [EPISODE]            load every content file of an episode and report its errors
  velmora --help | --version

Options of play:
  --frames N        stop after N frames
  --seconds S       stop after S seconds of game time
  --dt SECONDS      frame time of the headless run (default 1/72)
  --log-level L     info | warning | error (default info)
  --quiet           only warnings and errors
  --strict          exit 1 when errors were logged
  --headset MODEL   headset model the simulated runtime reports (Quest, Quest2)
  --viewer FILE     viewer script driving the simulated headset (default: the episode's)
  --io MODEL        content loading: deterministic (frames per load, the default) or real
                    (files read on worker threads)
  --trace FILE      write a trace of states, scenes, packs and signals (trace-event JSON)
  --start SCENE[@S] start the episode at a story scene (and S seconds into it) instead of the
                    settings' start scene
  --open SCENES     authoring builds: story scenes open before play starts, as in the authoring
                    tool (all, or names separated by commas); the editor pipeline plays them
  --keep-playing    go on after the chapter has finished, until --frames, --seconds or the
                    episode's maxSeconds
  --no-progress     no progress bar, also on a terminal
)";

}  // namespace

int RunCli(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return RunCli(args);
}

int RunCli(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        fmt::print("{}", HELP);
        return 0;
    }
    if (args[0] == "--version") {
        fmt::print("velmora {}\n", VELMORA_VERSION);
        return 0;
    }
    if (args[0] == "play") {
        PlayOptions options;
        if (auto error = ParsePlayOptions({args.begin() + 1, args.end()}, options)) {
            fmt::print(stderr, "velmora play: {}\n", *error);
            return 2;
        }
        return Player(std::move(options)).Run();
    }
    if (args[0] == "check") return RunCheck({args.begin() + 1, args.end()});
    fmt::print(stderr, "velmora: unknown command '{}' (see velmora --help)\n", args[0]);
    return 2;
}

}  // namespace Velmora::App
