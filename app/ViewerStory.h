// ViewerStory: what a viewer script needs to know of the story it watches. The driver (engine
// layer) knows nothing of the system, so the run hands it two readers:
//  - the story's clock: the master timeline's time while the story plays (also while it is frozen
//    by a pause); no time (NaN) before the story has started or while the master timeline is
//    stopped, so story-keyed events wait for the story instead of firing during start-up;
//  - the story's leaps: the master timeline's jumps (the start at the start scene and offset, the
//    pause menu's jumps), so what a jump carries the story past is passed over, not fired at once;
//  - the menu's clock: seconds a main menu has been shown in the run (added up over returns to it),
//    no time outside the menu, so menu steps wait for a menu and rest without one;
//  - the tracking space: the camera rig that the scenes place and turn (the main camera's parent,
//    as the input reads it), so a `point` aims at the object where the viewer sees it.
#pragma once

namespace Engine {
class ViewerScriptDriver;
}

namespace Velmora::App {

void ConnectViewerToStory(Engine::ViewerScriptDriver& viewer);

}  // namespace Velmora::App
