/*
 * Turns the arguments of play into a PlayOptions struct. One table holds each option's name, value
 * name, help and a function that checks and stores its value; parsing, the help text and the
 * suggestions for mistyped names all read that table, so an option is added in one place.
 * ParsePlayOptions walks the arguments from left to right, finds the table entry and calls its
 * function, and the first error text returned ends the parsing. Story scene names are matched
 * against the fixed list of scenes, without looking at the episode's files.
 */
#include "app/PlayOptions.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/Suggest.h"
#include "app/Watch.h"
#include "core/SceneNames.h"
#include "platform/base/Strings.h"

namespace Velmora::App {

namespace {

// Accepts the text only when the whole of it is a number. from_chars stops at the first character
// it cannot use, so "12x" fails on the end test; empty text, a leading space, a leading plus and a
// number too large for T fail as well.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

using Error = std::optional<std::string>;

// One option: its name, the name of its value (nullptr for a flag), its help, and what it does
// with its value (nullptr when the value is missing).
struct Option {
    // Spelled with its dashes and compared exactly, including case.
    const char* name;
    // Also decides how the option is parsed: nullptr refuses "--name=value" and leaves the next
    // argument alone.
    const char* value;
    const char* help;  // lines after the first start with a newline
    // Returns the message to show, or nothing when the value was stored. The pointer is good only
    // during the call, so a value that is kept must be copied.
    Error (*apply)(const std::string* value, PlayOptions& out);
};

Error Frames(const std::string* v, PlayOptions& out) {
    int64_t n = 0;
    // Read as a signed number, so "-5" parses and is then refused by the range test. 0 is allowed.
    if (!v || !ParseNumber(*v, n) || n < 0) return "--frames expects a whole number of frames (0 or more)";
    out.frames = n;
    return std::nullopt;
}

Error Seconds(const std::string* v, PlayOptions& out) {
    double s = 0;
    // from_chars also reads "inf" and "nan" as doubles, and a NaN would pass the comparison with
    // 0, so finiteness is tested by itself.
    if (!v || !ParseNumber(*v, s) || !std::isfinite(s) || s < 0)
        return "--seconds expects a number of seconds (0 or more)";
    out.seconds = s;
    return std::nullopt;
}

Error Dt(const std::string* v, PlayOptions& out) {
    double s = 0;
    // Unlike --seconds this refuses 0, as a frame must move time forward. The usual 1/72 is about
    // 0.0139.
    if (!v || !ParseNumber(*v, s) || !std::isfinite(s) || s <= 0 || s > 1)
        return "--dt expects a frame time in seconds, above 0 and at most 1";
    out.dt = s;
    return std::nullopt;
}

Error Seed(const std::string* v, PlayOptions& out) {
    uint32_t n = 0;
    // The type sets the range: for an unsigned number from_chars takes no minus sign, and
    // 4294967296 is out of range.
    if (!v || !ParseNumber(*v, n)) return "--seed expects a whole number from 0 to 4294967295";
    out.seed = n;
    return std::nullopt;
}

Error LogLevel(const std::string* v, PlayOptions& out) {
    if (!v) return "--log-level expects info, warning or error";
    // The words must be in lower case; "Info" is refused and quoted in the message.
    if (*v == "info") out.logLevel = Engine::LogLevel::Info;
    else if (*v == "warning") out.logLevel = Engine::LogLevel::Warning;
    else if (*v == "error") out.logLevel = Engine::LogLevel::Error;
    else return fmt::format("--log-level expects info, warning or error, not '{}'", *v);
    return std::nullopt;
}

Error Headset(const std::string* v, PlayOptions& out) {
    // Only an empty name is refused here; whether the model is known is not checked at this point.
    if (!v || v->empty()) return "--headset expects a headset model name";
    out.headset = *v;
    return std::nullopt;
}

Error Viewer(const std::string* v, PlayOptions& out) {
    // Catches "--viewer=" as well as a missing value. The file itself is not looked up here.
    if (!v || v->empty()) return "--viewer expects a viewer script file";
    out.viewer = *v;
    return std::nullopt;
}

Error Io(const std::string* v, PlayOptions& out) {
    if (v && *v == "deterministic") out.realIo = false;
    else if (v && *v == "real") out.realIo = true;
    else return "--io expects deterministic or real";
    return std::nullopt;
}

Error Trace(const std::string* v, PlayOptions& out) {
    // Parsing only keeps the name and does not touch the file. The same goes for --report and
    // --html.
    if (!v || v->empty()) return "--trace expects a file to write";
    out.trace = *v;
    return std::nullopt;
}

Error Report(const std::string* v, PlayOptions& out) {
    if (!v || v->empty()) return "--report expects a file to write";
    out.report = *v;
    return std::nullopt;
}

Error Html(const std::string* v, PlayOptions& out) {
    if (!v || v->empty()) return "--html expects a file to write";
    out.html = *v;
    return std::nullopt;
}

// PATH:PROPERTY; the path and the property are checked against the content before the run.
Error Watch(const std::string* v, PlayOptions& out) {
    if (!v) return "--watch expects PATH:PROPERTY, as in Story_090_Crime/Lamp:Light.intensity (docs/watch.md)";
    if (Error error = CheckWatchSyntax(*v)) return error;
    // Each use adds one more, in the order given, and a repeated watch is kept twice.
    out.watches.push_back(*v);
    return std::nullopt;
}

// SCENE or SCENE@SECONDS: where the episode starts, as a menu selection would set it.
Error Start(const std::string* v, PlayOptions& out) {
    // A missing value becomes empty text, so it ends in the same message as "--start=" and
    // "--start=@5".
    const std::string text = v ? *v : "";
    const size_t at = text.find('@');
    // Without an '@' the position is npos, and substr then takes the whole text.
    const std::string scene = text.substr(0, at);
    if (scene.empty()) return "--start expects a story scene name such as Story_020_Lake, optionally @SECONDS";
    std::string reason;
    const std::optional<std::string> name = MatchStoryScene(scene, reason);
    if (!name) return fmt::format("--start: {}", reason);
    double offset = 0;
    // An '@' with nothing after it is refused, because the empty text is no number.
    if (at != std::string::npos && (!ParseNumber(text.substr(at + 1), offset) || !std::isfinite(offset) || offset < 0))
        return "--start expects the seconds after '@' to be a number (0 or more)";
    // Stored only after both parts have passed. The offset is written even when it is 0, so a
    // second --start does not inherit the seconds of the first.
    out.startScene = *name;
    out.startOffset = offset;
    return std::nullopt;
}

Error Open(const std::string* v, PlayOptions& out) {
    const std::string text = v ? *v : "";
    // Only the whole value counts as "all"; within a list it would be looked up as a scene name
    // and refused.
    if (Engine::EqualsIgnoringCase(text, "all")) {
        out.openAllScenes = true;
        return std::nullopt;
    }
    size_t from = 0;
    // Takes one name per round. In "Story_020_Lake,Story_030_TotoHouse" the comma is at 14, so the
    // second round starts at 15, finds no comma and ends the loop. An empty piece, as in "A,,B" or
    // after a comma at the end, is refused.
    while (true) {
        const size_t comma = text.find(',', from);
        const std::string scene = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (scene.empty())
            return "--open expects all, or story scene names separated by commas such as "
                   "Story_020_Lake,Story_030_TotoHouse";
        std::string reason;
        const std::optional<std::string> name = MatchStoryScene(scene, reason);
        if (!name) return fmt::format("--open: {}", reason);
        // Names found before a bad one are already in the list when the error returns, so the
        // options must not be used after a failure.
        out.openScenes.push_back(*name);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return std::nullopt;
}

// The order here is the order in the help text. The lambdas capture nothing, so they convert to
// the plain function pointer that the table holds.
constexpr Option OPTIONS[] = {
    {"--frames", "N", "stop after N frames", Frames},
    {"--seconds", "S", "stop after S seconds of game time", Seconds},
    {"--dt", "SECONDS", "frame time of the headless run (default: the episode's frame rate, 1/72)", Dt},
    {"--seed", "N",
     "seed of the run's random source, which everything that flickers or varies\ndraws from (default 1): the same "
     "seed, content and viewer give the same run",
     Seed},
    {"--log-level", "L", "info | warning | error (default info)", LogLevel},
    {"--quiet", nullptr, "only warnings and errors",
     [](const std::string*, PlayOptions& out) -> Error {
         // Writes the same field as --log-level, so the later of the two on the line wins.
         out.logLevel = Engine::LogLevel::Warning;
         return std::nullopt;
     }},
    {"--strict", nullptr, "exit 1 when errors were logged",
     [](const std::string*, PlayOptions& out) -> Error {
         out.strict = true;
         return std::nullopt;
     }},
    {"--developer", nullptr,
     "developer shortcuts: free camera (mouse, E Q W S A D), story fast-forward and\nrewind (arrow keys), "
     "developer pause (Space), from the viewer's keyboard and mouse",
     [](const std::string*, PlayOptions& out) -> Error {
         out.developer = true;
         return std::nullopt;
     }},
    {"--headset", "MODEL", "headset model the simulated runtime reports (Quest, Quest2)", Headset},
    {"--viewer", "FILE", "viewer script (default: the episode's; a bare NAME: its viewers/NAME.viewer.json)", Viewer},
    {"--io", "MODEL",
     "content loading: deterministic (frames per load, the default) or real\n(files read on worker threads)", Io},
    {"--trace", "FILE", "write a trace of states, scenes, packs, signals and counters (trace-event JSON)", Trace},
    {"--report", "FILE", "write the run record as JSON (docs/run-report.md)", Report},
    {"--html", "FILE",
     "write a page picturing the run: scenes, packs, states, signals, notes, frame\ncost and watched values "
     "over time (one HTML file for any browser, docs/run-page.md)",
     Html},
    {"--watch", "PATH:PROPERTY",
     "sample a value at the end of every frame while its object exists (repeatable):\n"
     "the summary shows its first, lowest, highest and last values, --trace a counter\n"
     "and --report the samples. PATH is SCENE/OBJECT/..., a root object's path, or XR,\n"
     "Quality or Shader; the properties are listed below and in docs/watch.md",
     Watch},
    {"--start", "SCENE[@S]",
     "start the episode at a story scene (and S seconds into it) instead of the\nsettings' start scene, without "
     "the main menu",
     Start},
    {"--menu", nullptr,
     "start in the main menu (the bundled episode's settings do: startInMenu), also\nwhen the settings say not to",
     [](const std::string*, PlayOptions& out) -> Error {
         // The field is optional: --menu and --no-menu set it either way, the later one winning,
         // and without either it stays unset.
         out.startInMenu = true;
         return std::nullopt;
     }},
    {"--no-menu", nullptr,
     "go straight to the episode's start scene, without the main menu (a viewer\nscript's menu steps never come)",
     [](const std::string*, PlayOptions& out) -> Error {
         out.startInMenu = false;
         return std::nullopt;
     }},
    {"--open", "SCENES",
     "authoring builds: story scenes open before play starts, as in the authoring\ntool (all, or names separated "
     "by commas); the editor pipeline plays them",
     Open},
    {"--subtitles", nullptr,
     "print each subtitle on standard output as it is shown, with its story time\n(the language chosen in the "
     "main menu, else the settings')",
     [](const std::string*, PlayOptions& out) -> Error {
         out.printSubtitles = true;
         return std::nullopt;
     }},
    {"--keep-playing", nullptr,
     "go on after the chapter has finished, until --frames, --seconds or the\nepisode's maxSeconds",
     [](const std::string*, PlayOptions& out) -> Error {
         out.keepPlaying = true;
         return std::nullopt;
     }},
    {"--no-progress", nullptr, "no progress bar, also on a terminal",
     [](const std::string*, PlayOptions& out) -> Error {
         out.progress = false;
         return std::nullopt;
     }},
    {"--no-timing", nullptr,
     "leave wall-clock figures (speed-up, frame costs) out of the summary, trace\nand report, so two runs' outputs "
     "compare byte for byte",
     [](const std::string*, PlayOptions& out) -> Error {
         out.timing = false;
         return std::nullopt;
     }},
    {"--help", nullptr, "this help",
     [](const std::string*, PlayOptions& out) -> Error {
         // Only sets a flag; the caller prints the usage when parsing has ended without an error.
         out.help = true;
         return std::nullopt;
     }},
};

// Returns an entry of the constant table, which lives as long as the program, or nullptr. The
// short -h is not in the table, and ParsePlayOptions handles it by itself.
const Option* FindOption(std::string_view name) {
    for (const Option& o : OPTIONS)
        if (name == o.name) return &o;
    return nullptr;
}

std::string UnknownOption(const std::string& name) {
    std::vector<std::string> names;
    for (const Option& o : OPTIONS) names.emplace_back(o.name);
    // Looks for the nearest name over the whole table and points to the help when nothing is near
    // enough.
    if (auto meant = ClosestMatch(name, names))
        return fmt::format("unknown option '{}'; did you mean {}?", name, *meant);
    return fmt::format("unknown option '{}' (see velmora play --help)", name);
}

}  // namespace

// Returns a name only when the text is a full scene name, ignoring case, and returns it as the
// list spells it. Anything else is refused with a reason, even when just one scene fits, so a
// guess is offered but never played.
std::optional<std::string> MatchStoryScene(const std::string& text, std::string& reason) {
    std::vector<std::string> names;
    for (SceneNames scene : ALL_SCENE_NAMES) names.push_back(ToString(scene));
    for (const std::string& name : names)
        if (Engine::EqualsIgnoringCase(name, text)) return name;
    std::optional<std::string> meant = ClosestMatch(text, names);
    if (!meant) {
        // "lake" or "020" for Story_020_Lake: a part of exactly one name.
        std::vector<std::string> holding;
        for (const std::string& name : names) {
            // Cuts the name at its first two underscores. In Story_020_Lake they are at 5 and 9,
            // so the parts compared are "020" and "Lake".
            const size_t number = name.find('_'), place = name.find('_', number + 1);
            if (Engine::EqualsIgnoringCase(name.substr(number + 1, place - number - 1), text) ||
                Engine::EqualsIgnoringCase(name.substr(place + 1), text))
                holding.push_back(name);
        }
        // With two or more fitting names no single one can be suggested, and the message lists all
        // the scenes.
        if (holding.size() == 1) meant = holding.front();
    }
    if (meant) reason = fmt::format("'{}' is no story scene; did you mean {}?", text, *meant);
    else reason = fmt::format("'{}' is no story scene; the story scenes are {}", text, fmt::join(names, ", "));
    return std::nullopt;
}

// Builds the option list for the usage texts in two columns: the option with its value name,
// padded to 18 characters, then its help.
std::string PlayOptionsHelp() {
    std::string out;
    for (const Option& o : OPTIONS) {
        const std::string head = o.value ? fmt::format("{} {}", o.name, o.value) : o.name;
        std::string_view help = o.help;
        bool first = true;
        // A head too long for the column stands on a line of its own.
        if (head.size() >= 18) {
            // At 18 characters the head would touch its help, while "--start SCENE[@S]" with 17
            // still leaves one space. "--watch PATH:PROPERTY" has 21 and goes on its own line.
            out += fmt::format("  {}\n", head);
            first = false;
        }
        while (true) {
            const size_t newline = help.find('\n');
            // Lines after the head print an empty one, padded to the same width, so the help text
            // stays in its column.
            out += fmt::format("  {:<18}{}\n", first ? head : "", help.substr(0, newline));
            first = false;
            if (newline == std::string_view::npos) break;
            help.remove_prefix(newline + 1);
        }
    }
    return out;
}

// Returns the first error, or nothing when all arguments were taken. Options and the episode
// folder may come in any order, and after an error the struct is left partly filled.
std::optional<std::string> ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& out) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only the first "--" ends the options; a later one is taken as an episode folder.
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && a == "-h") {
            out.help = true;
            continue;
        }
        // A lone "-" is too short to be an option and is taken as the episode.
        if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            // Only names with two dashes can carry a value after '='. In "--seconds=5" it is at 9,
            // which gives "--seconds" and "5". The first '=' splits, so "--trace=a=b.json" keeps
            // "a=b.json" as its value.
            const size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
            const std::string name = a.substr(0, equals);
            const Option* option = FindOption(name);
            if (!option) return UnknownOption(name);
            std::optional<std::string> value;
            if (equals != std::string::npos) {
                if (!option->value) return fmt::format("{} takes no value", name);
                value = a.substr(equals + 1);
            } else if (option->value && i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so "--frames --quiet" hands
                // "--quiet" to --frames, which refuses it. When no argument is left, the value
                // stays unset and the option's function reports it missing.
                value = args[++i];
            }
            if (Error error = option->apply(value ? &*value : nullptr, out)) return error;
            // Tested after each option, so the contradiction is found whichever of the two comes
            // first.
            if (out.startInMenu.value_or(false) && !out.startScene.empty())
                return "--start and --menu contradict each other: the main menu chooses where the episode starts";
        } else if (out.episode.empty()) {
            out.episode = a;
        } else {
            return fmt::format("unexpected argument '{}': only one episode can be played", a);
        }
    }
    return std::nullopt;
}

// Picks the episode to use when none is named: first episodes/ep01 under the working directory, if
// it has an episode.json.
std::filesystem::path BundledEpisode() {
    std::filesystem::path local = std::filesystem::path("episodes") / "ep01";
    std::error_code ec;
    if (std::filesystem::is_regular_file(local / "episode.json", ec)) return local;
#ifdef VELMORA_SOURCE_DIR
    // The source folder is fixed when the program is built, so this works from another working
    // directory as long as that folder is still there.
    return std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes" / "ep01";
#else
    // Returned although the test above failed, so whoever reads it next reports the missing file
    // by its path.
    return local;
#endif
}

}  // namespace Velmora::App
