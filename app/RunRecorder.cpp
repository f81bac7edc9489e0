/*
 * Builds the record of a run in two ways: event handlers append or complete rows as things happen,
 * and OnFrameEnd compares the world, the asset cache and the master timeline with what it saw a
 * frame earlier. A row starts with its later moments at NONE, and the handlers find the open row
 * by that marker. Rows are not erased, so the scene indices held by frame samples stay valid. The
 * story's position (storyTime_, currentScene_, currentIndex_) is set in FollowStory and stamped on
 * states, notes and frame costs. The cost figures are worked out on request from the stored
 * samples.
 */
#include "app/RunRecorder.h"

#include <algorithm>
#include <cmath>

#include "content/AssetManager.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/StateChanges.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelineController.h"

namespace Velmora::App {

namespace {
// Searching backwards from position 0 can match at the start alone, so this is a prefix test:
// "Story_A" passes, "My_Story_A" does not.
bool IsStoryScene(const std::string& name) { return name.rfind("Story_", 0) == 0; }

template <class List, class T>
bool Contains(const List& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

RunRecorder::RunRecorder(Engine::World& world) : world_(world) {
    // A run's story changes pace a few times (start, pauses, jumps); no steady frame should grow it.
    storyClock_.reserve(256);
    // From here on the log, the journal and the subscriptions hold this object's address, so it
    // must stay where it is until Detach.
    Engine::Log::AddSink(this);
    Engine::Journal::SetSink(this);
    subscriptions_.emplace_back(world_.onSceneUnloaded, [this](Engine::Scene* scene) { OnSceneUnloaded(scene); });
    subscriptions_.emplace_back(StateChanges::OnStateEntered, this, &RunRecorder::OnStateEntered);
    subscriptions_.emplace_back(StateChanges::OnStateExited, this, &RunRecorder::OnStateExited);
    subscriptions_.emplace_back(SceneManagment::SceneManager::OnLoadStarted, this, &RunRecorder::OnLoadStarted);
    subscriptions_.emplace_back(ApplicationEvents::OnSceneLoaded, this, &RunRecorder::OnSceneLoaded);
    subscriptions_.emplace_back(ApplicationEvents::OnSceneFinish, this, &RunRecorder::OnSceneFinish);
    subscriptions_.emplace_back(ApplicationEvents::OnChapterFinish, this, &RunRecorder::OnChapterFinish);
    subscriptions_.emplace_back(ApplicationEvents::LoadNextScene, this, &RunRecorder::OnLoadNextScene);
}

RunRecorder::~RunRecorder() { Detach(); }

void RunRecorder::Detach() {
    // The destructor calls this again after an explicit Detach; the flag makes the second call do
    // nothing.
    if (!attached_) return;
    attached_ = false;
    Engine::Log::RemoveSink(this);
    // A sink that someone else has set since then is left in place.
    if (Engine::Journal::Sink() == this) Engine::Journal::SetSink(nullptr);
    subscriptions_.clear();
}

// Reads the world on each call, so Note and OnFrameEnd still need a living world even after
// Detach.
double RunRecorder::Now() const { return world_.GetClock().UnscaledTime(); }

// The reference points into scenes_ and is good until the next record is added; finish with it
// before calling this again.
RunRecorder::SceneRecord& RunRecorder::SceneNamed(const std::string& name) {
    // The latest record of the name: a scene played again (after a jump) gets a new one when its
    // earlier stay has ended.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        if (it->name == name && it->unloaded == NONE) return *it;
    scenes_.push_back({name});
    return scenes_.back();
}

void RunRecorder::OnStateEntered(const IFSM* machine, const std::string& key) {
    // The first machine to change state is the application's; its sub-machines come inside it.
    if (!topMachine_) topMachine_ = machine;
    states_.push_back({machine != topMachine_, key, Now(), NONE, currentScene_});
}

void RunRecorder::OnStateExited(const IFSM* machine, const std::string& key) {
    const bool chapter = machine != topMachine_;
    // A state can be entered many times in a run, so the search goes backwards and closes the
    // latest open entry. An exit without one is ignored.
    for (auto it = states_.rbegin(); it != states_.rend(); ++it) {
        if (it->chapter == chapter && it->name == key && it->exited == NONE) {
            it->exited = Now();
            return;
        }
    }
}

void RunRecorder::OnLoadStarted(const std::string& name) {
    if (IsStoryScene(name)) SceneNamed(name).loadStarted = Now();
}

void RunRecorder::OnSceneLoaded(Engine::Scene* scene) {
    if (!scene || !IsStoryScene(scene->GetName())) return;
    SceneRecord& record = SceneNamed(scene->GetName());
    // The first load time stands if the event comes again for an open record, while the handle
    // below follows the latest scene object.
    if (record.loaded == NONE) record.loaded = Now();
    record.handle = scene->GetHandle();
}

// Whatever took the scene out (the cycle, a jump, a single-mode load replacing it), it has left.
void RunRecorder::OnSceneUnloaded(Engine::Scene* scene) {
    if (!scene || !IsStoryScene(scene->GetName())) return;
    SceneRecord* match = nullptr;
    for (SceneRecord& s : scenes_) {
        if (s.unloaded != NONE || s.name != scene->GetName()) continue;
        // An equal handle settles it at once, which keeps two stays of the same name apart.
        // Failing that, the first open record without a handle is taken; a record holding another
        // handle stays open.
        if (s.handle == scene->GetHandle()) {
            match = &s;
            break;
        }
        // A scene opened before play (authoring runs) was never announced as loaded.
        if (!match && s.handle == 0) match = &s;
    }
    if (match) match->unloaded = Now();
}

void RunRecorder::OnSceneFinish() {
    Signal("SceneFinish");
    // The scene that finishes is the earliest one that started and has not finished; the signal
    // is the start signal of the one that was asked for next and has not started, loaded or not.
    SceneRecord* finishing = nullptr;
    for (SceneRecord& s : scenes_) {
        if (s.started != NONE && s.finished == NONE) {
            finishing = &s;
            s.finished = Now();
            break;
        }
    }
    for (SceneRecord& s : scenes_) {
        // Skipping scenes that already have a due time gives one signal to one scene. If the next
        // scene was loaded at 58 s and this signal comes at 60 s, its due is 60 and its slack 2.
        if (&s == finishing || s.loadStarted == NONE || s.started != NONE || s.due != NONE) continue;
        s.due = Now();
        break;
    }
}

// Unlike a scene finish, this closes all the scenes still running and hands the story to none.
void RunRecorder::OnChapterFinish() {
    Signal("ChapterFinish");
    ++chapterFinishes_;
    for (SceneRecord& s : scenes_)
        if (s.started != NONE && s.finished == NONE) s.finished = Now();
}

void RunRecorder::OnLoadNextScene() { Signal("LoadNextScene"); }

// Signals fire while the master timeline is evaluated, so its time is this frame's.
void RunRecorder::Signal(const char* name) {
    MasterTimeline* master = MasterTimeline::Instance();
    // Without a timeline the story time falls back to the one read at the end of an earlier frame.
    const double story = master && master->Controller() ? master->Controller()->CurrentTime() : storyTime_;
    signals_.push_back({name, Now(), story});
}

void RunRecorder::Write(const Engine::LogRecord& record) {
    if (record.level == Engine::LogLevel::Info) return;
    messages_.push_back({record.level, record.time, record.frame, record.message, record.context});
}

void RunRecorder::Note(std::string subsystem, std::string what, std::vector<std::pair<std::string, NoteValue>> values) {
    notes_.push_back({Now(), currentScene_, std::move(subsystem), std::move(what), std::move(values)});
}

void RunRecorder::OnNote(const Engine::JournalNote& note) {
    NoteRecord record{Now(),
                      note.scene.empty() ? currentScene_ : std::string(note.scene),
                      std::string(note.subsystem),
                      std::string(note.what),
                      {}};
    record.values.reserve(note.values.size());
    // Names and texts become strings of the record's own, so it does not depend on the note
    // outliving this call.
    for (const Engine::JournalValue& v : note.values)
        record.values.emplace_back(std::string(v.name),
                                   v.isText ? NoteValue(std::string(v.text)) : NoteValue(v.number));
    notes_.push_back(std::move(record));
}

std::vector<std::pair<std::string, int>> RunRecorder::NoteCountsOfScene(const std::string& scene) const {
    std::vector<std::pair<std::string, int>> counts;
    for (const NoteRecord& n : notes_) {
        if (n.scene != scene) continue;
        const std::string kind = n.subsystem + " " + n.what;
        // A linear search over a vector keeps the kinds in first-noted order, which a sorted map
        // would lose. Hit, Miss, Hit gives Hit 2, Miss 1.
        auto it = std::find_if(counts.begin(), counts.end(), [&kind](const auto& c) { return c.first == kind; });
        if (it == counts.end()) counts.emplace_back(kind, 1);
        else ++it->second;
    }
    return counts;
}

// The order of the steps matters. The scene count comes before SampleCounters, which stores it,
// and FollowStory before FollowStoryClock and the frame sample, which would otherwise carry the
// previous frame's story time and scene.
void RunRecorder::OnFrameEnd(std::optional<float> frameMicros) {
    int story = 0;
    for (size_t i = 0; i < world_.LoadedSceneCount(); ++i)
        if (IsStoryScene(world_.LoadedSceneAt(i)->GetName())) ++story;
    storyScenes_ = story;
    maxStoryScenes_ = std::max(maxStoryScenes_, story);
    FollowPacks();
    FollowStory();
    FollowStoryClock();
    SampleCounters();
    if (frameMicros) frames_.push_back({Now(), *frameMicros, currentIndex_});
}

void RunRecorder::SampleCounters() {
    const auto& cache = AssetManagement::AssetManager::OperationsCache();
    const CounterSample now{Now(), storyScenes_, static_cast<int>(cache.loadingOperations.Size()),
                            static_cast<int>(cache.loadedAssetPacks.Size())};
    if (!counters_.empty()) {
        // The time is left out of the comparison, since it differs from frame to frame. A stored
        // level therefore holds until the next sample.
        const CounterSample& last = counters_.back();
        if (last.storyScenes == now.storyScenes && last.packsLoading == now.packsLoading &&
            last.packsResident == now.packsResident)
            return;
    }
    counters_.push_back(now);
}

// Keeps just the corners of the story's clock, so steady play or a long pause costs no extra
// points. With (0, 0) kept and (1, 1) as the tail, a frame at (2, 2) merely replaces the tail. A
// frame at (2, 1), a pause, misses the expected 2 by 1, so (1, 1) is kept as a corner.
void RunRecorder::FollowStoryClock() {
    const ClockPoint now{Now(), storyTime_};
    if (storyClock_.empty()) {
        storyClock_.push_back(now);
        return;
    }
    if (storyClockTail_) {
        // The last frame's point is kept when this one leaves the line from the last kept point
        // through it.
        const ClockPoint& from = storyClock_.back();
        const ClockPoint& via = *storyClockTail_;
        const double span = via.time - from.time;
        // When both points share one run time there is no slope to extend and the division would
        // be by zero; the tail's own story time is expected instead.
        const double onLine = span > 0
                                  ? from.storyTime + (via.storyTime - from.storyTime) * (now.time - from.time) / span
                                  : via.storyTime;
        // The push may move the vector's storage, so the reference to its last point must not be
        // used after this line.
        if (std::abs(onLine - now.storyTime) > 1e-6) storyClock_.push_back(via);
    }
    storyClockTail_ = now;
}

std::vector<RunRecorder::ClockPoint> RunRecorder::StoryClock() const {
    std::vector<ClockPoint> clock = storyClock_;
    // The end of the last line lives in the tail alone, so it is added to the copy and the
    // recorder's own list stays as it was.
    if (storyClockTail_) clock.push_back(*storyClockTail_);
    return clock;
}

// Takes the list by value because the ranking below reorders it. The pointers lead into frames_,
// whose order is untouched.
RunRecorder::FrameCost RunRecorder::CostOf(std::vector<const FrameSample*> frames) const {
    FrameCost cost;
    cost.frames = static_cast<int64_t>(frames.size());
    // Must come before front() and size() - 1, neither of which holds for an empty list. The
    // result then keeps its zeros and a maxAt of NONE.
    if (frames.empty()) return cost;
    const FrameSample* worst = frames.front();
    for (const FrameSample* f : frames) {
        // The strict comparison keeps the earliest of equally slow frames.
        if (f->micros > worst->micros) worst = f;
        if (f->micros > FRAME_BUDGET_MICROS) ++cost.overBudget;
    }
    cost.maxMicros = worst->micros;
    cost.maxAt = worst->time;
    // Nearest rank on the sorted costs.
    auto at = [&frames](double q) {
        // For 200 frames the median is index 100 (99.5 rounded up) and the 99th percentile index
        // 197 (from 197.01). For ten frames the latter is index 9, the maximum itself.
        const size_t i =
            std::min(frames.size() - 1, static_cast<size_t>(std::lround(q * static_cast<double>(frames.size() - 1))));
        // Puts just the wanted rank in its place, which is cheaper than a full sort. The second
        // call works on the reordered list with the same result.
        std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(i), frames.end(),
                         [](const FrameSample* a, const FrameSample* b) { return a->micros < b->micros; });
        return static_cast<double>(frames[i]->micros);
    };
    cost.medianMicros = at(0.5);
    cost.p99Micros = at(0.99);
    return cost;
}

RunRecorder::FrameCost RunRecorder::FrameCostOfRun() const {
    std::vector<const FrameSample*> all;
    all.reserve(frames_.size());
    for (const FrameSample& f : frames_) all.push_back(&f);
    return CostOf(std::move(all));
}

RunRecorder::FrameCost RunRecorder::FrameCostOfScene(size_t scene) const {
    std::vector<const FrameSample*> of;
    // Frames from before the first scene carry -1 and so count in the run's figures but in no
    // scene's.
    for (const FrameSample& f : frames_)
        if (f.scene == static_cast<int>(scene)) of.push_back(&f);
    return CostOf(std::move(of));
}

// Finds pack changes by comparing the cache's two lists with the copies from the last frame. The
// times are thus those of the frame end where a change was seen, not of the change itself.
void RunRecorder::FollowPacks() {
    const auto& cache = AssetManagement::AssetManager::OperationsCache();
    const double now = Now();
    // The latest record of the pack that has neither been unloaded nor interrupted; a pack loaded
    // again after that gets a new record.
    auto open = [this](const std::string& id) -> PackRecord* {
        for (auto it = packs_.rbegin(); it != packs_.rend(); ++it)
            if (it->id == id && it->unloaded == NONE && !it->interrupted) return &*it;
        return nullptr;
    };
    // Packs whose load started, or that are loaded, since the last frame.
    for (const auto& [id, operation] : cache.loadingOperations.Entries()) {
        (void)operation;
        if (Contains(seenLoading_, id)) continue;
        packs_.push_back({id, now});
    }
    for (const auto& [id, pack] : cache.loadedAssetPacks.Entries()) {
        (void)pack;
        if (Contains(seenLoaded_, id)) continue;
        PackRecord* record = open(id);
        // No open record means the pack was not seen loading: it was there from the start, or its
        // load began and ended between two frame ends.
        if (!record) {
            packs_.push_back({id, NONE});
            record = &packs_.back();
        }
        record->loaded = now;
    }
    // Packs that left the loading list without being loaded were interrupted; packs that left the
    // loaded list were unloaded.
    for (const std::string& id : seenLoading_) {
        // A pack that moved from loading to loaded is still in one of the lists, so it does not
        // count as interrupted.
        if (cache.loadingOperations.Contains(id) || cache.loadedAssetPacks.Contains(id)) continue;
        if (PackRecord* record = open(id); record && record->loaded == NONE) {
            record->interrupted = true;
            record->interruptedAt = now;
        }
    }
    for (const std::string& id : seenLoaded_) {
        if (cache.loadedAssetPacks.Contains(id)) continue;
        if (PackRecord* record = open(id)) record->unloaded = now;
    }
    // Copied in place, so that the same lists frame after frame reuse their strings' storage.
    auto copyIds = [](std::vector<std::string>& to, const auto& entries) {
        to.resize(entries.size());
        size_t i = 0;
        for (const auto& entry : entries) to[i++] = entry.first;
    };
    // Has to come last: the comparisons above need the previous frame's lists.
    copyIds(seenLoading_, cache.loadingOperations.Entries());
    copyIds(seenLoaded_, cache.loadedAssetPacks.Entries());
}

void RunRecorder::FollowStory() {
    MasterTimeline* master = MasterTimeline::Instance();
    if (!master || !master->Controller()) return;
    storyTime_ = master->Controller()->CurrentTime();
    SceneDataDrawer* drawer = SceneDataDrawer::Instance();
    if (!drawer) return;
    // The scene whose range holds the story's time, once that scene is in the world.
    for (const auto& [scene, times] : drawer->scenesTimes.Entries()) {
        // The end is exclusive, so with ranges 0 to 60 and 60 to 120 a story time of exactly 60
        // belongs to the second scene.
        if (storyTime_ < times.startTime || storyTime_ >= times.endTime) continue;
        if (currentSceneNumber_ == static_cast<int>(scene)) break;  // no name to make while it stays
        const std::string name = ToString(scene);
        // Until the scene is in the world nothing changes here and the next frame tries again.
        // Meanwhile frame costs and notes still go to the previous scene, and the late start shows
        // in started.
        if (name != currentScene_ && world_.FindScene(name)) {
            currentScene_ = name;
            currentSceneNumber_ = static_cast<int>(scene);
            SceneRecord& record = SceneNamed(name);
            if (record.started == NONE) record.started = Now();
            // A due time set by the previous scene's finish is kept. Without one the story was
            // waiting for this scene, so its start stands in.
            if (record.due == NONE) record.due = record.started;
            // Stored as an index because a pointer would dangle once scenes_ grows.
            currentIndex_ = static_cast<int>(&record - scenes_.data());
        }
        break;
    }
}

// Counts loads, not distinct packs: one that was loaded, unloaded and loaded again has two records
// and counts twice.
int RunRecorder::PacksLoaded() const {
    return static_cast<int>(
        std::count_if(packs_.begin(), packs_.end(), [](const PackRecord& p) { return p.loaded != NONE; }));
}

int RunRecorder::PacksUnloaded() const {
    return static_cast<int>(
        std::count_if(packs_.begin(), packs_.end(), [](const PackRecord& p) { return p.unloaded != NONE; }));
}

}  // namespace Velmora::App
