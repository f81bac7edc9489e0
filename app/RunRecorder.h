// RunRecorder: what a run of the player did, for its summary, its trace, its report and the
// whole-episode tests. It listens to the application's events (states, scene loads, signals), to
// the world (a scene leaving it, however that happened) and to the log (warnings and errors), and
// looks at the world and the asset manager once at the end of every frame (scenes resident, packs
// loading and loaded, the scene the story is in). Times are the run's clock (unscaled game time),
// so a pause shows as story time standing still while the run goes on.
//
// Frame costs are wall-clock measures the player hands in; a run without them (--no-timing)
// records none, and everything else in the record is the same from one run to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Subscription.h"
#include "platform/scene/Journal.h"

namespace Engine {
class Scene;
class World;
}  // namespace Engine

namespace Velmora {
class IFSM;
}

namespace Velmora::App {

class RunRecorder final : public Engine::ILogSink, public Engine::IJournalSink {
public:
    static constexpr double NONE = -1.0;
    // A frame at 72 Hz: the headset's budget for one frame, in microseconds.
    static constexpr double FRAME_BUDGET_MICROS = 1e6 / 72.0;

    struct StateRecord {
        bool chapter = false;  // a state of the play-chapter sub-machine, not of the application
        std::string name;
        double entered = NONE;
        double exited = NONE;
        std::string scene;  // the scene the story was in when the state was entered ("" before any)
    };
    struct SceneRecord {
        std::string name;
        double loadStarted = NONE;
        double loaded = NONE;
        // Its start signal: the scene finish that handed the story over to it; for a scene the
        // story waits for (the first of a run, one jumped to), the moment the story started it.
        double due = NONE;
        double started = NONE;   // the story's clock reached the scene with the scene in the world
        double finished = NONE;  // its finish signal
        double unloaded = NONE;  // it left the world
        int handle = 0;          // the world's handle of the loaded scene (0 when never seen loaded)

        // How long before its start signal it was loaded; negative when it arrived late.
        std::optional<double> Slack() const {
            if (loaded == NONE || due == NONE) return std::nullopt;
            return due - loaded;
        }
    };
    struct PackRecord {
        std::string id;
        double loadStarted = NONE;  // NONE when first seen already loaded
        double loaded = NONE;       // NONE when the load was interrupted
        double unloaded = NONE;
        bool interrupted = false;
        double interruptedAt = NONE;  // when it was seen to have left the loading list unloaded
    };
    struct SignalRecord {
        std::string name;
        double time = NONE;
        double storyTime = NONE;  // the master timeline's time
    };
    // A warning or an error the run logged.
    struct MessageRecord {
        Engine::LogLevel level = Engine::LogLevel::Warning;
        double time = 0.0;
        int64_t frame = 0;
        std::string text;
        std::string context;  // the object it is about, "" when none
    };
    // A moment a subsystem noted (scene, subsystem, what, a few named values).
    using NoteValue = std::variant<double, std::string>;
    struct NoteRecord {
        double time = 0.0;
        std::string scene;  // the scene the story was in
        std::string subsystem;
        std::string what;
        std::vector<std::pair<std::string, NoteValue>> values;

        // The named value as text ("" when missing or a number) or as a number (`missing` when
        // missing or text).
        std::string Text(std::string_view key) const {
            for (const auto& [name, value] : values)
                if (name == key) return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "";
            return {};
        }
        double Number(std::string_view key, double missing = -1.0) const {
            for (const auto& [name, value] : values)
                if (name == key) return std::holds_alternative<double>(value) ? std::get<double>(value) : missing;
            return missing;
        }
    };
    // One frame's main-thread cost (the world's whole step), attributed to the scene the story was
    // in at the end of that frame (-1: none yet).
    struct FrameSample {
        double time = 0.0;
        float micros = 0.0f;
        int scene = -1;  // index into Scenes()
    };
    // Levels of the counters a trace draws, sampled at the frames where one of them changed.
    struct CounterSample {
        double time = 0.0;
        int storyScenes = 0;
        int packsLoading = 0;
        int packsResident = 0;
    };
    // The master timeline's time against the run's clock.
    struct ClockPoint {
        double time = 0.0;
        double storyTime = 0.0;
    };
    // Frame-cost figures over a set of frames.
    struct FrameCost {
        int64_t frames = 0;
        double medianMicros = 0.0;
        double p99Micros = 0.0;
        double maxMicros = 0.0;
        double maxAt = NONE;  // run time of the worst frame
        int64_t overBudget = 0;
    };

