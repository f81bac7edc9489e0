// ITimeControl: a component whose own time can be driven by a nested-player clip. While the clip
// is under the playhead the component is told the clip's local time each evaluated frame, between
// a start and a stop call. A nested-player clip drives the ones of the kind its switches select.
#pragma once

namespace Engine {

enum class TimeControlKind {
    Component,       // any time-controlled component
    ParticleSystem,  // particle systems, governed by their own switch
};

class ITimeControl {
public:
    virtual ~ITimeControl() = default;
    virtual void OnControlTimeStart() = 0;
    virtual void OnControlTimeStop() = 0;
    // Seconds from the clip's start.
    virtual void SetTime(double time) = 0;
    virtual TimeControlKind GetTimeControlKind() const { return TimeControlKind::Component; }
};

}  // namespace Engine
