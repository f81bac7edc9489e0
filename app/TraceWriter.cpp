/*
 * Lays a run's record out on tracks and writes it as one trace-event JSON string. TraceJson first
 * fills Track objects from the states, signals, notes, scenes and packs; Track turns seconds into
 * microseconds and trims slices so that they neither overlap nor leave their parent. The tracks
 * are then written one after another to a shared event array, along with the counter samples,
 * which WriteCounters takes straight from the record and sorts. Slices and instants must be added
 * in time order, because Track does not sort them.
 */
#include "app/TraceWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

namespace Velmora::App {

namespace {

using nlohmann::json;

constexpr int PID = 1;
constexpr int TID_APPLICATION = 1, TID_CHAPTER = 2, TID_SIGNALS = 3, TID_COUNTERS = 4;
// Each group numbers its tracks from its own base, so the ids stay distinct for up to 900 scene
// names and 9000 pack ids. The id only identifies a track; its place on screen comes from the sort
// index.
constexpr int TID_FIRST_SCENE = 100, TID_FIRST_PACK = 1000, TID_FIRST_SUBSYSTEM = 10000;
// Frame costs are drawn as the worst frame of each window; one point per frame would make the
// file many times larger than everything else in it.
constexpr double FRAME_COST_WINDOW = 0.1;

// Rounds to the nearest microsecond: 12.3456789 s becomes 12345679. Nothing here checks for
// RunRecorder::NONE, so callers replace or skip such times first.
int64_t Micros(double seconds) { return std::llround(seconds * 1e6); }

// Times are in microseconds. Every slice a Track stores has begin < end, and its children lie
// within it without overlapping.
struct Slice {
    std::string name;
    int64_t begin = 0, end = 0;
    json args = json::object();
    std::vector<Slice> children;  // inside this one, in time order
};

// Slices and instants of one track, written as nested begin/end pairs in time order.
class Track {
public:
    Track(int tid, std::string name, int order) : tid_(tid), name_(std::move(name)), order_(order) {}

    // A slice from begin to end (seconds); one that would start before the last one ended starts
    // where it ended, and an empty one is left out (viewers order equal begin and end
    // unpredictably). Returns it for children, or nullptr.
    Slice* Add(std::string name, double begin, double end, json args = json::object()) {
        Slice s{std::move(name), Micros(begin), Micros(end), std::move(args), {}};
        // After a slice that ended at 4.2 s, one from 4.0 to 5.0 s is stored as 4.2 to 5.0 s. Only
        // the beginning moves, so a slice that lies wholly before 4.2 s becomes empty and is
        // dropped.
        if (!slices_.empty()) s.begin = std::max(s.begin, slices_.back().end);
        if (s.end <= s.begin) return nullptr;
        slices_.push_back(std::move(s));
        // The pointer leads into slices_, and the next Add may move its elements, so children have
        // to be added before that.
        return &slices_.back();
    }
    static void AddChild(Slice* parent, std::string name, double begin, double end, json args = json::object()) {
        // Add returns null for a slice it left out; its child is then left out too, so callers can
        // pass the result on unchecked.
        if (!parent) return;
        Slice s{std::move(name), Micros(begin), Micros(end), std::move(args), {}};
        // The first child is held to the parent's beginning, a later one to the end of its
        // sibling. In a parent from 10 to 20 s, a first child from 8 to 25 s is stored as 10 to 20
        // s.
        s.begin = std::max(s.begin, parent->children.empty() ? parent->begin : parent->children.back().end);
        s.end = std::min(s.end, parent->end);
        if (s.end <= s.begin) return;
        parent->children.push_back(std::move(s));
    }
    void Instant(std::string name, double time, json args) {
        instants_.push_back({std::move(name), Micros(time), std::move(args)});
    }

