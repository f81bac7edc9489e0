/*
 * Turns the master timeline's time into a frame number and a clock text each frame, and lets a
 * controller button switch the in-headset canvas. Awake takes the player and the camera once, and
 * Update keeps reading that player. Without a player the texts stay as they were, while the button
 * still works.
 */
#include "ui/FpsCounter.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "input/HandController.h"
#include "input/HandTracker.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

std::string FpsCounter::FormatTime(float seconds) {
    // The parts are shown without a sign, as a duration.
    const int64_t totalMilliseconds = std::llround(std::fabs(static_cast<double>(seconds)) * 1000.0);
    // Rounding comes before the split, so a carry reaches the higher parts: 59.9996 s becomes
    // 60000 ms and reads 01.00.000.
    const int64_t milliseconds = totalMilliseconds % 1000;
    const int64_t wholeSeconds = (totalMilliseconds / 1000) % 60;
    const int64_t minutes = (totalMilliseconds / 60000) % 60;
    return fmt::format("{:02}.{:02}.{:03}", minutes, wholeSeconds, milliseconds);
}

void FpsCounter::Awake() {
    if (Engine::World* world = GetGameObject()->GetWorld()) world->DontDestroyOnLoad(GetGameObject());
    if (MasterTimeline* master = MasterTimeline::Instance()) director = master->masterDirector();
    if (Engine::Canvas* canvas = vrCanvas.Get()) {
        canvas->worldCamera = Engine::Camera::Main();
        if (enableWithButton) SetVRCanvasVisibility(false);
    }
}

void FpsCounter::SetVRCanvasVisibility(bool state) {
    if (Engine::Canvas* canvas = vrCanvas.Get()) canvas->SetEnabled(state);
}

void FpsCounter::Update() {
    if (const Engine::TimelinePlayer* player = director.Get()) {
        const float time = static_cast<float>(player->GetTime());
        if (Engine::Text* frames = framesUI.Get())
            frames->text = fmt::format("{}", static_cast<int64_t>(std::floor(frameRate * time)));
        if (Engine::Text* clock = secondsUI.Get()) clock->text = FormatTime(time);
    }
    if (!enableWithButton || !vrCanvas) return;
    const HandController* left = HandController::Left();
    if (left && left->Input().ButtonBDown()) {
        // The flag starts false while Awake has hidden the canvas, so the first press makes it
        // true and shows the canvas.
        isHidden = !isHidden;
        SetVRCanvasVisibility(isHidden);
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::FpsCounter);
VELMORA_METHOD(Velmora::FpsCounter, SetVRCanvasVisibility);
