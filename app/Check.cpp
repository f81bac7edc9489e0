/*
 * Checks an episode without playing it. RunCheck reads the arguments, then the settings, then has
 * CheckSettingsKeys look up what the settings name, and last runs the content check over the
 * folder. The settings' problems and the content's problems are kept in two lists, so they print
 * in that order and are added up for the total and the exit code.
 */
#include "app/Check.h"

#include <fmt/format.h>

#include "app/Cli.h"
#include "app/Console.h"
#include "app/EpisodeSettings.h"
#include "app/PlayOptions.h"
#include "app/Suggest.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentCheck.h"
#include "platform/assets/ContentRoot.h"
#include "platform/headset/ViewerScript.h"

namespace Velmora::App {

// Needs settings that were read without errors. Each problem is filed under episode.json with the
// JSON pointer of the member that named the content.
void CheckSettingsKeys(const std::filesystem::path& episode, const EpisodeSettings& settings,
                       Engine::ContentDiagnostics& diagnostics) {
    const std::string file = (episode / "episode.json").string();
    const Engine::AssetDatabase content(episode);
    std::string error;
    if (!content.FindSceneKey(settings.bootScene, &error)) diagnostics.Error(file, "/bootScene", error);
    // A viewer is optional, so an empty key is no problem.
    if (settings.viewer.empty()) return;
    // Named as the player names it: the key, with the extension when it is left out.
    std::string relative = settings.viewer;
    if (relative.find(".viewer.json") == std::string::npos) relative += ".viewer.json";
    const std::optional<std::string> text = content.Root().ReadText(relative, &error);
    // A viewer under viewers/ only has to be readable here. Parsing it as well would report its
    // problems twice, since the content check reads that folder.
    if (!text) diagnostics.Error(file, "/viewer", error);
    else if (relative.rfind("viewers/", 0) != 0) Engine::ViewerScript::Parse(*text, relative, diagnostics);
}

int RunCheck(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::vector<std::string> folders;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--help" || a == "-h")) {
            fmt::print(out, "{}", CheckUsage());
            // Help wins over whatever follows it, but an unknown option before it has already been
            // refused.
            return EXIT_OK;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            if (auto meant = ClosestMatch(a, {"--help"}))
                PrintError(fmt::format("unknown option '{}'; did you mean {}?", a, *meant), err);
            else
                PrintError(
                    fmt::format("unknown option '{}' (velmora check takes an episode folder; see velmora check --help)",
                                a),
                    err);
            return EXIT_REFUSED;
        } else {
            // After "--" a folder name may start with a dash. A lone "-" counts as a folder too.
            folders.push_back(a);
        }
    }
    if (folders.size() > 1) {
        PrintError("velmora check expects at most one episode folder", err);
        return EXIT_REFUSED;
    }
    const std::filesystem::path episode = folders.empty() ? BundledEpisode() : std::filesystem::path(folders[0]);

    Engine::ContentDiagnostics settingsProblems;
    const std::optional<EpisodeSettings> settings = ReadEpisodeSettings(episode, settingsProblems);
    // Both print functions have the same signature, so one is picked by severity and then called.
    // The stream is passed explicitly because default arguments do not apply through a function
    // pointer.
    auto print = [err](const Engine::ContentDiagnostics& diagnostics) {
        for (const Engine::Diagnostic& d : diagnostics.All())
            (d.severity == Engine::DiagnosticSeverity::Error ? PrintError : PrintWarning)(d.ToString(), err);
    };
    // A path that is no directory has nothing more to check, so only the reading problem is
    // printed. A directory with broken settings goes on, so its other files are still checked.
    if (!std::filesystem::is_directory(episode)) {
        print(settingsProblems);
        return EXIT_REFUSED;
    }
    if (settings) CheckSettingsKeys(episode, *settings, settingsProblems);

    Engine::ContentCheckResult result = Engine::CheckEpisode(episode);
    const size_t errorCount = settingsProblems.ErrorCount() + result.diagnostics.ErrorCount();
    const size_t warningCount = settingsProblems.WarningCount() + result.diagnostics.WarningCount();
    print(settingsProblems);
    print(result.diagnostics);
    // The one added stands for episode.json, which was read above: 41 files from the content check
    // print as 42.
    fmt::print(out, "{}: {} files checked, {} errors, {} warnings\n", episode.string(), result.filesChecked + 1,
               errorCount, warningCount);
    return errorCount > 0 ? EXIT_ERRORS : EXIT_OK;
}

}  // namespace Velmora::App
