// The run settings of an episode, read from its episode.json:
//   { "bootScene": "scenes/Boot", "frameRate": 72, "headset": "Quest2", "loadLatencyFrames": 2,
//     "maxSeconds": 600 }
// Unknown members are warned about; a wrong value is an error naming the file and the JSON pointer
// (the one message shape of content, see platform/reflect/JsonChecker.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/reflect/ContentDiagnostics.h"

namespace Velmora::App {

struct EpisodeSettings {
    std::string name;                // shown in reports; the folder name when not given
    std::string bootScene;           // content key of the first scene
    double frameRate = 72.0;         // frames per second of the headless run
    std::string headset = "Quest2";  // headset model the simulated runtime reports
    int loadLatencyFrames = 2;       // frames a deterministic load takes
    std::string viewer;              // default viewer script key
    double maxSeconds = 600.0;       // a run that has not ended by then stops (game time, seconds)
};

// Reads <episode>/episode.json (messages name it by that path). Returns the settings, or nothing
// when there is any error; every problem is in diagnostics.
std::optional<EpisodeSettings> ReadEpisodeSettings(const std::filesystem::path& episodeRoot,
                                                   Engine::ContentDiagnostics& diagnostics);
// The same, with the messages as texts.
std::optional<EpisodeSettings> ReadEpisodeSettings(const std::filesystem::path& episodeRoot,
                                                   std::vector<std::string>& errors,
                                                   std::vector<std::string>& warnings);

}  // namespace Velmora::App