    explicit RunRecorder(Engine::World& world);
    // Detaches first when Detach was not called; the world must still be there then.
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Stops following the world and the application (before the world goes); the record stays.
    void Detach();

    // Makes room for the costs of this many frames, so that recording them allocates nothing.
    void ReserveFrames(size_t frames) { frames_.reserve(frames); }
    // Called by the player after every frame, with the frame's cost when the run measures it.
    void OnFrameEnd(std::optional<float> frameMicros = std::nullopt);
    // Adds a note at the run's current time, in the scene the story is in.
    void Note(std::string subsystem, std::string what, std::vector<std::pair<std::string, NoteValue>> values = {});

    const std::vector<StateRecord>& States() const { return states_; }
    const std::vector<SceneRecord>& Scenes() const { return scenes_; }
    const std::vector<PackRecord>& Packs() const { return packs_; }
    const std::vector<SignalRecord>& Signals() const { return signals_; }
    const std::vector<MessageRecord>& Messages() const { return messages_; }
    const std::vector<NoteRecord>& Notes() const { return notes_; }
    const std::vector<FrameSample>& Frames() const { return frames_; }
    const std::vector<CounterSample>& Counters() const { return counters_; }
    // The story's clock over the run, sampled at the ends of frames: the points between which the
    // master timeline's time moved in a straight line (playing, standing still, or leaping within a
    // frame at a jump), the first and the last frame's included.
    std::vector<ClockPoint> StoryClock() const;
    bool Timed() const { return !frames_.empty(); }
    // Over every measured frame, or over the frames of one scene (an index into Scenes()).
    FrameCost FrameCostOfRun() const;
    FrameCost FrameCostOfScene(size_t scene) const;

    int MaxStoryScenesResident() const { return maxStoryScenes_; }
    int StoryScenesResident() const { return storyScenes_; }
    int ChapterFinishCount() const { return chapterFinishes_; }
    // The scene the story is in now ("" before the episode starts) and the master timeline's time.
    const std::string& CurrentScene() const { return currentScene_; }
    double StoryTime() const { return storyTime_; }
    int PacksLoaded() const;
    int PacksUnloaded() const;

    // Engine::ILogSink: keeps the warnings and errors.
    void Write(const Engine::LogRecord& record) override;
    // Engine::IJournalSink: keeps the notes of the run journal (the sink while attached).
    void OnNote(const Engine::JournalNote& note) override;
    // How many notes of each kind ("Drums Hit") a scene holds, kinds in the order first noted.
    std::vector<std::pair<std::string, int>> NoteCountsOfScene(const std::string& scene) const;

private:
    double Now() const;
    SceneRecord& SceneNamed(const std::string& name);
    void OnStateEntered(const IFSM* machine, const std::string& key);
    void OnStateExited(const IFSM* machine, const std::string& key);
    void OnLoadStarted(const std::string& name);
    void OnSceneLoaded(Engine::Scene* scene);
    void OnSceneUnloaded(Engine::Scene* scene);
    void OnSceneFinish();
    void OnChapterFinish();
    void OnLoadNextScene();
    void Signal(const char* name);
    void FollowPacks();
    void FollowStory();
    void SampleCounters();
    void FollowStoryClock();
    FrameCost CostOf(std::vector<const FrameSample*> frames) const;

    Engine::World& world_;
    bool attached_ = true;
    std::vector<Engine::Subscription> subscriptions_;
    const IFSM* topMachine_ = nullptr;
    std::vector<StateRecord> states_;
    std::vector<SceneRecord> scenes_;
    std::vector<PackRecord> packs_;
    std::vector<SignalRecord> signals_;
    std::vector<MessageRecord> messages_;
    std::vector<NoteRecord> notes_;
    std::vector<FrameSample> frames_;
    std::vector<CounterSample> counters_;
    std::vector<ClockPoint> storyClock_;
    std::optional<ClockPoint> storyClockTail_;  // the last frame's, while it is on the last line
    std::vector<std::string> seenLoading_, seenLoaded_;
    int maxStoryScenes_ = 0;
    int storyScenes_ = 0;
    int chapterFinishes_ = 0;
    int currentIndex_ = -1;
    std::string currentScene_;
    int currentSceneNumber_ = -1;  // its SceneNames value
    double storyTime_ = 0.0;
};

}  // namespace Velmora::App
