// The run settings of an episode, read from its episode.json:
//   { "bootScene": "scenes/Boot", "frameRate": 72, "headset": "Quest2", "loadLatencyFrames": 2,
//     "maxSeconds": 600 }
// Unknown members are warned about; a wrong type is an error naming the file and the JSON pointer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::App {

struct EpisodeSettings {
    std::string name;                 // shown in reports; the folder name when not given
    std::string bootScene;            // content key of the first scene
    double frameRate = 72.0;          // frames per second of the headless run
    std::string headset = "Quest2";   // headset model the simulated runtime reports
    int loadLatencyFrames = 2;        // frames a deterministic load takes
    std::string viewer;               // default viewer script key
    double maxSeconds = 600.0;        // a run that has not ended by then stops (game time, seconds)
};

struct SettingsError {
    std::string message;  // "<file>: <pointer>: expected …"
};

// Reads <episode>/episode.json. Returns the settings, or the errors (each naming file and place).
std::optional<EpisodeSettings> ReadEpisodeSettings(const std::filesystem::path& episodeRoot,
                                                   std::vector<std::string>& errors,
                                                   std::vector<std::string>& warnings);

}  // namespace Velmora::App
