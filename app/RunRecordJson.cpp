/*
 * Turns the recorder's rows into JSON values through its const accessors. States, Scenes and Packs
 * walk one list apiece in recorded order and send their times through Time, so a moment that never
 * came reads as null and not as -1. No function here keeps state, so the order of calls is free.
 */
#include "app/RunRecordJson.h"

#include <cmath>

namespace Velmora::App::RecordJson {

json Time(double seconds) {
    // The exact comparison works because NONE is assigned as a marker, not computed. 1.23456789
    // comes out as 1.234568.
    if (seconds == RunRecorder::NONE) return nullptr;
    return std::round(seconds * 1e6) / 1e6;
}

// Has no null case, unlike Time: a slack of -1.0 is a real value, a scene one second late.
json Rounded(double value) { return std::round(value * 1e6) / 1e6; }

json Micros(double micros) { return std::round(micros * 10.0) / 10.0; }

json TextOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

json Cost(const RunRecorder::FrameCost& c) {
    return {{"frames", c.frames},
            {"medianMicros", Micros(c.medianMicros)},
            {"p99Micros", Micros(c.p99Micros)},
            {"maxMicros", Micros(c.maxMicros)},
            {"maxAt", Time(c.maxAt)},
            {"overBudget", c.overBudget}};
}

json States(const RunRecorder& r) {
    // Starting from an explicit array makes an empty run give [] and not null.
    json out = json::array();
    for (const auto& s : r.States())
        out.push_back({{"machine", s.chapter ? "chapter" : "application"},
                       {"name", s.name},
                       {"entered", Time(s.entered)},
                       {"exited", Time(s.exited)},
                       {"scene", TextOrNull(s.scene)}});
    return out;
}

json Scenes(const RunRecorder& r) {
    json out = json::array();
    for (const auto& s : r.Scenes()) {
        const auto slack = s.Slack();
        out.push_back({{"name", s.name},
                       {"loadStarted", Time(s.loadStarted)},
                       {"loaded", Time(s.loaded)},
                       {"due", Time(s.due)},
                       {"slack", slack ? Rounded(*slack) : json(nullptr)},
                       {"started", Time(s.started)},
                       {"finished", Time(s.finished)},
                       {"unloaded", Time(s.unloaded)}});
    }
    return out;
}

json Packs(const RunRecorder& r) {
    json out = json::array();
    for (const auto& p : r.Packs())
        out.push_back({{"id", p.id},
                       {"loadStarted", Time(p.loadStarted)},
                       {"loaded", Time(p.loaded)},
                       {"unloaded", Time(p.unloaded)},
                       {"interrupted", p.interrupted ? Time(p.interruptedAt) : json(nullptr)}});
    return out;
}

}  // namespace Velmora::App::RecordJson
