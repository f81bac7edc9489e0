// World: owns the loaded scenes and their objects, runs the lifecycle of components and steps
// frames in a fixed order (one function, World::Step, top to bottom):
//   1 advance the clocks            2 deliver due load completions   3 apply the viewer to the headset
//   4 fixed physics steps           5 first-frame calls, then updates 6 routines due by frame or time
//   7 sequencer evaluation, then the animators      8 late updates    9 end-of-frame routines
//  10 deferred destruction, then scene unloads that are due
// Scene unloads may be spread over frames (SetUnloadStepsPerFrame): a scene that is due leaves the
// loaded scenes at once, and its objects are then destroyed, root by root in order, within the
// frame's budget of steps, at stage 10 of that frame and the following ones.
// Stages 2, 3, 4, 7 and 10 are registration points that the modules owning them subscribe to.
// A world makes itself the current one while it lives (the newest world is current).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Event.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Clock.h"

namespace Engine {

class World {
public:
    World();
    ~World();
    // Ends the run now, as when the application quits: routines stop and every live component of
    // every scene hears OnDisable and OnDestroy (also those made by these calls). Called by the
    // destructor; a host calls it earlier when what those calls use (loaders, the sound engine) must
    // still be there.
    void Shutdown();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    RoutineScheduler& Routines() { return routines_; }

    // ---- scenes
    // A new, empty, loaded scene; the first one made becomes the active scene.
    Scene* CreateScene(const std::string& name, const std::string& path = "");
    Scene* GetActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene);
    // Where objects kept across scene loads live; made on first use.
    Scene* KeepAliveScene();
    // The same, without making it: null before anything was kept.
    Scene* ExistingKeepAliveScene() const { return keepAlive_.get(); }
    // Holds the prototypes of templates (the originals that copies are made from); made on first
    // use. It is not among the loaded scenes, no search walks it, and nothing in it is ever active
    // in the hierarchy, so its components get no lifecycle calls.
    Scene* PrototypeScene();
    // Loaded scenes in load order (the keep-alive scene not among them).
    std::vector<Scene*> LoadedScenes() const;
    // The same list without making one (per-frame observers).
    size_t LoadedSceneCount() const { return scenes_.size(); }
    Scene* LoadedSceneAt(size_t index) const { return scenes_[index].get(); }
    Scene* FindScene(const std::string& name) const;
    // Destroys the scene's objects now (with their disable and destroy calls) and forgets the scene.
    void UnloadSceneNow(Scene* scene);
    // Unloads at the end of this frame: the scene leaves the loaded scenes then and its objects are
    // destroyed (disable calls, destroy calls, freeing: root by root, each in the order
    // UnloadSceneNow has) within the unload budget, that frame and the following ones; onDone runs
    // once the last object is gone.
    void RequestUnload(Scene* scene, std::function<void()> onDone = {});
    // Steps an unload may take per frame: one object's disable calls, its destroy calls, or its
    // freeing is one step. 0 (the default) takes no limit: a scene goes in the frame it is due.
    void SetUnloadStepsPerFrame(int steps) { unloadSteps_ = steps < 0 ? 0 : steps; }
    int UnloadStepsPerFrame() const { return unloadSteps_; }
    // Scenes that have left the loaded scenes and still have objects to destroy.
    size_t UnloadingSceneCount() const { return unloading_.size(); }

    // ---- scenes built over several frames (the scene loader)
    // A new scene that is being built: the world owns it, but it is not loaded — not among the
    // loaded scenes, walked by no search — and components added to it get no lifecycle call until
    // the loader wakes them (Wake) after AddStagedScene.
    Scene* CreateStagedScene(const std::string& name, const std::string& path = "");
    // Makes a staged scene loaded, last in load order (the active scene when there is none). Until
    // ReleaseStarts, first-frame calls of its components wait, so that every creation and enable
    // call of the scene comes before any of them even when waking takes several frames.
    void AddStagedScene(Scene* scene);
    // What EndDeferredAwake does for each component: Awake, then OnEnable when enabled; nothing
    // when the component is gone (its anchor cleared), destroyed or inactive in the hierarchy.
    // Inside BeginDeferredAwake it joins the deferred batch instead.
    void Wake(Component* c, const detail::Anchor* anchor);
    void ReleaseStarts(Scene* scene);
    // Destroys a staged scene that was never added, and its objects (they heard no lifecycle call).
    void DiscardStagedScene(int sceneHandle);

