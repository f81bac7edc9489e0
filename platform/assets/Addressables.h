// Addressables: asynchronous loading of content by key — configuration assets and templates
// ("assets/Streamed/Lantern", "templates/Ball"), and scenes ("scenes/Story_010_TownSchool") loaded
// next to the others. Promises:
//  - a load never completes inside the call that started it: its completion (status, result,
//    callbacks) is delivered on the main thread at the start of a later frame (the world's stage 2),
//    on the frame the latency model says (LoadLatencyModel.h: deterministic, N frames per load; or
//    real, files read and parsed on worker threads);
//  - a key that names no content (or content of the wrong kind, or a file that cannot be read)
//    completes with the Failed status, the reason in OperationError(), and one error line in the log:
//      "Addressables: the load of '<key>' failed: <reason>";
//  - an asset is made by the episode's asset database and shared like every asset: loading a key
//    again gives the same object. Each successful load holds one reference to its key until its
//    handle is released (ReferenceCount); the database keeps the asset for the run;
//  - a scene's file work (reading, parsing, resolving its asset keys, reading the asset, template
//    and timeline files it names) is done by the loading workers. When the load is delivered the
//    scene is built (objects made, fields read, references resolved) and then woken (creation and
//    enable calls, in creation order), at stage 2 of each frame within the frame's budget
//    (LoadBudget: steps of work, never time, so a run is the same on every machine); a scene that
//    fits the budget is built, woken and completed on the frame its load is delivered. While it is
//    built the scene is in no list and nothing of it runs; once it is waking it is loaded, and no
//    first-frame call of it comes before its last creation and enable call. With activateOnLoad
//    the load completes, its callbacks seeing the scene loaded and woken, once the last component
//    is awake; without it the scene waits, parsed, until SceneInstance::ActivateAsync, whose
//    handle completes once the scene is woken. Scenes are built one after another in the order
//    their builds began (a frame's budget goes to the oldest first). Loads whose completions come
//    in the same frame are delivered in order of priority (higher first), then of start. Single
//    mode unloads every other loaded scene when the scene's build begins;
//  - UnloadSceneAsync unloads the scene at the end of the current frame: it leaves the loaded
//    scenes then, and its objects get their disable and destroy calls and are freed (root by root)
//    within the unload budget of that frame and the following ones (World::RequestUnload). The
//    unload completes at the start of the frame after the last object went; with
//    autoReleaseHandle the load's handle is released then;
//  - Release of a handle that is not valid (already released, or never made) logs an error and does
//    nothing else. Releasing a load that has not completed drops its callbacks;
//  - the newest system alive is the current one, which the static Addressables functions use;
//    without one they log an error and give a handle that is not valid (it never completes).
// The world and the database must outlive the system. Main thread only (the worker pool only runs
// the file work of the real model).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Asset.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/LoadLatencyModel.h"
#include "platform/assets/LoadSceneMode.h"
#include "platform/assets/SceneInstance.h"
#include "platform/scene/Ref.h"

namespace Engine {

class AssetDatabase;
class World;

using AssetLoadHandle = AsyncOperationHandle<Ref<Asset>>;
using SceneLoadHandle = AsyncOperationHandle<SceneInstance>;

enum class LoadLatency : int32_t { Deterministic = 0, Real = 1 };

// What scene loads and unloads may do on the main thread per frame, counted in work, never in
// time. 0 takes no limit. The defaults keep a frame's share of a film-scale switch (3,000 objects,
// built over about 30 frames, woken over 35 and unloaded over 10, well within the 2 s between the
// load-next-scene signal and the switch) under a millisecond on one core, and a scene of a
// few hundred objects (all sixteen bundled scenes, for an unload) within one frame. A single step
// is not divided: a component whose read makes a large asset (a timeline of many clips) takes a
// frame of its own.
struct LoadBudget {
    // Making an object with its components, reading one component's fields, resolving one object
    // reference: one step each.
    int buildSteps = 400;
    // Components (transforms included) given their creation and enable calls.
    int wakeComponents = 200;
    // An object's disable calls, its destroy calls, its freeing: one step each.
    int unloadSteps = 900;
};

struct AddressablesOptions {
    LoadLatency latency = LoadLatency::Deterministic;
    int latencyFrames = 2;  // deterministic: frames a load takes (at least 1)
    // Threads that read, parse and resolve files, under either model; 0 with the deterministic
    // model does that work on the main thread when the load is delivered (the real one takes 1).
    int workerThreads = 2;
    LoadBudget budget{};
};

class AddressableSystem {
public:
    static constexpr int DEFAULT_SCENE_PRIORITY = 100;

    AddressableSystem(World& world, AssetDatabase& database, AddressablesOptions options = {});
    AddressableSystem(World& world, AssetDatabase& database, std::unique_ptr<ILoadLatencyModel> model);
    ~AddressableSystem();
    AddressableSystem(const AddressableSystem&) = delete;
    AddressableSystem& operator=(const AddressableSystem&) = delete;

    static AddressableSystem* Current();

    // A key, or the unique name of an asset / template (see AssetDatabase).
    AssetLoadHandle LoadAssetAsync(std::string_view key);
    // A scene key ("scenes/Story_010_TownSchool") or a unique scene name.
    SceneLoadHandle LoadSceneAsync(std::string_view key, LoadSceneMode mode = LoadSceneMode::Single,
                                   bool activateOnLoad = true, int priority = DEFAULT_SCENE_PRIORITY);
    SceneLoadHandle UnloadSceneAsync(const SceneLoadHandle& loadHandle, bool autoReleaseHandle = true);
    void Release(const AssetLoadHandle& handle);
    void Release(const SceneLoadHandle& handle);
    // A hint that the scene will be loaded: its file work (reading, parsing, resolving, the files
    // it names) may begin on a loading worker now, and the next LoadSceneAsync of the key takes
    // what it made, waiting for the rest if it is not done. Nothing is loaded, nothing completes,
    // and the load it helps completes on the same frame as without it: only the frame that
    // delivers the load is spared the wait for a parse that came too late. The latest few hints
    // are kept; without worker threads a hint does nothing.
    void ReadAheadScene(std::string_view key);

    // Stage 2 of every frame of the world (subscribed by the constructor).
    void DeliverCompletions();
    // Blocks until the worker pool has no file work queued or running (tests and benchmarks).
    void WaitForWorkers();

    // Operations started whose completion has not been delivered yet (scenes being built included).
    size_t PendingCount() const;
    // Scene loads and activations being built or woken.
    size_t BuildingCount() const;
    int ReferenceCount(std::string_view key) const;
    // Deliveries made so far (frames seen).
    uint64_t FrameIndex() const;
    const char* LatencyModelName() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// The current system's operations, for code that does not hold the system.
class Addressables {
public:
    Addressables() = delete;

    static bool IsAvailable() { return AddressableSystem::Current() != nullptr; }
    static AssetLoadHandle LoadAssetAsync(std::string_view key);
    static SceneLoadHandle LoadSceneAsync(std::string_view key, LoadSceneMode mode = LoadSceneMode::Single,
                                          bool activateOnLoad = true,
                                          int priority = AddressableSystem::DEFAULT_SCENE_PRIORITY);
    static SceneLoadHandle UnloadSceneAsync(const SceneLoadHandle& loadHandle, bool autoReleaseHandle = true);
    static void Release(const AssetLoadHandle& handle);
    static void Release(const SceneLoadHandle& handle);
    // Does nothing when no system runs (a hint, never needed for a load to work).
    static void ReadAheadScene(std::string_view key);
};

}  // namespace Engine
