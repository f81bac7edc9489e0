// MasterTimelineSource: what the scene catalogue reads from the master timeline — the timeline whose
// output tracks order and place the scenes, and the story's clock. The master timeline's owner
// installs the two readers at start-up; until then there is no timeline (null) and the clock reads 0,
// and the catalogue's caches can still be filled from a timeline handed to them directly.
#pragma once

#include <functional>
#include <utility>

namespace Engine {
class TimelineAsset;
}

namespace Velmora {

class MasterTimelineSource {
public:
    using TimelineReader = std::function<const Engine::TimelineAsset*()>;
    using ClockReader = std::function<double()>;

    MasterTimelineSource() = delete;

    static void Install(TimelineReader timeline, ClockReader currentTime) {
        timelineReader = std::move(timeline);
        clockReader = std::move(currentTime);
    }
    static void Reset() {
        timelineReader = nullptr;
        clockReader = nullptr;
    }
    static bool IsInstalled() { return static_cast<bool>(timelineReader); }
    static const Engine::TimelineAsset* Timeline() { return timelineReader ? timelineReader() : nullptr; }
    // Seconds on the master timeline.
    static double CurrentTime() { return clockReader ? clockReader() : 0.0; }

private:
    static inline TimelineReader timelineReader;
    static inline ClockReader clockReader;
};

}  // namespace Velmora
