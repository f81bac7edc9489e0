// Previewer: `velmora preview [EPISODE] [options]`. Plays the episode exactly as `velmora play`
// does — the same player, the same fixed frames, the same outputs — and after every frame draws
// what the world's render data holds into a desktop window (platform/window), from the viewer's eye
// (the main camera, the headset's centre eye) or from a free camera. The window only reads the
// world: the same viewer script gives the same journal with or without it.
//  - Real time: each frame is shown at its time (frame time apart, from the window's clock);
//    --unpaced shows them as fast as they are stepped and drawn.
//  - Over the picture: a strip with the story time, the scene, the state and the frame costs (the
//    run's step and the drawing), the subtitle being shown (from the run journal), and the camera.
//  - Keys: Tab switches between the eye and the free camera; the free camera moves as the developer
//    shortcuts' camera does (W / S forward and back, A / D left and right, E / Q up and down, Shift
//    faster, the right mouse button held turns it); Space holds the picture still (the run goes on);
//    Escape or closing the window ends the run, as a frame limit does.
//  - --screenshot FILE@STORY_SECONDS writes the picture as a PNG; --until ends the run.
// At the end it prints the drawing's figures on standard error ("preview: ..."). Exit codes as play's;
// 2 also when no window can be opened, 1 when a screenshot's story time was never reached.
#pragma once

#include <string>
#include <vector>

namespace Velmora::App {

int RunPreview(const std::vector<std::string>& args);
std::string PreviewUsage();

}  // namespace Velmora::App
