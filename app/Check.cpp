#include "app/Check.h"

#include <fmt/format.h>

#include "app/PlayOptions.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentCheck.h"
#include "platform/assets/ContentRoot.h"
#include "platform/headset/ViewerScript.h"

namespace Velmora::App {

void CheckSettingsKeys(const std::filesystem::path& episode, const EpisodeSettings& settings,
                       Engine::ContentDiagnostics& diagnostics) {
    const std::string file = (episode / "episode.json").string();
    const Engine::AssetDatabase content(episode);
    std::string error;
    if (!content.FindSceneKey(settings.bootScene, &error)) diagnostics.Error(file, "/bootScene", error);
    if (settings.viewer.empty()) return;
    // Named as the player names it: the key, with the extension when it is left out.
    std::string relative = settings.viewer;
    if (relative.find(".viewer.json") == std::string::npos) relative += ".viewer.json";
    const std::optional<std::string> text = content.Root().ReadText(relative, &error);
    if (!text) diagnostics.Error(file, "/viewer", error);
    else if (relative.rfind("viewers/", 0) != 0) Engine::ViewerScript::Parse(*text, relative, diagnostics);
}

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

    Engine::ContentDiagnostics settingsProblems;
    const std::optional<EpisodeSettings> settings = ReadEpisodeSettings(episode, settingsProblems);
    auto print = [out](const Engine::ContentDiagnostics& diagnostics) {
        for (const Engine::Diagnostic& d : diagnostics.All())
            fmt::print(out, "{}: {}\n", d.severity == Engine::DiagnosticSeverity::Error ? "error" : "warning", d.ToString());
    };
    if (!std::filesystem::is_directory(episode)) {
        print(settingsProblems);
        return 2;
    }
    if (settings) CheckSettingsKeys(episode, *settings, settingsProblems);

    Engine::ContentCheckResult result = Engine::CheckEpisode(episode);
    const size_t errorCount = settingsProblems.ErrorCount() + result.diagnostics.ErrorCount();
    const size_t warningCount = settingsProblems.WarningCount() + result.diagnostics.WarningCount();
    print(settingsProblems);
    print(result.diagnostics);
    fmt::print(out, "{}: {} files checked, {} errors, {} warnings\n", episode.string(), result.filesChecked + 1,
               errorCount, warningCount);
    return errorCount > 0 ? 1 : 0;
}

}  // namespace Velmora::App
