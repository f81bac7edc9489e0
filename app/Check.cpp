#include "app/Check.h"

#include <fmt/format.h>

#include "app/Cli.h"
#include "app/Console.h"
#include "app/EpisodeSettings.h"
#include "app/PlayOptions.h"
#include "app/Suggest.h"
#include "platform/assets/ContentCheck.h"

namespace Velmora::App {

int RunCheck(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::vector<std::string> folders;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--help" || a == "-h")) {
            fmt::print(out, "{}", CheckUsage());
            return EXIT_OK;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            if (auto meant = ClosestMatch(a, {"--help"}))
                PrintError(fmt::format("unknown option '{}'; did you mean {}?", a, *meant), err);
            else
                PrintError(fmt::format("unknown option '{}' (velmora check takes an episode folder; see velmora check --help)", a),
                           err);
            return EXIT_REFUSED;
        } else {
            folders.push_back(a);
        }
    }
    if (folders.size() > 1) {
        PrintError("velmora check expects at most one episode folder", err);
        return EXIT_REFUSED;
    }
    const std::filesystem::path episode = folders.empty() ? BundledEpisode() : std::filesystem::path(folders[0]);

    std::vector<std::string> errors, warnings;
    ReadEpisodeSettings(episode, errors, warnings);
    if (!std::filesystem::is_directory(episode)) {
        for (const auto& e : errors) PrintError(e, err);
        return EXIT_REFUSED;
    }

    Engine::ContentCheckResult result = Engine::CheckEpisode(episode);
    size_t errorCount = errors.size() + result.diagnostics.ErrorCount();
    size_t warningCount = warnings.size() + result.diagnostics.WarningCount();
    for (const auto& e : errors) PrintError(e, err);
    for (const auto& w : warnings) PrintWarning(w, err);
    for (const auto& d : result.diagnostics.All())
        (d.severity == Engine::DiagnosticSeverity::Error ? PrintError : PrintWarning)(d.ToString(), err);
    fmt::print(out, "{}: {} files checked, {} errors, {} warnings\n", episode.string(), result.filesChecked + 1,
               errorCount, warningCount);
    return errorCount > 0 ? EXIT_ERRORS : EXIT_OK;
}

}  // namespace Velmora::App
