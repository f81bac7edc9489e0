#include "app/TraceWriter.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace Velmora::App {

namespace {

using nlohmann::json;

constexpr int PID = 1;
constexpr int TID_APPLICATION = 1, TID_CHAPTER = 2, TID_SIGNALS = 3, TID_SCENES = 4, TID_PACKS = 5;

double Micros(double seconds) { return seconds * 1e6; }

json ThreadName(int tid, const char* name, int order) {
    return {{"ph", "M"}, {"pid", PID}, {"tid", tid}, {"name", "thread_name"}, {"args", {{"name", name}}},
            {"sort_index", order}};
}

// An async span: begin and end with one id; spans of one id nest.
void Span(json& events, const char* category, int tid, int id, const std::string& name, double begin, double end) {
    if (begin == RunRecorder::NONE) return;
    events.push_back({{"ph", "b"}, {"cat", category}, {"pid", PID}, {"tid", tid}, {"id", id}, {"name", name},
                      {"ts", Micros(begin)}});
    events.push_back({{"ph", "e"}, {"cat", category}, {"pid", PID}, {"tid", tid}, {"id", id}, {"name", name},
                      {"ts", Micros(end)}});
}

}  // namespace

bool WriteTrace(const RunRecorder& record, double endSeconds, const std::filesystem::path& file, std::string& error) {
    json events = json::array();
    events.push_back({{"ph", "M"}, {"pid", PID}, {"name", "process_name"}, {"args", {{"name", "velmora play"}}}});
    events.push_back(ThreadName(TID_APPLICATION, "Application states", 0));
    events.push_back(ThreadName(TID_CHAPTER, "Chapter states", 1));
    events.push_back(ThreadName(TID_SIGNALS, "Signals", 2));
    events.push_back(ThreadName(TID_SCENES, "Scenes", 3));
    events.push_back(ThreadName(TID_PACKS, "Packs", 4));

    auto until = [endSeconds](double t) { return t == RunRecorder::NONE ? endSeconds : t; };
    for (const auto& s : record.States()) {
        events.push_back({{"ph", "X"}, {"cat", "state"}, {"pid", PID},
                          {"tid", s.chapter ? TID_CHAPTER : TID_APPLICATION}, {"name", s.name},
                          {"ts", Micros(s.entered)}, {"dur", Micros(until(s.exited) - s.entered)}});
    }
    int id = 1;
    for (const auto& s : record.Scenes()) {
        const int sceneId = id++;
        Span(events, "scene", TID_SCENES, sceneId, s.name + " loading", s.loadStarted, until(s.loaded));
        Span(events, "scene", TID_SCENES, sceneId, s.name, s.loaded, until(s.unloaded));
        Span(events, "scene", TID_SCENES, sceneId, s.name + " playing", s.started, until(s.finished));
    }
    for (const auto& p : record.Packs()) {
        const int packId = id++;
        const double loadEnd = p.loaded != RunRecorder::NONE ? p.loaded : until(p.unloaded);
        Span(events, "pack", TID_PACKS, packId, p.id + (p.interrupted ? " loading (interrupted)" : " loading"),
             p.loadStarted, loadEnd);
        Span(events, "pack", TID_PACKS, packId, p.id, p.loaded, until(p.unloaded));
    }
    for (const auto& s : record.Signals()) {
        events.push_back({{"ph", "i"}, {"s", "g"}, {"cat", "signal"}, {"pid", PID}, {"tid", TID_SIGNALS},
                          {"name", s.name}, {"ts", Micros(s.time)}, {"args", {{"storyTime", s.storyTime}}}});
    }

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open the file for writing";
        return false;
    }
    out << json{{"traceEvents", std::move(events)}, {"displayTimeUnit", "ms"}}.dump() << '\n';
    if (!out) {
        error = "the file could not be written";
        return false;
    }
    return true;
}

}  // namespace Velmora::App
