// KeyShortcuts: the viewer's exit and pause controls, and a developer's shortcuts, one per
// application. The first becomes Instance() and stays alive across scene loads; a later one removes
// itself at once.
//
// Every frame (EndUserKeyShortcuts): Escape pressed this frame quits the application, paused or
// not; the menu (Start) button pressed this frame on the left tracked hand (its menu gesture) or the
// left controller pauses or resumes with UserInput (a pause for another reason is not ended by it).
//
// DeveloperKeyShortcuts, in this order, each row acting while its control holds (several can act in
// one frame): the camera turns with the controllers; the right mouse button held turns it with the
// mouse; E / Q / W / S / A / D move it up, down, forward, backward, left and right; Left arrow (or
// the right stick's x below -0.5) plays the story backwards at 10 times normal speed, Right arrow
// (x above 0.5) forwards at 10, Down arrow (y below -0.5) backwards at 100 and Up arrow (y above
// 0.5) forwards at 100 — the moves add up in a frame, and going forwards the scene cycle's signals
// fire as at normal speed; Space (or the right stick's click) pressed this frame pauses or resumes
// with DevInput, which does not stop game time. Camera rows need a camera controller, time rows the
// master timeline's controller, the pauses a pause manager. It runs every frame only while
// developer shortcuts are on (SetDeveloperShortcuts: `velmora play --developer`): a viewer's run
// never reaches it by chance.
//
// The journal notes "Shortcuts" "Used" with the shortcut's name (a control's property name below)
// in the frame a control starts to act; a held control is one use.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace Velmora {

class KeyShortcuts final : public Engine::Component {
public:
    static KeyShortcuts* Instance() { return instance; }

    // Developer shortcuts run every frame while on (process-wide; off in a fresh run).
    static void SetDeveloperShortcuts(bool on) { developerShortcuts = on; }
    static bool DeveloperShortcuts() { return developerShortcuts; }
    static void ResetProcessState() { developerShortcuts = false; }

    // ---- the controls, read as this frame's input stands
    bool userExit() const;
    bool userPause() const;
    bool devPause() const;
    bool timelineBackward() const;
    bool timelineForward() const;
    bool timelineBackwardFast() const;
    bool timelineForwardFast() const;
    bool cameraMoveUp() const;
    bool cameraMoveDown() const;
    bool cameraMoveForward() const;
    bool cameraMoveBackward() const;
    bool cameraMoveRight() const;
    bool cameraMoveLeft() const;
    bool cameraRotationWithMouse() const;

    void EndUserKeyShortcuts();
    void DeveloperKeyShortcuts();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline KeyShortcuts* instance = nullptr;
    static inline bool developerShortcuts = false;

    // Notes a use when the control starts to act; bit is the control's own.
    void Track(uint32_t bit, bool acting, const char* name);

    uint32_t acting_ = 0;  // controls that acted last time they were read
};

}  // namespace Velmora
