#include "app/ViewerStory.h"

#include <limits>

#include "input/MyXRInput.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/MasterTimeline.h"

namespace Velmora::App {

namespace {

double StoryTime() {
    MasterTimeline* master = MasterTimeline::Instance();
    Engine::TimelinePlayer* player = master ? master->masterDirector() : nullptr;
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
    viewer.SetTrackingSpace([]() -> const Engine::Transform* { return XRInput::MyXRInput::cameraRig(); });
}

}  // namespace Velmora::App
