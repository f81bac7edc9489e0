// Journal: how the system tells what happened in a run. Any code notes a notable moment with one
// call: the scene it happened in, the subsystem ("Drums"), what happened ("Hit") and a few named
// values (which drum, the strength). Whoever records the run installs a sink and keeps the notes;
// with no sink installed a note costs one test of a pointer: nothing is built, copied or formatted.
//
// The note's texts and values are views that live only for the call: a sink copies what it keeps.
// Main thread only, like the rest of the frame.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace Engine {

class Component;

// One named value of a note: a number or a text.
struct JournalValue {
    std::string_view name;
    double number = 0.0;
    std::string_view text;
    bool isText = false;

    JournalValue(std::string_view n, double v) : name(n), number(v) {}
    JournalValue(std::string_view n, float v) : name(n), number(v) {}
    JournalValue(std::string_view n, int32_t v) : name(n), number(v) {}
    JournalValue(std::string_view n, int64_t v) : name(n), number(static_cast<double>(v)) {}
    JournalValue(std::string_view n, bool v) : name(n), number(v ? 1.0 : 0.0) {}
    JournalValue(std::string_view n, std::string_view v) : name(n), text(v), isText(true) {}
    JournalValue(std::string_view n, const char* v) : name(n), text(v), isText(true) {}
};

struct JournalNote {
    std::string_view scene;      // the scene's name; empty when the note belongs to no scene
    std::string_view subsystem;  // "Drums", "Interactivity", "FakeHands" …
    std::string_view what;       // "Hit", "MomentBegun" …
    std::span<const JournalValue> values;
};

class IJournalSink {
public:
    virtual ~IJournalSink() = default;
    virtual void OnNote(const JournalNote& note) = 0;
};

class Journal {
public:
    static bool Recording() { return sink_ != nullptr; }

    static void Note(std::string_view scene, std::string_view subsystem, std::string_view what,
                     std::initializer_list<JournalValue> values = {}) {
        if (sink_) sink_->OnNote(JournalNote{scene, subsystem, what, {values.begin(), values.size()}});
    }
    // The scene is the one the component's object is in.
    static void Note(const Component& from, std::string_view subsystem, std::string_view what,
                     std::initializer_list<JournalValue> values = {}) {
        if (sink_) NoteFrom(from, subsystem, what, {values.begin(), values.size()});
    }

    // The same with values gathered at run time (the caller's storage, read during the call).
    static void NoteValues(const Component& from, std::string_view subsystem, std::string_view what,
                           std::span<const JournalValue> values) {
        if (sink_) NoteFrom(from, subsystem, what, values);
    }

    // One sink at a time (the run's recorder); null removes it.
    static void SetSink(IJournalSink* sink) { sink_ = sink; }
    static IJournalSink* Sink() { return sink_; }

private:
    static void NoteFrom(const Component& from, std::string_view subsystem, std::string_view what,
                         std::span<const JournalValue> values);

    static inline IJournalSink* sink_ = nullptr;
};

// Installs a sink for a scope and puts back the one before.
class JournalSinkScope {
public:
    explicit JournalSinkScope(IJournalSink* sink) : previous_(Journal::Sink()) { Journal::SetSink(sink); }
    ~JournalSinkScope() { Journal::SetSink(previous_); }
    JournalSinkScope(const JournalSinkScope&) = delete;
    JournalSinkScope& operator=(const JournalSinkScope&) = delete;

private:
    IJournalSink* previous_;
};

}  // namespace Engine
