/*
 * Builds one indented JSON document from a run's record and summary, plus the watched values if
 * they are given. RunReportJson fills a single object key by key, and the helpers before it each
 * turn one list of the record into an array in the order it was recorded. They only read their
 * inputs, so no helper depends on another having run. Some parts that do not apply to a run are
 * written as null and others are left out, so a reader has to handle both.
 */
#include "app/RunReport.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Interrupt.h"
#include "app/RunRecordJson.h"

namespace Velmora::App {

namespace {

using namespace RecordJson;

json Signals(const RunRecorder& r) {
    json out = json::array();
    for (const auto& s : r.Signals())
        out.push_back({{"name", s.name}, {"time", Time(s.time)}, {"storyTime", Time(s.storyTime)}});
    return out;
}

json Messages(const RunRecorder& r) {
    json out = json::array();
    for (const auto& m : r.Messages()) {
        json entry = {
            {"level", Engine::ToString(m.level)}, {"time", Time(m.time)}, {"frame", m.frame}, {"text", m.text}};
        // An empty context leaves the key out, while Notes writes an empty scene as null.
        if (!m.context.empty()) entry["context"] = m.context;
        out.push_back(std::move(entry));
    }
    return out;
}

json Notes(const RunRecorder& r) {
    json out = json::array();
    for (const auto& n : r.Notes()) {
        json values = json::object();
        // The visit stores whichever type the variant holds, so a number stays a JSON number. A
        // name that occurs twice in one note keeps its later value.
        for (const auto& entry : n.values)
            std::visit([&values, &entry](const auto& v) { values[entry.first] = v; }, entry.second);
        out.push_back({{"time", Time(n.time)},
                       {"scene", n.scene.empty() ? json(nullptr) : json(n.scene)},
                       {"subsystem", n.subsystem},
                       {"what", n.what},
                       {"values", std::move(values)}});
    }
    return out;
}

json Watches(const WatchRecord& record) {
    json out = json::array();
    auto point = [](const WatchRecord::Point& s) {
        return json{{"time", Time(s.time)}, {"storyTime", Time(s.storyTime)}, {"value", Rounded(s.value)}};
    };
    for (const WatchRecord::Watch& w : record.Watches()) {
        json entry = {{"watch", w.target.argument}, {"existed", w.Existed()}, {"frames", w.frames}};
        json present = json::array();
        for (const WatchRecord::Span& span : w.present) present.push_back({Time(span.from), Time(span.to)});
        entry["present"] = std::move(present);
        if (w.Sampled()) {
            entry["first"] = point(w.first);
            entry["min"] = point(w.lowest);
            entry["max"] = point(w.highest);
            entry["last"] = point(w.last);
        } else {
            // Without samples the four keys are still there, as null, so every watch has the same
            // keys.
            entry["first"] = entry["min"] = entry["max"] = entry["last"] = nullptr;
        }
        json samples = json::array();
        // Samples are triples without keys, so the order time, story time, value is part of the
        // format.
        for (const WatchRecord::Point& s : w.samples)
            samples.push_back({Time(s.time), Time(s.storyTime), Rounded(s.value)});
        entry["samples"] = std::move(samples);
        out.push_back(std::move(entry));
    }
    return out;
}

json Timing(const RunRecorder& r, const RunSummary& s) {
    json scenes = json::array();
    for (size_t i = 0; i < r.Scenes().size(); ++i) {
        // The index i picks both the scene and its cost, so a name listed twice gets two entries.
        json cost = {{"scene", r.Scenes()[i].name}};
        cost.update(Cost(r.FrameCostOfScene(i)));
        scenes.push_back(std::move(cost));
    }
    // speedUp is a whole factor: 600 simulated seconds in 7 wall seconds give 86. A wall time of
    // zero gives 0 instead of a division by zero.
    return {{"wallSeconds", std::round(s.wallSeconds * 1e6) / 1e6},
            {"speedUp", s.wallSeconds > 0 ? std::round(s.simulatedSeconds / s.wallSeconds) : 0.0},
            {"frameBudgetMicros", Micros(RunRecorder::FRAME_BUDGET_MICROS)},
            {"frameCost", Cost(s.frameCost)},
            {"scenes", std::move(scenes)}};
}

}  // namespace

std::string RunReportJson(const RunRecorder& record, const RunSummary& summary, const WatchRecord* watches) {
    json report;
    report["format"] = "velmora-run-report";
    report["version"] = RUN_REPORT_VERSION;
    report["episode"] = summary.episode;
    report["seed"] = summary.seed;
    report["end"] = EndOf(summary).key;
    report["signal"] = summary.interruptedBy != 0 ? json(SignalName(summary.interruptedBy)) : json(nullptr);
    report["exitCode"] = summary.exitCode;
    report["frames"] = summary.frames;
    report["runSeconds"] = Time(summary.simulatedSeconds);
    report["storySeconds"] = Time(summary.storySeconds);
    report["log"] = {{"warnings", summary.warnings}, {"errors", summary.errors}};
    report["mostStoryScenesResident"] = record.MaxStoryScenesResident();
    report["states"] = States(record);
    report["scenes"] = Scenes(record);
    report["packs"] = Packs(record);
    report["signals"] = Signals(record);
    report["messages"] = Messages(record);
    report["notes"] = Notes(record);
    // A null pointer leaves the key out, and so does an untimed run for timing below; readers must
    // test for both.
    if (watches) report["watches"] = Watches(*watches);
    if (summary.timed) report["timing"] = Timing(record, summary);
    return report.dump(2) + "\n";
}

}  // namespace Velmora::App
