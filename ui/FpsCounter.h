// FpsCounter: the frame-rate panel, on the desktop screen or in the headset, made during
// initialisation when the settings ask for it. It shows where the story is: the master timeline's
// frame number (frameRate × time, whole frames) and its time as "mm.ss.fff" (minutes within the
// hour). The panel's object is kept across scene loads; the player is taken at creation, so a
// counter made before the master timeline shows nothing.
// In the headset (vrCanvas) the panel is drawn in front of the main camera; with enableWithButton
// it starts hidden and the left controller's second face button (B) toggles it.
#pragma once

#include <string>

#include "platform/panels/Canvas.h"
#include "platform/panels/Text.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Velmora {

class FpsCounter final : public Engine::Component {
public:
    Engine::Ref<Engine::Text> framesUI;   // optional
    Engine::Ref<Engine::Text> secondsUI;  // optional
    float frameRate = 60.0f;
    Engine::Ref<Engine::Canvas> vrCanvas;  // optional
    bool enableWithButton = false;

    // Run time: the master timeline's player, and the button's toggle (shown while true).
    Engine::Ref<Engine::TimelinePlayer> director;
    bool isHidden = false;

    // Shows or hides the in-headset panel, when there is one.
    void SetVRCanvasVisibility(bool state);

    // "mm.ss.fff": minutes within the hour, seconds, milliseconds (to the nearest).
    static std::string FormatTime(float seconds);

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("framesUI", framesUI);
        v("secondsUI", secondsUI);
        v("frameRate", frameRate);
        v("vrCanvas", vrCanvas);
        v("enableWithButton", enableWithButton);
    }
};

}  // namespace Velmora