    void Write(json& events) const {
        events.push_back(
            {{"ph", "M"}, {"pid", PID}, {"tid", tid_}, {"name", "thread_name"}, {"args", {{"name", name_}}}});
        events.push_back({{"ph", "M"},
                          {"pid", PID},
                          {"tid", tid_},
                          {"name", "thread_sort_index"},
                          {"args", {{"sort_index", order_}}}});
        // Instants go between slices in time order (signals have a track of their own, so none
        // falls inside a slice).
        size_t next = 0;
        // The position in next carries over between calls, so each instant is written once. An
        // instant at the very time a slice begins is written before that slice.
        auto instantsUntil = [&](int64_t ts) {
            for (; next < instants_.size() && instants_[next].ts <= ts; ++next)
                events.push_back({{"ph", "i"},
                                  {"s", "t"},
                                  {"pid", PID},
                                  {"tid", tid_},
                                  {"name", instants_[next].name},
                                  {"ts", instants_[next].ts},
                                  {"args", instants_[next].args}});
        };
        for (const Slice& s : slices_) {
            instantsUntil(s.begin);
            WriteSlice(events, s);
        }
        // Writes what is left after the last slice; on a track without slices, such as the
        // signals, that is every instant.
        instantsUntil(INT64_MAX);
    }

private:
    struct InstantEvent {
        std::string name;
        int64_t ts;
        json args;
    };
    void WriteSlice(json& events, const Slice& s) const {
        events.push_back(
            {{"ph", "B"}, {"pid", PID}, {"tid", tid_}, {"name", s.name}, {"ts", s.begin}, {"args", s.args}});
        // The children go between the parent's begin and end events, which is what makes them nest
        // in a viewer.
        for (const Slice& c : s.children) WriteSlice(events, c);
        events.push_back({{"ph", "E"}, {"pid", PID}, {"tid", tid_}, {"name", s.name}, {"ts", s.end}});
    }

    int tid_;
    std::string name_;
    int order_;
    std::vector<Slice> slices_;
    std::vector<InstantEvent> instants_;
};

// Counter samples of every counter, in time order (a counter's track is its name).
void WriteCounters(json& events, const RunRecorder& record, const WatchRecord* watches) {
    // One point of a counter: name tells the counters apart and series is the key of the value in
    // args. The series pointer is not owned and is only given string literals here.
    struct Sample {
        int64_t ts;
        std::string name;
        const char* series;
        json value;
    };
    std::vector<Sample> samples;
    const auto& levels = record.Counters();
    for (size_t i = 0; i < levels.size(); ++i) {
        const RunRecorder::CounterSample& s = levels[i];
        // A counter gets a point only where its own value changes, and the first sample gives all
        // three a starting point. Values of 1, 1, 2 give points at the first and third samples.
        const RunRecorder::CounterSample* last = i > 0 ? &levels[i - 1] : nullptr;
        const int64_t ts = Micros(s.time);
        if (!last || last->storyScenes != s.storyScenes)
            samples.push_back({ts, "story scenes resident", "scenes", s.storyScenes});
        if (!last || last->packsLoading != s.packsLoading)
            samples.push_back({ts, "packs loading", "packs", s.packsLoading});
        if (!last || last->packsResident != s.packsResident)
            samples.push_back({ts, "packs resident", "packs", s.packsResident});
    }
    const auto& frames = record.Frames();
    for (size_t i = 0; i < frames.size();) {
        // A window starts at its first frame, not on a fixed grid. At 72 frames a second from time
        // 0 it takes frames 0 to 7, and the next starts with frame 8 at about 0.111 s. The first
        // frame always falls inside its window, so i advances on each pass.
        const double windowStart = frames[i].time;
        float worst = 0.0f;
        for (; i < frames.size() && frames[i].time < windowStart + FRAME_COST_WINDOW; ++i)
            worst = std::max(worst, frames[i].micros);
        samples.push_back({Micros(windowStart), "frame cost (us)", "worst", std::round(worst * 10.0) / 10.0});
    }
    if (watches)
        for (const WatchRecord::Watch& w : watches->Watches()) {
            const std::string name = "watch " + w.target.argument;
            for (const WatchRecord::Point& v : w.samples)
                samples.push_back({Micros(v.time), name, "value", std::round(v.value * 1e6) / 1e6});
        }
    // The samples were gathered source by source and must be merged by time. A stable sort keeps
    // samples with the same microsecond in the order they were added, so the last value of a
    // counter stays last.
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.ts < b.ts; });
    for (Sample& s : samples)
        events.push_back({{"ph", "C"},
                          {"pid", PID},
                          {"tid", TID_COUNTERS},
                          {"name", s.name},
                          {"ts", s.ts},
                          {"args", {{s.series, std::move(s.value)}}}});
}

}  // namespace

