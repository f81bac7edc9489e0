/*
 * Gives the viewer script driver callbacks that read the story's clock and jumps, the time spent
 * in the menu and the camera rig. Each looks up its source again when called, so the viewer can be
 * connected before those objects exist.
 */
#include "app/ViewerStory.h"

#include <cmath>
#include <limits>

#include "input/MyXRInput.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/scene/GameObject.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "platform/time/Time.h"
#include "timeline/MasterTimeline.h"
#include "ui/MenuManager.h"

namespace Velmora::App {

namespace {

double StoryTime() {
    MasterTimeline* master = MasterTimeline::Instance();
    Engine::TimelinePlayer* player = master ? master->masterDirector() : nullptr;
    // Without a master the player is null too, so the first test also guards the uses of master
    // after it.
    if (!player || !master->Controller() || player->GetState() == Engine::PlayState::Stopped)
        return std::numeric_limits<double>::quiet_NaN();
    return master->Controller()->CurrentTime();
}

}  // namespace

void ConnectViewerToStory(Engine::ViewerScriptDriver& viewer) {
    viewer.SetStoryClock(&StoryTime);
    viewer.SetStoryLeaps([]() -> Engine::ViewerScriptDriver::StoryLeaps {
        const MasterTimeline* master = MasterTimeline::Instance();
        if (!master) return {};
        return {master->JumpCount(), master->LastJumpTime()};
    });
    // The menu's clock: run seconds while a main menu is shown, added up over the run's visits.
    viewer.SetMenuClock([shown = 0.0, since = std::numeric_limits<double>::quiet_NaN()]() mutable {
        const MenuManager* menu = MenuManager::Instance();
        if (!menu || !menu->GetGameObject()->ActiveInHierarchy()) {
            since = std::numeric_limits<double>::quiet_NaN();
            return std::numeric_limits<double>::quiet_NaN();
        }
        const double now = Engine::Time::UnscaledTime();
        // Only time between two calls that both found the menu open is added. Calls at 10 and 14
        // s, a closed menu, then calls at 20 and 23 s return 0, 4, NaN, 4 and 7.
        if (std::isfinite(since)) shown += now - since;
        since = now;
        return shown;
    });
    viewer.SetTrackingSpace([]() -> const Engine::Transform* { return XRInput::MyXRInput::cameraRig(); });
}

}  // namespace Velmora::App
