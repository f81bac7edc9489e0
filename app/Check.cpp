#include "app/Check.h"

#include <fmt/format.h>

#include "app/EpisodeSettings.h"
#include "app/PlayOptions.h"
#include "platform/assets/ContentCheck.h"

namespace Velmora::App {

int RunCheck(const std::vector<std::string>& args, std::FILE* out) {
    if (args.size() > 1) {
        fmt::print(stderr, "velmora check: expects at most one episode folder\n");
        return 2;
    }
    if (!args.empty() && !args[0].empty() && args[0][0] == '-') {
        fmt::print(stderr, "velmora check: unknown option '{}' (see velmora --help)\n", args[0]);
        return 2;
    }
    const std::filesystem::path episode = args.empty() ? BundledEpisode() : std::filesystem::path(args[0]);

    std::vector<std::string> errors, warnings;
    ReadEpisodeSettings(episode, errors, warnings);
    if (!std::filesystem::is_directory(episode)) {
        for (const auto& e : errors) fmt::print(out, "error: {}\n", e);
        return 2;
    }

    Engine::ContentCheckResult result = Engine::CheckEpisode(episode);
    size_t errorCount = errors.size() + result.diagnostics.ErrorCount();
    size_t warningCount = warnings.size() + result.diagnostics.WarningCount();
    for (const auto& e : errors) fmt::print(out, "error: {}\n", e);
    for (const auto& w : warnings) fmt::print(out, "warning: {}\n", w);
    for (const auto& d : result.diagnostics.All())
        fmt::print(out, "{}: {}\n", d.severity == Engine::DiagnosticSeverity::Error ? "error" : "warning", d.ToString());
    fmt::print(out, "{}: {} files checked, {} errors, {} warnings\n", episode.string(), result.filesChecked + 1,
               errorCount, warningCount);
    return errorCount > 0 ? 1 : 0;
}

}  // namespace Velmora::App
