/*
 * Turns the preview command's arguments into a PreviewOptions. ParsePreviewOptions walks the
 * arguments once, looks each name up in the OPTIONS table and lets that entry's function check the
 * value and store it; what the table doesn't know is collected in order and goes to
 * ParsePlayOptions at the end. Failures travel as an optional message, where empty means success.
 * The first one stops the parse and leaves the options applied before it in the output.
 */
#include "app/preview/PreviewOptions.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace Velmora::App {

namespace {

// Accepts the text only when from_chars consumes all of it, so "12.5s" fails, as an empty text
// does. isfinite is needed because from_chars also reads "inf" and "nan".
bool ParseDouble(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

using Error = std::optional<std::string>;

Error Screenshot(const std::string& v, PreviewOptions& out) {
    const size_t at = v.rfind('@');
    std::string_view when = at == std::string::npos ? std::string_view() : std::string_view(v).substr(at + 1);
    const bool runClock = when.starts_with("run:");
    if (runClock) when.remove_prefix(4);
    double seconds = 0;
    if (at == std::string::npos || at == 0 || !ParseDouble(when, seconds) || seconds < 0)
        return fmt::format(
            "--screenshot expects FILE@STORY_SECONDS or FILE@run:RUN_SECONDS (e.g. town.png@12.5), not '{}'", v);
    std::filesystem::path file = v.substr(0, at);
    // A bare file name has an empty parent path and means the current folder. The folder checks
    // run while parsing, so a bad path is refused here and not first when the picture is due.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return fmt::format("--screenshot {}: cannot be written: there is no folder {}", file.string(), folder.string());
    if (std::filesystem::is_directory(file, ec))
        return fmt::format("--screenshot {}: cannot be written: it is a folder", file.string());
    out.screenshots.push_back({std::move(file), seconds, runClock});
    return std::nullopt;
}

Error Until(const std::string& v, PreviewOptions& out) {
    double s = 0;
    if (!ParseDouble(v, s) || s < 0) return fmt::format("--until expects story seconds (0 or more), not '{}'", v);
    out.until = s;
    return std::nullopt;
}

Error Camera(const std::string& v, PreviewOptions& out) {
    std::vector<double> n;
    size_t start = 0;
    while (true) {
        const size_t comma = v.find(',', start);
        double d = 0;
        if (!ParseDouble(
                std::string_view(v).substr(start, comma == std::string::npos ? std::string::npos : comma - start), d)) {
            // Clearing the list makes the count check below fail, so a bad number and a wrong
            // count share one message. "1,2,3," ends here because the text after its last comma is
            // empty.
            n.clear();
            break;
        }
        n.push_back(d);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (n.size() != 3 && n.size() != 5)
        return fmt::format("--camera expects X,Y,Z or X,Y,Z,YAW,PITCH (metres, degrees), not '{}'", v);
    // With three numbers, yaw and pitch become 0.
    n.resize(5, 0.0);
    out.camera = PreviewCameraPose{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                                   static_cast<float>(n[3]), static_cast<float>(n[4])};
    out.freeCamera = true;
    return std::nullopt;
}

Error Size(const std::string& v, PreviewOptions& out) {
    const size_t x = v.find('x');
    int w = 0, h = 0;
    // "1280x720" splits at index 4 into 1280 and 720. A second 'x' stays in the height's text and
    // fails ParseInt.
    if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), w) ||
        !ParseInt(std::string_view(v).substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
        return fmt::format("--size expects WIDTHxHEIGHT in pixels, each 64 to 8192 (e.g. 1280x720), not '{}'", v);
    out.width = w;
    out.height = h;
    return std::nullopt;
}

struct Option {
    const char* name;
    bool takesValue;
    // Gets an empty value when takesValue is false.
    Error (*apply)(const std::string& value, PreviewOptions& out);
};

const Option OPTIONS[] = {
    {"--screenshot", true, Screenshot},
    {"--until", true, Until},
    {"--camera", true, Camera},
    {"--size", true, Size},
    {"--unpaced", false,
     [](const std::string&, PreviewOptions& o) -> Error {
         o.unpaced = true;
         return std::nullopt;
     }},
    {"--free-camera", false,
     [](const std::string&, PreviewOptions& o) -> Error {
         o.freeCamera = true;
         return std::nullopt;
     }},
};

}  // namespace

std::optional<std::string> ParsePreviewOptions(const std::vector<std::string>& args, PreviewOptions& out) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // The "--" itself is passed on too, so ParsePlayOptions sees where the options end.
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        // Only the first '=' separates, so "--screenshot=a=b.png@3" keeps the value "a=b.png@3".
        // Without one, eq is npos and substr returns the whole argument.
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const Option* option = nullptr;
        for (const Option& o : OPTIONS)
            if (name == o.name) option = &o;
        if (!option) {
            rest.push_back(a);
            continue;
        }
        std::string value;
        if (option->takesValue) {
            // Without an '=' the next argument is taken as the value whatever it looks like, and
            // ++i keeps the loop from reading it again as an option.
            if (eq != std::string::npos) value = a.substr(eq + 1);
            else if (i + 1 < args.size()) value = args[++i];
            else return fmt::format("{} expects a value", name);
        } else if (eq != std::string::npos) {
            return fmt::format("{} takes no value", name);
        }
        if (Error e = option->apply(value, out)) return e;
    }
    return ParsePlayOptions(rest, out.play);
}

// The window size in this text repeats the defaults in PreviewOptions by hand and has to change
// with them.
std::string PreviewOptionsHelp() {
    return R"(  --screenshot FILE@STORY_SECONDS
                    write a PNG of the window at the first frame whose story time reaches
                    STORY_SECONDS (the master timeline's time); FILE@run:SECONDS: whose run
                    time reaches it (story time is 0 while the episode boots); repeatable
  --until STORY_SECONDS
                    end the run once story time reaches STORY_SECONDS
  --unpaced         draw every frame as soon as it is stepped instead of in real time (tests)
  --free-camera     start from the free camera instead of the viewer's eye (Tab switches)
  --camera X,Y,Z[,YAW,PITCH]
                    the free camera's start pose, metres and degrees (implies --free-camera)
  --size WIDTHxHEIGHT
                    the window's size in pixels (960x540)
)";
}

}  // namespace Velmora::App
