// TimeBasedBehaviour: the base of every effect clip that changes a value over its clip's span.
// The family's conventions live here, so each track kind only says what it writes:
//  - every evaluated frame while the clip is under the playhead: bind the target (BindTarget, with
//    the track's bound object), read the clip's times (SetTimes), then Interpolate(timeNormalized);
//  - when the clip stops being evaluated: SetTimes, then Interpolate(x) with x = 1 while the player
//    is still playing (the playhead left the clip, either way: the clip ends in its end state), and
//    otherwise (paused or stopped) x = 1 only when timeNormalized is exactly 1, else 0 (a clip
//    interrupted mid-way goes back to its start state);
//  - a graph frozen at speed 0 keeps the clip under the playhead: nothing is left, values stay;
//  - nothing captures or restores a target's earlier values.
#pragma once

#include <cmath>
#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/sequencer/ClipBehaviour.h"

namespace Velmora::Tracks {

class TimeBasedBehaviour : public Engine::ClipBehaviour {
public:
    float time = 0.0f;      // the clip's local time at the last update (0 at its start)
    float duration = 0.0f;  // the clip's duration at the last update

    // time / duration, clamped to 0..1 (0 for a clip without length).
    float timeNormalized() const {
        if (duration <= 0.0f) return 0.0f;
        const float t = time / duration;
        return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }

    void SetTimes(const Engine::FrameInfo& playable) {
        time = static_cast<float>(playable.localTime);
        duration = static_cast<float>(playable.duration);
    }

    // Applies the clip's effect at normalised time t.
    virtual void Interpolate(float t) = 0;

    void ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) override {
        BindTarget(binding);
        SetTimes(info);
        Interpolate(timeNormalized());
    }

    void OnLeave(const Engine::FrameInfo& info, bool stillPlaying) override {
        SetTimes(info);
        Interpolate(LeaveValue(stillPlaying));
    }

    // The normalised time written when the clip is left (see the conventions above).
    float LeaveValue(bool stillPlaying) const {
        if (stillPlaying) return 1.0f;
        return timeNormalized() == 1.0f ? 1.0f : 0.0f;
    }

protected:
    // Caches the track's bound object while the cached target is missing; a binding of the
    // wrong kind (or none) leaves it missing, and the clip writes nothing.
    virtual void BindTarget(Engine::Object* binding) { (void)binding; }
};

// std::fmod(time, period), bit for bit, without the library's general loop (flicker clips take it
// every frame). For clip times and periods (0 or more, and a quotient below 2^24) the quotient
// times the period, and the difference, are exact in double precision, so the remainder is the
// exact one that fmod gives; anything else goes to fmod.
inline float ClipTimeRemainder(float time, float period) {
    if (time >= 0.0f && period > 0.0f) {
        if (time < period) return time;
        const double t = time, p = period;
        const double q = std::floor(t / p);  // may be one off; the remainder is put right below
        if (q < 16777216.0) {
            double r = t - q * p;
            if (r < 0.0) r += p;
            else if (r >= p) r -= p;
            return static_cast<float>(r);
        }
    }
    return std::fmod(time, period);
}

// The flicker factor of a flicker clip at clip time `time`: the flicker curve evaluated at the
// time's remainder by the curve's period (the time of its last key), so the pattern repeats every
// period. A curve without a period (no keys, or its last key at 0 or before) is read at `time`.
inline float FlickerFactor(const Engine::AnimationCurve& flickerCurve, float time) {
    const auto& keys = flickerCurve.keys();
    const float period = keys.empty() ? 0.0f : keys.back().time;
    return flickerCurve.Evaluate(period > 0.0f ? ClipTimeRemainder(time, period) : time);
}
// The same for a behaviour's shared flicker curve; a missing one gives 0.
inline float FlickerFactor(const std::shared_ptr<const Engine::AnimationCurve>& flickerCurve, float time) {
    return flickerCurve ? FlickerFactor(*flickerCurve, time) : 0.0f;
}

}  // namespace Velmora::Tracks
