#include "app/RunRecorder.h"

#include <algorithm>

#include "content/AssetManager.h"
#include "content/SceneDataDrawer.h"
#include "content/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/StateChanges.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelineController.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace Velmora::App {

namespace {
bool IsStoryScene(const std::string& name) { return name.rfind("Story_", 0) == 0; }

template <class List, class T>
bool Contains(const List& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

RunRecorder::RunRecorder(Engine::World& world) : world_(world) {
    StateChanges::OnStateEntered.Subscribe(this, &RunRecorder::OnStateEntered);
    StateChanges::OnStateExited.Subscribe(this, &RunRecorder::OnStateExited);
    SceneManagment::SceneManager::OnLoadStarted.Subscribe(this, &RunRecorder::OnLoadStarted);
    ApplicationEvents::OnSceneLoaded.Subscribe(this, &RunRecorder::OnSceneLoaded);
    ApplicationEvents::OnSceneFinish.Subscribe(this, &RunRecorder::OnSceneFinish);
    ApplicationEvents::OnChapterFinish.Subscribe(this, &RunRecorder::OnChapterFinish);
    ApplicationEvents::LoadNextScene.Subscribe(this, &RunRecorder::OnLoadNextScene);
}

RunRecorder::~RunRecorder() {
    StateChanges::OnStateEntered.Unsubscribe(this, &RunRecorder::OnStateEntered);
    StateChanges::OnStateExited.Unsubscribe(this, &RunRecorder::OnStateExited);
    SceneManagment::SceneManager::OnLoadStarted.Unsubscribe(this, &RunRecorder::OnLoadStarted);
    ApplicationEvents::OnSceneLoaded.Unsubscribe(this, &RunRecorder::OnSceneLoaded);
    ApplicationEvents::OnSceneFinish.Unsubscribe(this, &RunRecorder::OnSceneFinish);
    ApplicationEvents::OnChapterFinish.Unsubscribe(this, &RunRecorder::OnChapterFinish);
    ApplicationEvents::LoadNextScene.Unsubscribe(this, &RunRecorder::OnLoadNextScene);
}

double RunRecorder::Now() const { return world_.GetClock().UnscaledTime(); }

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
    states_.push_back({machine != topMachine_, key, Now(), NONE});
}

void RunRecorder::OnStateExited(const IFSM* machine, const std::string& key) {
    const bool chapter = machine != topMachine_;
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
    if (record.loaded == NONE) record.loaded = Now();
}

void RunRecorder::OnSceneFinish() {
    Signal("SceneFinish");
    // The scene that finishes is the earliest one that started and has not finished.
    for (SceneRecord& s : scenes_) {
        if (s.started != NONE && s.finished == NONE) {
            s.finished = Now();
            return;
        }
    }
}

void RunRecorder::OnChapterFinish() {
    Signal("ChapterFinish");
    ++chapterFinishes_;
    for (SceneRecord& s : scenes_)
        if (s.started != NONE && s.finished == NONE) s.finished = Now();
}

void RunRecorder::OnLoadNextScene() { Signal("LoadNextScene"); }

void RunRecorder::Signal(const char* name) { signals_.push_back({name, Now(), storyTime_}); }

void RunRecorder::OnFrameEnd() {
    int story = 0;
    for (size_t i = 0; i < world_.LoadedSceneCount(); ++i) {
        const std::string& name = world_.LoadedSceneAt(i)->GetName();
        if (!IsStoryScene(name)) continue;
        ++story;
    }
    // A scene that left the world since the last frame has been unloaded.
    if (story < storyScenes_ || story == 0) {
        for (SceneRecord& s : scenes_) {
            if (s.loaded == NONE || s.unloaded != NONE) continue;
            if (!world_.FindScene(s.name)) s.unloaded = Now();
        }
    }
    storyScenes_ = story;
    maxStoryScenes_ = std::max(maxStoryScenes_, story);
    FollowPacks();
    FollowStory();
}

void RunRecorder::FollowPacks() {
    const auto& cache = AssetManagement::AssetManager::OperationsCache();
    const double now = Now();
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
        if (!record) {
            packs_.push_back({id, NONE});
            record = &packs_.back();
        }
        record->loaded = now;
    }
    // Packs that left the loading list without being loaded were interrupted; packs that left the
    // loaded list were unloaded.
    for (const std::string& id : seenLoading_) {
        if (cache.loadingOperations.Contains(id) || cache.loadedAssetPacks.Contains(id)) continue;
        if (PackRecord* record = open(id); record && record->loaded == NONE) record->interrupted = true;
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
        if (storyTime_ < times.startTime || storyTime_ >= times.endTime) continue;
        if (currentSceneNumber_ == static_cast<int>(scene)) break;  // no name to make while it stays
        const std::string name = ToString(scene);
        if (name != currentScene_ && world_.FindScene(name)) {
            currentScene_ = name;
            currentSceneNumber_ = static_cast<int>(scene);
            SceneRecord& record = SceneNamed(name);
            if (record.started == NONE) record.started = Now();
        }
        break;
    }
}

int RunRecorder::PacksLoaded() const {
    return static_cast<int>(std::count_if(packs_.begin(), packs_.end(), [](const PackRecord& p) { return p.loaded != NONE; }));
}

int RunRecorder::PacksUnloaded() const {
    return static_cast<int>(std::count_if(packs_.begin(), packs_.end(), [](const PackRecord& p) { return p.unloaded != NONE; }));
}

}  // namespace Velmora::App