std::string TraceJson(const RunRecorder& record, double endSeconds, const WatchRecord* watches) {
    // An end that was never recorded means the thing was still going on, so its slice runs to the
    // end of the trace.
    auto until = [endSeconds](double t) { return t == RunRecorder::NONE ? endSeconds : t; };

    Track application(TID_APPLICATION, "Application states", 0);
    Track chapter(TID_CHAPTER, "Chapter states", 1);
    Track signals(TID_SIGNALS, "Signals", 2);
    // Gets no slices or instants: its Write only gives a name and a place to the track id that
    // WriteCounters uses.
    Track counters(TID_COUNTERS, "Counters", 3);
    for (const auto& s : record.States()) {
        json args = json::object();
        if (!s.scene.empty()) args["scene"] = s.scene;
        (s.chapter ? chapter : application).Add(s.name, s.entered, until(s.exited), std::move(args));
    }
    for (const auto& s : record.Signals()) signals.Instant(s.name, s.time, {{"storyTime", s.storyTime}});

    // The run journal: one track per subsystem, in the order first noted, each note an instant.
    std::vector<Track> journal;
    std::map<std::string, size_t> subsystemTrack;
    for (const auto& n : record.Notes()) {
        // The size before the insertion is the index the new track will have, so the map finds the
        // right entry later, even when journal has moved its elements.
        auto [it, added] = subsystemTrack.try_emplace(n.subsystem, journal.size());
        if (added)
            journal.emplace_back(TID_FIRST_SUBSYSTEM + static_cast<int>(journal.size()), n.subsystem,
                                 4 + static_cast<int>(journal.size()));
        json args = json::object();
        if (!n.scene.empty()) args["scene"] = n.scene;
        for (const auto& entry : n.values)
            std::visit([&args, &entry](const auto& v) { args[entry.first] = v; }, entry.second);
        journal[it->second].Instant(n.what, n.time, std::move(args));
    }

    // One track per scene name and per pack id, in the order they were first met; a scene played
    // twice (after a jump back) shows its second stay on the same track.
    std::vector<Track> tracks;
    std::map<std::string, size_t> sceneTrack, packTrack;
    int order = 100;  // after the fixed tracks and the journal's
    for (const auto& s : record.Scenes()) {
        auto [it, added] = sceneTrack.try_emplace(s.name, tracks.size());
        // The map already holds the new name here, hence the - 1: the first scene gets id 100. The
        // index in tracks is counted separately, because packs share that vector.
        if (added) tracks.emplace_back(TID_FIRST_SCENE + static_cast<int>(sceneTrack.size()) - 1, s.name, order++);
        Track& track = tracks[it->second];
        json loadArgs = json::object();
        if (auto slack = s.Slack()) loadArgs["slack"] = *slack;
        const double residentEnd = until(s.unloaded);
        if (s.loadStarted != RunRecorder::NONE)
            track.Add(s.loaded == RunRecorder::NONE ? "loading (never arrived)" : "loading", s.loadStarted,
                      s.loaded != RunRecorder::NONE ? s.loaded : residentEnd, std::move(loadArgs));
        // A scene loading from 5 s, loaded at 8, playing from 10 to 40 and unloaded at 42 gives
        // "loading" from 5 to 8 and "resident" from 8 to 42, with "playing" from 10 to 40 inside
        // it.
        if (s.loaded != RunRecorder::NONE) {
            Slice* resident = track.Add("resident", s.loaded, residentEnd);
            if (s.started != RunRecorder::NONE) Track::AddChild(resident, "playing", s.started, until(s.finished));
        } else if (s.started != RunRecorder::NONE) {
            // Opened before play (authoring runs): never announced as loaded.
            track.Add("playing", s.started, until(s.finished));
        }
    }
    for (const auto& p : record.Packs()) {
        auto [it, added] = packTrack.try_emplace(p.id, tracks.size());
        if (added) tracks.emplace_back(TID_FIRST_PACK + static_cast<int>(packTrack.size()) - 1, p.id, order++);
        Track& track = tracks[it->second];
        if (p.loadStarted != RunRecorder::NONE) {
            // The load ends at the first of these that applies: its arrival, its interruption, or
            // the unloading, which falls back to the end of the trace.
            const double loadEnd = p.loaded != RunRecorder::NONE ? p.loaded
                                   : p.interrupted               ? p.interruptedAt
                                                                 : until(p.unloaded);
            track.Add(p.interrupted ? "loading (interrupted)" : "loading", p.loadStarted, loadEnd);
        }
        if (p.loaded != RunRecorder::NONE) track.Add("resident", p.loaded, until(p.unloaded));
    }

    json events = json::array();
    events.push_back({{"ph", "M"}, {"pid", PID}, {"name", "process_name"}, {"args", {{"name", "velmora play"}}}});
    application.Write(events);
    chapter.Write(events);
    signals.Write(events);
    counters.Write(events);
    // Events are in time order within a track but not across the array, as each track starts again
    // from its own first event.
    WriteCounters(events, record, watches);
    for (const Track& t : journal) t.Write(events);
    for (const Track& t : tracks) t.Write(events);
    return json{{"traceEvents", std::move(events)}, {"displayTimeUnit", "ms"}}.dump() + "\n";
}

}  // namespace Velmora::App
