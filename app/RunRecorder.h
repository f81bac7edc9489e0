// RunRecorder: what a run of the player did, for its summary, its trace and the whole-episode
// tests. It listens to the application's events (states, scene loads, signals) and looks at the
// world and the asset manager once at the end of every frame (scenes resident, packs loading and
// loaded, the scene the story is in). Times are the run's clock (unscaled game time), so a pause
// shows as story time standing still while the run goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Event.h"

namespace Engine {
class Scene;
class World;
}  // namespace Engine

namespace Velmora {
class IFSM;
}

namespace Velmora::App {

class RunRecorder {
public:
    static constexpr double NONE = -1.0;

    struct StateRecord {
        bool chapter = false;  // a state of the play-chapter sub-machine, not of the application
        std::string name;
        double entered = NONE;
        double exited = NONE;
    };
    struct SceneRecord {
        std::string name;
        double loadStarted = NONE;
        double loaded = NONE;
        double started = NONE;   // the story's clock reached the scene
        double finished = NONE;  // its finish signal
        double unloaded = NONE;
    };
    struct PackRecord {
        std::string id;
        double loadStarted = NONE;  // NONE when first seen already loaded
        double loaded = NONE;       // NONE when the load was interrupted
        double unloaded = NONE;
        bool interrupted = false;
    };
    struct SignalRecord {
        std::string name;
        double time = NONE;
        double storyTime = NONE;  // the master timeline's time
    };

    explicit RunRecorder(Engine::World& world);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Called by the player after every frame.
    void OnFrameEnd();

    const std::vector<StateRecord>& States() const { return states_; }
    const std::vector<SceneRecord>& Scenes() const { return scenes_; }
    const std::vector<PackRecord>& Packs() const { return packs_; }
    const std::vector<SignalRecord>& Signals() const { return signals_; }
    int MaxStoryScenesResident() const { return maxStoryScenes_; }
    int StoryScenesResident() const { return storyScenes_; }
    int ChapterFinishCount() const { return chapterFinishes_; }
    // The scene the story is in now ("" before the episode starts) and the master timeline's time.
    const std::string& CurrentScene() const { return currentScene_; }
    double StoryTime() const { return storyTime_; }
    int PacksLoaded() const;
    int PacksUnloaded() const;

private:
    double Now() const;
    SceneRecord& SceneNamed(const std::string& name);
    void OnStateEntered(const IFSM* machine, const std::string& key);
    void OnStateExited(const IFSM* machine, const std::string& key);
    void OnLoadStarted(const std::string& name);
    void OnSceneLoaded(Engine::Scene* scene);
    void OnSceneFinish();
    void OnChapterFinish();
    void OnLoadNextScene();
    void Signal(const char* name);
    void FollowPacks();
    void FollowStory();

    Engine::World& world_;
    const IFSM* topMachine_ = nullptr;
    std::vector<StateRecord> states_;
    std::vector<SceneRecord> scenes_;
    std::vector<PackRecord> packs_;
    std::vector<SignalRecord> signals_;
    std::vector<std::string> seenLoading_, seenLoaded_;
    int maxStoryScenes_ = 0;
    int storyScenes_ = 0;
    int chapterFinishes_ = 0;
    std::string currentScene_;
    int currentSceneNumber_ = -1;  // its SceneNames value
    double storyTime_ = 0.0;
};

}  // namespace Velmora::App