    // ---- objects
    // A new active object at the root of the scene (the active scene when none), or under parent.
    GameObject* CreateGameObject(const std::string& name, Scene* scene = nullptr, Transform* parent = nullptr);
    // Deferred to the end of the frame; the object still reads as alive until then.
    void Destroy(Object* object);
    void DestroyImmediate(Object* object);
    // Moves a root object (and its subtree) into the keep-alive scene.
    void DontDestroyOnLoad(GameObject* object);

    // While deferred, new components get no Awake / OnEnable until EndDeferredAwake, which calls
    // them in creation order. Scene and template loading use it so every reference is resolved first.
    void BeginDeferredAwake() { ++deferAwake_; }
    void EndDeferredAwake();

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponent(includeInactive, [&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found != nullptr;
        });
        return found;
    }
    // An active object by name, or by a path "Root/Child/Grandchild" from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    bool ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn) const;
    size_t ObjectCount() const { return objects_.size(); }
    // Grows each time a transform's world pose changes after having been read: caches of world
    // values compare it (and Transform::WorldChangeStamp) to tell whether anything moved.
    uint64_t TransformVersion() const { return transformVersion_; }
    // The watched transforms (Transform::SetPoseWatch) listed since the last clear, each once, in
    // no particular order.
    const std::vector<Transform*>& ChangedWatchedPoses() const { return watchedPosesChanged_; }
    void ClearChangedWatchedPoses();

    // ---- frames
    void Step();
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    Event<> onDeliverCompletions;  // stage 2
    Event<> onApplyInput;          // stage 3
    Event<> onFixedStep;           // stage 4, once per fixed step due
    Event<> onEvaluateSequencer;   // stage 7
    Event<> onEvaluateAnimation;   // stage 7, after the sequencer: animators advance
    Event<> onFrameEnd;            // stage 10, after deferred destruction
    // A scene has left the world (however it was unloaded); raised once its objects are gone,
    // while the scene itself can still be read.
    Event<Scene*> onSceneUnloaded;

    // ---- used by GameObject / Component / Transform
    void OnComponentAdded(Component* c);
    void OnEnabledChanged(Component* c);
    void RefreshActive(GameObject* go);
    void MoveToScene(GameObject* root, Scene* scene);
    void RemoveRoot(GameObject* go);
    void AddRoot(GameObject* go, Scene* scene);

private:
    friend class Transform;
    struct Entry {
        int order;
        uint64_t serial;
        Component* c;
    };
    struct EntryList {
        std::vector<Entry> entries;
        std::vector<Entry> pending;  // added while the list is walked
        size_t holes = 0;
        bool walking = false;
    };
    static void Insert(EntryList& list, Component* c);
    static void Remove(EntryList& list, Component* c);
    static void Settle(EntryList& list);

    void Awaken(Component* c);
    void Enable(Component* c);
    void Disable(Component* c);
    void SetSubtreeActive(GameObject* go, bool active);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyed();
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void Defer(Component* c);
    void ForgetQueued(Component* c);
    std::vector<Component*>& StartQueueOf(Component* c);
    void QueueStart(Component* c);
    void Unqueue(Component* c);
    static void InsertByStartOrder(std::vector<Component*>& queue, Component* c);
    void MergeHeldStarts(Scene* scene);
    struct Unloading;
    void BeginUnload(Scene* scene, std::function<void()> onDone);
    // Takes up to budget steps (none left: false); true once the scene has no object left.
    bool StepUnload(Unloading& u, int& budget);
    void ContinueUnloads(int& budget);

    Clock clock_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> keepAlive_;
    std::unique_ptr<Scene> prototypes_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::unordered_map<int32_t, std::unique_ptr<GameObject>> objects_;
    uint64_t nextSerial_ = 1;
    uint64_t transformVersion_ = 0;
    std::vector<Transform*> watchedPosesChanged_;
    size_t watchedPoses_ = 0;

    EntryList updates_;
    EntryList lateUpdates_;
    std::vector<Component*> startQueue_;  // by startOrder_; a held scene's wait in the scene
    std::vector<Component*> startMerge_;
    std::vector<Scene*> releasedWhileStarting_;
    uint64_t nextStartOrder_ = 0;
    bool runningStarts_ = false;
    std::vector<std::vector<Transform*>> activationChildren_;  // SetSubtreeActive's copies, by depth
    size_t activationDepth_ = 0;
    std::vector<Component*> deferred_;
    int deferAwake_ = 0;

    std::vector<detail::Anchor*> pendingDestroy_;
    struct PendingUnload {
        int handle;
        std::function<void()> onDone;
    };
    std::vector<PendingUnload> pendingUnloads_;
    std::vector<std::unique_ptr<Scene>> staged_;
    std::vector<std::unique_ptr<Unloading>> unloading_;  // in the order they became due
    int unloadSteps_ = 0;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

}  // namespace Engine
