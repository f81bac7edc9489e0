// Options of `velmora preview`: its own (screenshots, an end in story time, pacing, the camera, the
// window's size), taken out of the arguments first; the rest are `velmora play`'s options and mean
// the same. `--name value` and `--name=value` both work; `--` ends the options.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/PlayOptions.h"

namespace Velmora::App {

struct PreviewScreenshot {
    std::filesystem::path file;
    // Taken at the first frame whose story time (the master timeline's) reaches it, or with
    // FILE@run:SECONDS whose run time (the run's clock, as the summary's tables) does: story time
    // stands at 0 while the episode boots and loads.
    double seconds = 0.0;
    bool runClock = false;
};

struct PreviewCameraPose {
    float x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0;  // degrees: yaw about +y from +z, pitch down positive
};

struct PreviewOptions {
    PlayOptions play;
    std::vector<PreviewScreenshot> screenshots;  // in the order given
    std::optional<double> until;                 // end the run once story time reaches it
    bool unpaced = false;                        // draw every frame at once, no waiting for real time
    bool freeCamera = false;                     // start from the free camera instead of the viewer's eye
    std::optional<PreviewCameraPose> camera;     // the free camera's start pose (implies freeCamera)
    // 960 × 540 holds 72 frames a second on a software renderer for every scene of the episode.
    int width = 960;
    int height = 540;
};

// An error message, or nothing when the arguments were understood.
std::optional<std::string> ParsePreviewOptions(const std::vector<std::string>& args, PreviewOptions& out);

// The options' part of `velmora preview --help`.
std::string PreviewOptionsHelp();

}  // namespace Velmora::App
