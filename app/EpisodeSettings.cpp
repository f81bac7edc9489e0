/*
 * Reads episode.json into a settings struct. The file's text is parsed, then a table of fields
 * copies each known member over the struct's defaults, and a checker gathers the problems on the
 * way. Warnings let the settings through, while any error means none are returned. The overload
 * with text lists wraps the other and sorts its messages by severity.
 */
#include "app/EpisodeSettings.h"

#include <cfloat>

#include "platform/base/TextFile.h"
#include "platform/reflect/JsonChecker.h"

namespace Velmora::App {

namespace {

using Engine::JsonField;
using Engine::JsonValue;

// Leaves the target as it was when the value gives no text.
void Text(const JsonValue& v, std::string& out) {
    if (const std::string* t = v.Text()) out = *t;
}

// One entry for each known member of episode.json. A member that is absent keeps the default from
// the struct, and a value that fails its check is not stored.
constexpr JsonField<EpisodeSettings> FIELDS[] = {
    {"name", [](const JsonValue& v, EpisodeSettings& s) { Text(v, s.name); }},
    {"bootScene", [](const JsonValue& v, EpisodeSettings& s) { Text(v, s.bootScene); }},
    {"headset", [](const JsonValue& v, EpisodeSettings& s) { Text(v, s.headset); }},
    {"viewer", [](const JsonValue& v, EpisodeSettings& s) { Text(v, s.viewer); }},
    {"frameRate",
     [](const JsonValue& v, EpisodeSettings& s) {
         if (auto n = v.Number(1.0, 1000.0, "a number of frames per second, 1 to 1000")) s.frameRate = *n;
     }},
    {"loadLatencyFrames",
     [](const JsonValue& v, EpisodeSettings& s) {
         // The upper limit of 1000 keeps the cast to int from losing anything.
         if (auto n = v.Whole(1, 1000, "a whole number of frames, 1 to 1000"))
             s.loadLatencyFrames = static_cast<int>(*n);
     }},
    {"maxSeconds",
     [](const JsonValue& v, EpisodeSettings& s) {
         if (auto n = v.Above(0.0, DBL_MAX, "a number of seconds above 0")) s.maxSeconds = *n;
     }},
};

// A setting the runtime does not know is ignored, and said so.
constexpr Engine::JsonWording SETTINGS_WORDING{&Engine::DescribeJson, "unknown setting, ignored",
                                               Engine::DiagnosticSeverity::Warning, "missing \"{0}\" ({1})"};

}  // namespace

std::optional<EpisodeSettings> ReadEpisodeSettings(const std::filesystem::path& root,
                                                   Engine::ContentDiagnostics& diagnostics) {
    const std::filesystem::path file = root / "episode.json";
    Engine::JsonChecker checker(file.string(), diagnostics, SETTINGS_WORDING);
    Engine::TextFileFailure failure;
    const std::optional<std::string> text = Engine::ReadTextFile(file, &failure);
    if (!text) {
        // A missing file most often means a wrong folder, so it gets a hint in place of the
        // system's reason.
        checker.Error("", failure.kind == Engine::TextFileFailure::Kind::Missing
                              ? std::string("cannot be read (is this an episode folder?)")
                              : "cannot be read: " + failure.reason);
        return std::nullopt;
    }
    const std::optional<Engine::Json> json = checker.Parse(*text);
    if (!json) return std::nullopt;
    const JsonValue settings(checker, *json);
    EpisodeSettings s;
    // Set before the fields are read, so a "name" in the file replaces it.
    s.name = root.filename().string();
    // A path with a slash at its end has an empty filename: for "episodes/ep01/" the parent path
    // is "episodes/ep01", which gives "ep01".
    if (s.name.empty()) s.name = root.parent_path().filename().string();
    if (!settings.ReadFields(FIELDS, s)) return std::nullopt;
    // Reported only when nothing else is wrong, so a bootScene that already failed its own check
    // does not get a second message.
    if (s.bootScene.empty() && checker.ErrorCount() == 0)
        checker.Error("/bootScene", "expected the content key of the boot scene");
    if (checker.ErrorCount() > 0) return std::nullopt;
    return s;
}

std::optional<EpisodeSettings> ReadEpisodeSettings(const std::filesystem::path& root, std::vector<std::string>& errors,
                                                   std::vector<std::string>& warnings) {
    Engine::ContentDiagnostics diagnostics;
    std::optional<EpisodeSettings> settings = ReadEpisodeSettings(root, diagnostics);
    // Runs also when no settings came back, since that is when the errors matter.
    for (const Engine::Diagnostic& d : diagnostics.All())
        (d.severity == Engine::DiagnosticSeverity::Error ? errors : warnings).push_back(d.ToString());
    return settings;
}

}  // namespace Velmora::App
