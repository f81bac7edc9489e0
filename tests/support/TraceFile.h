// TraceFile: reads a trace-event JSON file and checks what trace viewers rely on: every event
// has a phase and a whole-microsecond timestamp; on every track (thread) the timestamps never
// decrease, begin/end pairs balance and nest; every track that holds events is named and has a
// sort index; each counter's samples (a counter's track is its name) are numbers in time order.
// Problems() lists what is wrong (empty for a sound file); the accessors give the content.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Testing {

// A failed check on an event adds a line to problems_ and reading goes on with the next event, so
// one Parse can report several faults. Read fills the object once; after that the public methods
// are const and only look things up.
class TraceFile {
public:
    struct Slice {
        std::string name;
        int64_t begin = 0, end = 0;
        // Taken when the slice ends, as the number of slices still open around it. For begin a,
        // begin b, end b, end a, the slice b gets 1 and a gets 0.
        int depth = 0;  // 0 for a slice at the top of its track
        nlohmann::json args;
    };
    struct Instant {
        std::string name;
        int64_t ts = 0;
        nlohmann::json args;
    };

    // The false turns off exceptions in the JSON parser: malformed text gives a discarded value,
    // which Read reports as a problem, so a test sees it through Problems().
    static TraceFile Parse(const std::string& text) {
        TraceFile t;
        t.Read(nlohmann::json::parse(text, nullptr, false));
        return t;
    }
    // A file that cannot be opened reads as no text, which is not valid JSON, so it too ends as
    // the "not a trace-event document" problem.
    static TraceFile Load(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    const std::vector<std::string>& Problems() const { return problems_; }
    // Track names in their sort order.
    std::vector<std::string> Tracks() const {
        // Sorting pairs orders by index first and by name where indexes are equal. A track without
        // a sort index gets 1 << 30, which puts it after tracks with ordinary indexes.
        std::vector<std::pair<int, std::string>> order;
        for (const auto& [tid, name] : names_)
            order.push_back({sortIndex_.count(tid) ? sortIndex_.at(tid) : 1 << 30, name});
        std::sort(order.begin(), order.end());
        std::vector<std::string> out;
        for (auto& [i, name] : order) out.push_back(name);
        return out;
    }
    std::vector<Slice> Slices(const std::string& track) const { return Find(slices_, track); }
    std::vector<Instant> Instants(const std::string& track) const { return Find(instants_, track); }
    // A counter's samples: time and the value of each series.
    const std::vector<std::pair<int64_t, nlohmann::json>>& Counter(const std::string& name) const {
        // The method returns a reference, so an unknown name needs an empty list that outlives the
        // call.
        static const std::vector<std::pair<int64_t, nlohmann::json>> none;
        auto it = counters_.find(name);
        return it == counters_.end() ? none : it->second;
    }
    std::set<std::string> CounterNames() const {
        std::set<std::string> out;
        for (const auto& [name, samples] : counters_) out.insert(name);
        return out;
    }

private:
    // Content is keyed by thread id while tests ask by name, so names_ is searched in rising id
    // order. If two threads share a name, the first one with entries is returned and the lists are
    // not merged. An unknown name, or a named track with nothing of this kind, gives an empty
    // list.
    template <class T>
    std::vector<T> Find(const std::map<int, std::vector<T>>& by, const std::string& track) const {
        for (const auto& [tid, name] : names_)
            if (name == track && by.count(tid)) return by.at(tid);
        return {};
    }
    void Problem(std::string p) { problems_.push_back(std::move(p)); }

    void Read(const nlohmann::json& doc) {
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("traceEvents") || !doc["traceEvents"].is_array()) {
            Problem("not a trace-event document");
            return;
        }
        struct Open {
            std::string name;
            int64_t begin;
            nlohmann::json args;
        };
        // Slices begun and not yet ended, per track, with the innermost last.
        std::map<int, std::vector<Open>> stacks;
        std::map<int, int64_t> lastTs;
        std::map<std::string, int64_t> lastCounterTs;
        std::set<int> used;
        size_t index = 0;
        for (const auto& e : doc["traceEvents"]) {
            // The index is advanced before the checks, so the number in a message is the event's
            // position in traceEvents even after skipped events.
            const std::string where = "event " + std::to_string(index++);
            if (!e.is_object() || !e.contains("ph") || !e["ph"].is_string() || !e.contains("name")) {
                Problem(where + ": no phase or name");
                continue;
            }
            const std::string ph = e["ph"], name = e["name"].is_string() ? e["name"].get<std::string>() : "";
            if (ph == "M") {
                if (!e.contains("tid")) continue;  // the process's own metadata
                const int tid = e["tid"];
                if (name == "thread_name") names_[tid] = e["args"]["name"];
                if (name == "thread_sort_index") sortIndex_[tid] = e["args"]["sort_index"];
                continue;
            }
            // Integer JSON numbers pass; 12.5 and also 12.0 are refused, since both are parsed as
            // floating point.
            if (!e.contains("ts") || !e["ts"].is_number_integer()) {
                Problem(where + " (" + name + "): timestamp is not a whole number of microseconds");
                continue;
            }
            const int64_t ts = e["ts"];
            if (ph == "C") {
                // Equal timestamps are allowed. The last time is replaced even after a step back,
                // so the samples 10, 5, 7 give one problem, at 5.
                if (lastCounterTs.count(name) && ts < lastCounterTs[name])
                    Problem(where + ": counter " + name + " goes back in time");
                lastCounterTs[name] = ts;
                for (const auto& [series, value] : e["args"].items())
                    if (!value.is_number())
                        Problem(where + ": counter " + name + " series " + series + " is no number");
                counters_[name].push_back({ts, e["args"]});
                continue;
            }
            if (!e.contains("tid")) {
                Problem(where + ": no track");
                continue;
            }
            const int tid = e["tid"];
            // Marked before the order and nesting checks, so a track whose events fail those still
            // has to have a name and a sort index.
            used.insert(tid);
            if (lastTs.count(tid) && ts < lastTs[tid])
                Problem(where + " (" + name + "): goes back in time on its track");
            lastTs[tid] = ts;
            auto& stack = stacks[tid];
            if (ph == "B") {
                stack.push_back({name, ts, e.value("args", nlohmann::json::object())});
            } else if (ph == "E") {
                // An end must name the innermost open slice. On a mismatch nothing is popped, so a
                // later correct end can still close it: begin a, begin b, end a, end b reports the
                // first end, closes b, and leaves a to be reported as never ending.
                if (stack.empty() || stack.back().name != name) {
                    Problem(where + ": end of " + name + " does not close the slice open on its track");
                    continue;
                }
                // The depth has to be worked out before the pop, while the closing slice is still
                // counted in the stack.
                slices_[tid].push_back(
                    {name, stack.back().begin, ts, static_cast<int>(stack.size()) - 1, stack.back().args});
                stack.pop_back();
            } else if (ph == "i" || ph == "I") {
                instants_[tid].push_back({name, ts, e.value("args", nlohmann::json::object())});
            } else {
                Problem(where + ": unexpected phase " + ph);
            }
        }
        for (const auto& [tid, stack] : stacks)
            for (const auto& open : stack) Problem("track " + std::to_string(tid) + ": " + open.name + " never ends");
        // Done after the loop because the naming metadata may come later in the file than the
        // events of its track.
        for (int tid : used) {
            if (!names_.count(tid)) Problem("track " + std::to_string(tid) + " has no name");
            if (!sortIndex_.count(tid)) Problem("track " + std::to_string(tid) + " has no sort index");
        }
        // Slices are kept in the order they began.
        for (auto& [tid, list] : slices_)
            std::stable_sort(list.begin(), list.end(), [](const Slice& a, const Slice& b) {
                // Slices were added as they ended, so an inner one comes before its outer one.
                // Where both begin at 0, the smaller depth puts the outer slice first.
                return a.begin < b.begin || (a.begin == b.begin && a.depth < b.depth);
            });
    }

    std::vector<std::string> problems_;
    std::map<int, std::string> names_;
    std::map<int, int> sortIndex_;
    std::map<int, std::vector<Slice>> slices_;
    std::map<int, std::vector<Instant>> instants_;
    std::map<std::string, std::vector<std::pair<int64_t, nlohmann::json>>> counters_;
};

}  // namespace Testing
