// WindowsTrack: a track bound to one WindowsManager whose clips switch windows on and off.
//  - WindowsAsset: every window it names gets curve(t) at the clip's normalised time t, every
//    evaluated frame and on leaving the clip as the family does (TimeBasedBehaviour).
//  - WindowsFlickerAsset: the same times a flicker factor, the flicker curve read at the clip's
//    local time modulo the curve's period (the time of its last key).
//  - WindowsResetAsset: every window lit (visilibity) or dark, on every evaluated frame of the
//    clip; nothing when the clip is left.
// Curve values are written as they are, not clamped. Windows no clip names keep their values.
// Window numbers are bytes: content with a number outside 0-255 is reported and the number left out.
//   {"type": "WindowsTrack", "name": "Town Windows", "clips": [{"start": 1, "duration": 3, "asset":
//     {"type": "WindowsAsset", "windowsIDs": [3, 17, 200]}}]}
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/TimeBasedBehaviour.h"
#include "tracks/WindowsManager.h"

namespace Velmora::Tracks {

using WindowIDs = std::vector<uint8_t>;

class WindowsAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve animationCurve = EaseInOutCurve();
    WindowIDs windowsIDs;

    const WindowIDs& WindowsIDs() const { return windowsIDs; }
    void SetWindowsIDs(WindowIDs ids) { windowsIDs = std::move(ids); }

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("animationCurve", animationCurve);
        v("windowsIDs", windowsIDs);
    }
};

class WindowsFlickerAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve curve = EaseInOutCurve();
    Engine::AnimationCurve flickerCurve = ConstantCurve(1.0f);
    WindowIDs windowsIDs;

    const WindowIDs& WindowsIDs() const { return windowsIDs; }
    void SetWindowsIDs(WindowIDs ids) { windowsIDs = std::move(ids); }

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("curve", curve);
        v("flickerCurve", flickerCurve);
        v("windowsIDs", windowsIDs);
    }
};

class WindowsResetAsset : public Engine::PlayableAsset {
public:
    bool visilibity = false;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("visilibity", visilibity);
    }
};

class WindowsBehaviour : public TimeBasedBehaviour {
public:
    SharedCurve curve;
    std::shared_ptr<const WindowIDs> windowsIDs;
    Engine::Ref<WindowsManager> windowsManager;

    void Interpolate(float t) override;

protected:
    void BindTarget(Engine::Object* binding) override;
    void SetAll(float value) const;
};

class WindowsFlickerBehaviour : public WindowsBehaviour {
public:
    SharedCurve flickerCurve;

    void Interpolate(float t) override;
};

class WindowsResetBehaviour : public Engine::ClipBehaviour {
public:
    bool visibility = false;
    Engine::Ref<WindowsManager> windowsManager;

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override;
};

class WindowsTrack : public Engine::TrackKind<WindowsManager, WindowsAsset, WindowsFlickerAsset, WindowsResetAsset> {};

}  // namespace Velmora::Tracks
