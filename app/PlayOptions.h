// Options of `velmora play`, parsed from the command line: `--name value`, `--name=value`, and `--`
// ending the options. Bad arguments give a message naming the argument and what was expected, and
// what was likely meant for a mistyped option or scene; nothing is guessed (story scene names
// match whatever their letter case).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/math/Random.h"

namespace Velmora::App {

struct PlayOptions {
    std::filesystem::path episode;                 // empty: the bundled episode
    std::optional<int64_t> frames;                 // stop after this many frames
    std::optional<double> seconds;                 // stop after this much game time
    std::optional<double> dt;                      // frame time; the episode's frame rate when not given
    uint32_t seed = Engine::Random::DEFAULT_SEED;  // the run's random source
    Engine::LogLevel logLevel = Engine::LogLevel::Info;
    bool strict = false;
    bool developer = false;        // --developer: the developer shortcut table runs every frame
    std::string headset;           // headset model name; the episode's when empty
    std::filesystem::path viewer;  // viewer script file; the episode's default when empty
    bool realIo = false;           // loads read files on worker threads instead of taking N frames
    std::filesystem::path trace;   // trace-event JSON written at the end when set
    std::filesystem::path report;  // the run record as JSON, written at the end when set
    std::filesystem::path html;    // a page picturing the run (app/RunPage.h), written at the end when set
    bool timing = true;            // wall-clock figures (speed-up, frame costs) in the outputs
    bool keepPlaying = false;      // do not end the run when the chapter has finished
    bool progress = true;          // progress bar (only ever on a terminal)
    std::string startScene;        // play from this story scene instead of the settings' start scene
    double startOffset = 0.0;      // seconds into it
    // --menu (true) / --no-menu (false): the application starts in the main menu or goes straight
    // to the episode, whatever the settings' startInMenu says; nothing: as the settings say.
    // --start goes straight to the episode too.
    std::optional<bool> startInMenu;
    // Story scenes open beside the boot scene before the first frame, as an authoring tool has them
    // open when play starts (the editor pipeline plays those); "all" opens every story scene.
    std::vector<std::string> openScenes;
    bool openAllScenes = false;
    bool printSummary = true;           // the summary at the end
    std::FILE* summaryStream = stdout;  // where the summary goes
    bool console = true;                // log records on standard error
    bool help = false;                  // --help: print the usage and play nothing
    // --watch PATH:PROPERTY, in the order given: values sampled at the end of every frame (app/Watch.h).
    std::vector<std::string> watches;

    // --subtitles: each subtitle as it is shown, with its story time, on subtitleStream.
    bool printSubtitles = false;
    std::FILE* subtitleStream = stdout;
};

// Returns an error message, or nothing when the arguments were understood.
std::optional<std::string> ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& out);

// The options' part of `velmora play --help`, one line (or a few) per option.
std::string PlayOptionsHelp();

// A story scene's name as the code spells it, from a name in any letter case; nothing (with the
// reason: what was likely meant, or every story scene) when it names none.
std::optional<std::string> MatchStoryScene(const std::string& text, std::string& reason);

// The bundled episode: episodes/ep01 under the working folder, else under the source tree.
std::filesystem::path BundledEpisode();

}  // namespace Velmora::App
