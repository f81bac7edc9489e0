// Shared pieces of the sequencer tests: a world with one player, a clip kind that records every
// call it gets, and signal helpers.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/World.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/SignalEmitter.h"
#include "platform/sequencer/SignalReceiver.h"
#include "platform/sequencer/SignalTrack.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace SeqTest {

using namespace Engine;

struct Call {
    std::string tag;
    std::string what;  // start, prepare, process, leave
    double local = 0.0;
    bool stillPlaying = false;
    Object* binding = nullptr;
    float weight = 0.0f;
    bool entered = false;
};

struct CallLog {
    std::vector<Call> calls;
    // "tag@local" for the calls of one kind, leaves as "tag@local:playing|stopped".
    std::vector<std::string> Of(const std::string& what) const {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            if (c.what != what) continue;
            if (what == "leave")
                out.push_back(fmt::format("{}@{}:{}", c.tag, c.local, c.stillPlaying ? "playing" : "stopped"));
            else out.push_back(fmt::format("{}@{}", c.tag, c.local));
        }
        return out;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.tag + "." + c.what);
        return out;
    }
    void Clear() { calls.clear(); }
};

class RecordBehaviour : public ClipBehaviour {
public:
    RecordBehaviour(std::string t, CallLog* l) : tag(std::move(t)), log(l) {}
    std::string tag;
    CallLog* log;
    void OnGraphStart() override { log->calls.push_back({tag, "start"}); }
    void PrepareFrame(const FrameInfo& info) override {
        log->calls.push_back({tag, "prepare", info.localTime, false, nullptr, info.weight, info.entered});
    }
    void ProcessFrame(const FrameInfo& info, Object* binding) override {
        log->calls.push_back({tag, "process", info.localTime, false, binding, info.weight, info.entered});
    }
    void OnLeave(const FrameInfo& info, bool stillPlaying) override {
        log->calls.push_back({tag, "leave", info.localTime, stillPlaying});
    }
};

class RecordClip : public PlayableAsset {
public:
    RecordClip(std::string t, CallLog* l, ClipCaps c = ClipCaps::None) : tag(std::move(t)), log(l), caps(c) {}
    std::string tag;
    CallLog* log;
    ClipCaps caps;
    mutable int created = 0;
    std::unique_ptr<ClipBehaviour> CreateBehaviour(const BehaviourContext&) const override {
        ++created;
        return std::make_unique<RecordBehaviour>(tag, log);
    }
    ClipCaps GetClipCaps() const override { return caps; }
};

// Authored reactions call Record on this component (registered in SequencerTestKit.cpp).
class SignalLog : public Component {
public:
    std::vector<std::string>* out = nullptr;
    static inline std::vector<std::string>* sink = nullptr;  // for logs made by content
    void Record(std::string text) {
        if (out) out->push_back(std::move(text));
        else if (sink) sink->push_back(std::move(text));
    }
};

inline AuthoredEvent Calls(Object* target, const char* method, AuthoredArgument argument = {}) {
    AuthoredEvent e;
    EXPECT_TRUE(e.AddCall(target, method, std::move(argument)));
    return e;
}

// A world whose frames last exactly 0.25 s, with one player on "Director".
struct PlayerFixture : ::testing::Test {
    static constexpr double FRAME = 0.25;
    // What the world's teardown may still write to is declared before the world.
    CallLog log;
    std::vector<std::string> fired;  // signal names as they fire
    std::vector<std::unique_ptr<SignalAsset>> signals;
    std::shared_ptr<TimelineAsset> timeline = std::make_shared<TimelineAsset>("Test Timeline");
    World world;
    GameObject* directorObject = nullptr;
    TimelinePlayer* player = nullptr;
    SignalReceiver* receiver = nullptr;
    SignalLog* signalLog = nullptr;

    PlayerFixture() {
        world.GetClock().frameTime = FRAME;
        directorObject = world.CreateGameObject("Director");
        signalLog = directorObject->AddComponent<SignalLog>();
        signalLog->out = &fired;
        receiver = directorObject->AddComponent<SignalReceiver>();
        player = directorObject->AddComponent<TimelinePlayer>();
        player->playOnAwake = false;
    }

    ClipInfo* AddClip(TrackAsset* track, const std::string& tag, double start, double duration,
                      ClipCaps caps = ClipCaps::None) {
        return track->CreateClip(std::make_shared<RecordClip>(tag, &log, caps), start, duration, tag);
    }
    SignalAsset* NewSignal(const std::string& name) {
        signals.push_back(std::make_unique<SignalAsset>(name));
        return signals.back().get();
    }
    AuthoredEvent Records(const std::string& text) {
        return Calls(signalLog, "Record", AuthoredArgument::String(text));
    }
    // A signal asset whose reaction on the receiver (the fixture's by default) records its name.
    SignalAsset* Signal(const std::string& name, SignalReceiver* on = nullptr) {
        SignalAsset* s = NewSignal(name);
        (on ? on : receiver)->AddReaction(s, Records(name));
        return s;
    }
    // A signal track bound to the fixture's receiver.
    SignalTrack* BoundSignalTrack(const std::string& name = "Signal Track") {
        auto* t = timeline->CreateTrack<SignalTrack>(name);
        player->SetGenericBinding(t, receiver);
        return t;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    void Start() {
        player->SetTimeline(timeline);
        player->Play();
    }
};

}  // namespace SeqTest
