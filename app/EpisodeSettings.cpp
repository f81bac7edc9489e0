#include "app/EpisodeSettings.h"

#include "platform/base/TextFile.h"
#include "platform/reflect/Json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Velmora::App {

std::optional<EpisodeSettings> ReadEpisodeSettings(const std::filesystem::path& root, std::vector<std::string>& errors,
                                                   std::vector<std::string>& warnings) {
    const std::filesystem::path file = root / "episode.json";
    const std::string shown = file.string();
    Engine::TextFileFailure failure;
    const std::optional<std::string> content = Engine::ReadTextFile(file, &failure);
    if (!content) {
        if (failure.kind == Engine::TextFileFailure::Kind::Missing)
            errors.push_back(fmt::format("{}: cannot be read (is this an episode folder?)", shown));
        else
            errors.push_back(fmt::format("{}: cannot be read: {}", shown, failure.reason));
        return std::nullopt;
    }
    Engine::JsonSyntaxError syntax;
    std::optional<nlohmann::json> parsed = Engine::ParseJsonText<nlohmann::json>(*content, syntax);
    if (!parsed) {
        errors.push_back(fmt::format("{}: line {}, column {}: malformed JSON: {}", shown, syntax.line, syntax.column,
                                     syntax.message));
        return std::nullopt;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        errors.push_back(fmt::format("{}: (root): expected an object", shown));
        return std::nullopt;
    }
    EpisodeSettings s;
    s.name = root.filename().string();
    if (s.name.empty()) s.name = root.parent_path().filename().string();
    const size_t before = errors.size();
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_string()) errors.push_back(fmt::format("{}: /{}: expected a text", shown, key));
        else out = j[key].get<std::string>();
    };
    text("name", s.name);
    text("bootScene", s.bootScene);
    text("headset", s.headset);
    text("viewer", s.viewer);
    if (j.contains("frameRate")) {
        const auto& v = j["frameRate"];
        if (!v.is_number() || v.get<double>() < 1.0 || v.get<double>() > 1000.0)
            errors.push_back(fmt::format("{}: /frameRate: expected a number of frames per second, 1 to 1000", shown));
        else s.frameRate = v.get<double>();
    }
    if (j.contains("loadLatencyFrames")) {
        const auto& v = j["loadLatencyFrames"];
        if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1000)
            errors.push_back(fmt::format("{}: /loadLatencyFrames: expected a whole number of frames, 1 to 1000", shown));
        else s.loadLatencyFrames = v.get<int>();
    }
    if (j.contains("maxSeconds")) {
        const auto& v = j["maxSeconds"];
        if (!v.is_number() || v.get<double>() <= 0.0)
            errors.push_back(fmt::format("{}: /maxSeconds: expected a number of seconds above 0", shown));
        else s.maxSeconds = v.get<double>();
    }
    static const char* known[] = {"name", "bootScene", "headset", "viewer", "frameRate", "loadLatencyFrames", "maxSeconds"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || it.key() == k;
        if (!isKnown) warnings.push_back(fmt::format("{}: /{}: unknown setting, ignored", shown, it.key()));
    }
    if (s.bootScene.empty() && errors.size() == before)
        errors.push_back(fmt::format("{}: /bootScene: expected the content key of the boot scene", shown));
    if (errors.size() != before) return std::nullopt;
    return s;
}

}  // namespace Velmora::App
