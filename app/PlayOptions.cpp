#include "app/PlayOptions.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/SceneNames.h"

namespace Velmora::App {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

std::optional<std::string> ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)what;
            return args[++i];
        };
        if (a == "--frames") {
            auto v = value("a frame count");
            int64_t n = 0;
            if (!v || !ParseNumber(*v, n) || n < 0) return fmt::format("--frames expects a whole number of frames (0 or more)");
            out.frames = n;
        } else if (a == "--seconds") {
            auto v = value("seconds");
            double s = 0;
            if (!v || !ParseNumber(*v, s) || !std::isfinite(s) || s < 0)
                return fmt::format("--seconds expects a number of seconds (0 or more)");
            out.seconds = s;
        } else if (a == "--dt") {
            auto v = value("seconds");
            double s = 0;
            if (!v || !ParseNumber(*v, s) || !std::isfinite(s) || s <= 0 || s > 1)
                return fmt::format("--dt expects a frame time in seconds, above 0 and at most 1");
            out.dt = s;
        } else if (a == "--log-level") {
            auto v = value("level");
            if (!v) return fmt::format("--log-level expects info, warning or error");
            if (*v == "info") out.logLevel = Engine::LogLevel::Info;
            else if (*v == "warning") out.logLevel = Engine::LogLevel::Warning;
            else if (*v == "error") out.logLevel = Engine::LogLevel::Error;
            else return fmt::format("--log-level expects info, warning or error, not '{}'", *v);
        } else if (a == "--quiet") {
            out.logLevel = Engine::LogLevel::Warning;
        } else if (a == "--strict") {
            out.strict = true;
        } else if (a == "--headset") {
            auto v = value("model");
            if (!v || v->empty()) return fmt::format("--headset expects a headset model name");
            out.headset = *v;
        } else if (a == "--viewer") {
            auto v = value("file");
            if (!v || v->empty()) return fmt::format("--viewer expects a viewer script file");
            out.viewer = *v;
        } else if (a == "--io") {
            auto v = value("model");
            if (v && *v == "deterministic") out.realIo = false;
            else if (v && *v == "real") out.realIo = true;
            else return fmt::format("--io expects deterministic or real");
        } else if (a == "--trace") {
            auto v = value("file");
            if (!v || v->empty()) return fmt::format("--trace expects a file to write");
            out.trace = *v;
        } else if (a == "--start") {
            // SCENE or SCENE@SECONDS: where the episode starts, as a menu selection would set it.
            auto v = value("scene");
            const std::string text = v ? *v : "";
            const size_t at = text.find('@');
            const std::string scene = text.substr(0, at);
            if (scene.empty() || !ParseSceneName(scene))
                return fmt::format("--start expects a story scene name such as Story_020_Lake, optionally @SECONDS");
            double offset = 0;
            if (at != std::string::npos &&
                (!ParseNumber(text.substr(at + 1), offset) || !std::isfinite(offset) || offset < 0))
                return fmt::format("--start expects the seconds after '@' to be a number (0 or more)");
            out.startScene = scene;
            out.startOffset = offset;
        } else if (a == "--open") {
            auto v = value("scenes");
            const std::string text = v ? *v : "";
            if (text == "all") {
                out.openAllScenes = true;
                continue;
            }
            size_t from = 0;
            while (true) {
                const size_t comma = text.find(',', from);
                const std::string scene = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
                if (scene.empty() || !ParseSceneName(scene))
                    return fmt::format("--open expects all, or story scene names separated by commas such as "
                                       "Story_020_Lake,Story_030_TotoHouse");
                out.openScenes.push_back(scene);
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
        } else if (a == "--keep-playing") {
            out.keepPlaying = true;
        } else if (a == "--no-progress") {
            out.progress = false;
        } else if (!a.empty() && a[0] == '-') {
            return fmt::format("unknown option '{}' (see velmora --help)", a);
        } else if (out.episode.empty()) {
            out.episode = a;
        } else {
            return fmt::format("unexpected argument '{}': only one episode can be played", a);
        }
    }
    return std::nullopt;
}

std::filesystem::path BundledEpisode() {
    std::filesystem::path local = std::filesystem::path("episodes") / "ep01";
    std::error_code ec;
    if (std::filesystem::is_regular_file(local / "episode.json", ec)) return local;
#ifdef VELMORA_SOURCE_DIR
    return std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes" / "ep01";
#else
    return local;
#endif
}

}  // namespace Velmora::App
