// Options of `velmora play`, parsed from the command line. Bad arguments give a message naming the
// argument and what was expected; nothing is guessed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace Velmora::App {

struct PlayOptions {
    std::filesystem::path episode;         // empty: the bundled episode
    std::optional<int64_t> frames;         // stop after this many frames
    std::optional<double> seconds;         // stop after this much game time
    std::optional<double> dt;              // frame time; the episode's frame rate when not given
    Engine::LogLevel logLevel = Engine::LogLevel::Info;
    bool strict = false;
    std::string headset;                   // headset model name; the episode's when empty
    std::filesystem::path viewer;          // viewer script file; the episode's default when empty
    bool realIo = false;                   // loads read files on worker threads instead of taking N frames
    std::filesystem::path trace;           // trace-event JSON written at the end when set
    bool keepPlaying = false;              // do not end the run when the chapter has finished
    bool progress = true;                  // progress bar (only ever on a terminal)
    std::string startScene;                // play from this story scene instead of the settings' start scene
    double startOffset = 0.0;              // seconds into it
    // Story scenes open beside the boot scene before the first frame, as an authoring tool has them
    // open when play starts (the editor pipeline plays those); "all" opens every story scene.
    std::vector<std::string> openScenes;
    bool openAllScenes = false;
    bool printSummary = true;              // the summary on standard output at the end
    bool console = true;                   // log records on standard error
};

// Returns an error message, or nothing when the arguments were understood.
std::optional<std::string> ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& out);

// The bundled episode: episodes/ep01 under the working folder, else under the source tree.
std::filesystem::path BundledEpisode();

}  // namespace Velmora::App
