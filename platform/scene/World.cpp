/*
 * Owns scenes and objects and drives components through their callbacks, frame by frame. An added
 * component is woken, enabled, queued for its first-frame call, and then put in the sorted update
 * lists; flags on the component (awoken_, live_, started_, destroyed_) record how far it has come
 * and keep a repeated request from calling twice. Step fixes the order of a frame and ends it with
 * the deferred destructions and then the unloads, which may spread over several frames. Callbacks
 * can change the world while it is being walked, so the walks go by index, over copies or past
 * null entries, and retained anchors tell whether an object still exists.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <climits>

#include "platform/base/Log.h"

namespace Engine {

namespace {
// A function-local static is built on first use, so a world created during static initialisation
// still finds its list. The newest world is at the back.
std::vector<World*>& Worlds() {
    static std::vector<World*> worlds;
    return worlds;
}
// The lower order goes first and the serial breaks ties: order 0 with serial 9 comes before order
// 5 with serial 2, and two of order 0 run in the order they were added. Serials differ between
// components, so Remove can find one exact entry by binary search.
bool Before(int order, uint64_t serial, int o2, uint64_t s2) { return order != o2 ? order < o2 : serial < s2; }
}  // namespace

World::World() {
    Worlds().push_back(this);
    startQueue_.reserve(256);
}

World::~World() {
    // Shutdown runs before the world leaves the list, so callbacks made by the teardown can still
    // reach it through Current when it is the newest. Afterwards the world created before it, if
    // one is left, is current again.
    Shutdown();
    auto& w = Worlds();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

// A scene that has left the loaded scenes and whose objects are being destroyed, root by root.
struct World::Unloading {
    // Disable and Destroy walk the subtree parents first, while Free walks it backwards.
    enum class Pass { Disable, Destroy, Free };
    std::unique_ptr<Scene> scene;  // null: nothing to destroy (the scene was gone already)
    std::function<void()> onDone;
    std::vector<detail::Anchor*> roots;  // retained: a root may be destroyed by other means meanwhile
    size_t nextRoot = 0;
    std::vector<GameObject*> subtree;      // of the root being destroyed, in pre-order
    std::vector<detail::Anchor*> anchors;  // retained, one per subtree object
    Pass pass = Pass::Disable;
    // Place within the current pass, kept between calls so that a pass cut short by the budget
    // goes on at the same object.
    size_t cursor = 0;

    // An empty subtree is also the sign by which StepUnload knows to take the next root.
    void ReleaseSubtree() {
        for (detail::Anchor* a : anchors) detail::Release(a);
        anchors.clear();
        subtree.clear();
    }
    ~Unloading() {
        ReleaseSubtree();
        for (detail::Anchor* a : roots) detail::Release(a);
    }
};

void World::Shutdown() {
    // The destructor calls this too, so a second call after an explicit shutdown must do nothing.
    if (shuttingDown_) return;
    shuttingDown_ = true;
    routines_.StopAll();
    // Scenes half unloaded finish now (their completions are not called: the run is over).
    int unlimited = INT_MAX;
    for (auto& u : unloading_) StepUnload(*u, unlimited);
    unloading_.clear();
    // Every live component hears OnDisable and OnDestroy, as when an application quits. Objects
    // that those calls make are ended in a further round (a few at most, so a component that makes
    // one in every OnDestroy cannot hold the shutdown up for ever).
    constexpr int MAX_ROUNDS = 8;
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        std::vector<Scene*> all = LoadedScenes();
        if (keepAlive_) all.push_back(keepAlive_.get());
        if (prototypes_) all.push_back(prototypes_.get());
        for (const auto& staged : staged_) all.push_back(staged.get());
        bool ended = false;
        for (Scene* s : all) {
            // A copy, because destroying a root removes it from roots_ during the loop.
            auto roots = s->roots_;
            for (GameObject* go : roots) DestroyGameObjectNow(go);
            ended = ended || !roots.empty();
        }
        if (!ended) break;
    }
    staged_.clear();
    // Frees what is still left after the last round, without the disable and destroy passes.
    objects_.clear();
}

// For callers that cannot go on without a world: it aborts when there is none. Use CurrentOrNull
// where having no world is a normal case.
World& World::Current() {
    World* w = CurrentOrNull();
    if (!w) {
        // A caller reached for the world before any exists: a programming error, not content.
        Log::Error("No world exists");
        std::abort();
    }
    return *w;
}

World* World::CurrentOrNull() { return Worlds().empty() ? nullptr : Worlds().back(); }

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(const std::string& name, const std::string& path) {
    // The handle counter is shared by loaded, staged, keep-alive and prototype scenes, so a handle
    // names one scene of this world whatever its kind.
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(this, name, path, nextSceneHandle_++)));
    Scene* s = scenes_.back().get();
    if (!activeScene_) activeScene_ = s;
    return s;
}

// Null and scenes with loaded_ cleared (staged or being unloaded) are ignored, and the active
// scene stays as it was.
void World::SetActiveScene(Scene* scene) {
    if (scene && scene->loaded_) activeScene_ = scene;
}

// Made on first use and held outside scenes_, so LoadedScenes does not list it and unloading the
// other scenes leaves it alone.
Scene* World::KeepAliveScene() {
    if (!keepAlive_) {
        keepAlive_.reset(new Scene(this, "DontDestroyOnLoad", "", nextSceneHandle_++));
        keepAlive_->keepAlive_ = true;
    }
    return keepAlive_.get();
}

// Root objects here are never active in the hierarchy, because CreateGameObject and RefreshActive
// both test prototype_. Their components therefore stay unwoken.
Scene* World::PrototypeScene() {
    if (!prototypes_) {
        prototypes_.reset(new Scene(this, "Prototypes", "", nextSceneHandle_++));
        prototypes_->prototype_ = true;
    }
    return prototypes_.get();
}

// Returns a fresh list, so the caller may load or unload scenes while walking it. Staged,
// keep-alive and prototype scenes are not in it.
std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size());
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

// With duplicate names the scene that joined scenes_ first wins.
Scene* World::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void World::UnloadSceneNow(Scene* scene) {
    if (!scene || scene->keepAlive_ || scene->prototype_) return;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return;
    // Cleared before the destroy calls, so none of them can make this scene the active one again.
    scene->loaded_ = false;
    auto roots = scene->roots_;
    for (GameObject* go : roots) DestroyGameObjectNow(go);
    // The local owner keeps the scene alive until the function returns, so the handlers of
    // onSceneUnloaded still get a valid pointer.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    onSceneUnloaded.Raise(scene);
}

// Keeps the handle and not the pointer, since the scene may be gone when Step gets to the request.
// Step then finds no match and the completion is still called.
void World::RequestUnload(Scene* scene, std::function<void()> onDone) {
    if (!scene) return;
    pendingUnloads_.push_back({scene->handle_, std::move(onDone)});
}

// Takes the scene out of scenes_ at once, so lookups stop seeing it while its objects are
// destroyed bit by bit. A null or unlisted scene gives an entry without roots, which only carries
// the completion through the queue in its turn.
void World::BeginUnload(Scene* scene, std::function<void()> onDone) {
    auto u = std::make_unique<Unloading>();
    u->onDone = std::move(onDone);
    auto it = scene ? std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == scene; })
                    : scenes_.end();
    if (it != scenes_.end()) {
        scene->loaded_ = false;
        u->scene = std::move(*it);
        scenes_.erase(it);
        if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
        u->roots.reserve(scene->roots_.size());
        for (GameObject* root : scene->roots_) {
            u->roots.push_back(root->GetAnchor());
            detail::Retain(u->roots.back());
        }
    }
    unloading_.push_back(std::move(u));
}

// Returns true when no root is left and false when the budget ran out; the next call goes on from
// the stored pass and cursor. Each object costs one step per pass. A root with 9 descendants takes
// 30 steps: with 20 per call, the first call disables and destroys all 10 objects, and the second
// frees them.
bool World::StepUnload(Unloading& u, int& budget) {
    using Pass = Unloading::Pass;
    for (;;) {
        if (u.subtree.empty()) {
            while (u.nextRoot < u.roots.size() && !u.roots[u.nextRoot]->target) ++u.nextRoot;
            // Tested before the budget, so an unload with nothing left to destroy completes even
            // when the frame has no steps left.
            if (u.nextRoot == u.roots.size()) return true;
            if (budget <= 0) return false;
            CollectSubtree(static_cast<GameObject*>(u.roots[u.nextRoot++]->target), u.subtree);
            u.anchors.reserve(u.subtree.size());
            for (GameObject* g : u.subtree) {
                // Makes a later Destroy call on the object return early, as it is already on its
                // way out.
                g->destroyRequested_ = true;
                u.anchors.push_back(g->GetAnchor());
                detail::Retain(u.anchors.back());
            }
            u.pass = Pass::Disable;
            u.cursor = 0;
        }
        const size_t n = u.subtree.size();
        // The passes of DestroyGameObjectNow, each over the whole subtree before the next.
        for (; u.cursor < n; ++u.cursor) {
            if (budget <= 0) return false;
            --budget;
            // Turns the cursor round for freeing: with n = 5 it gives 4, 3, 2, 1, 0, so children
            // go before their parents.
            const size_t i = u.pass == Pass::Free ? n - 1 - u.cursor : u.cursor;
            if (!u.anchors[i]->target) continue;  // destroyed by other means meanwhile
            GameObject* g = u.subtree[i];
            if (u.pass == Pass::Disable) {
                for (auto& c : g->components_) {
                    if (c->destroyed_) continue;
                    Disable(c.get());
                    routines_.StopAllFor(c.get());
                }
            } else if (u.pass == Pass::Destroy) {
                // Walks by index and reads the size anew, because an OnDestroy call may add a
                // component and move the vector's storage.
                for (size_t k = 0; k < g->components_.size(); ++k) {
                    Component* c = g->components_[k].get();
                    if (c->destroyed_) continue;
                    // Enabled again by something in the frames since its disable pass.
                    if (c->live_) {
                        Disable(c);
                        routines_.StopAllFor(c);
                    }
                    c->destroyed_ = true;
                    if (c->awoken_) c->OnDestroy();
                }
                // Must come after the OnDestroy calls and before the Free pass, or the queues
                // would be left pointing at freed components.
                for (auto& c : g->components_) ForgetQueued(c.get());
            } else {
                g->transform_->children_.clear();
                objects_.erase(g->GetInstanceID());
            }
        }
        if (u.pass == Pass::Disable) {
            u.pass = Pass::Destroy;
        } else if (u.pass == Pass::Destroy) {
            // The root is unlinked between the passes: its OnDestroy calls still saw it in its
            // place, and no parent or scene lists it once freeing starts. It may have been given a
            // parent since the unload began, so both cases are handled.
            if (u.anchors[0]->target) {
                GameObject* root = u.subtree[0];
                Transform* t = root->transform_;
                if (t->parent_) {
                    auto& siblings = t->parent_->children_;
                    siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
                    t->parent_ = nullptr;
                } else {
                    RemoveRoot(root);
                }
            }
            u.pass = Pass::Free;
        } else {
            // Empties the subtree, so the next turn of the loop picks another root and resets pass
            // and cursor itself.
            u.ReleaseSubtree();
            continue;
        }
        u.cursor = 0;
    }
}

// Strictly first come, first served: while the front unload is unfinished, later ones wait, even
// those with nothing to destroy.
void World::ContinueUnloads(int& budget) {
    while (!unloading_.empty()) {
        if (!StepUnload(*unloading_.front(), budget)) return;
        // Taken off the queue before its handlers run, so they see it as finished. The local keeps
        // the scene alive through both calls.
        std::unique_ptr<Unloading> done = std::move(unloading_.front());
        unloading_.erase(unloading_.begin());
        // Announced once its objects are gone, before the unload's own completion.
        if (done->scene) onSceneUnloaded.Raise(done->scene.get());
        if (done->onDone) done->onDone();
    }
}

// Components added to a staged scene are not woken, and lookups do not see its objects, because
// the scene is not in scenes_ until AddStagedScene moves it there.
Scene* World::CreateStagedScene(const std::string& name, const std::string& path) {
    staged_.push_back(std::unique_ptr<Scene>(new Scene(this, name, path, nextSceneHandle_++)));
    Scene* s = staged_.back().get();
    s->staged_ = true;
    s->loaded_ = false;
    return s;
}

void World::AddStagedScene(Scene* scene) {
    auto it = std::find_if(staged_.begin(), staged_.end(), [&](const auto& p) { return p.get() == scene; });
    if (it == staged_.end()) return;
    scenes_.push_back(std::move(*it));
    staged_.erase(it);
    scene->staged_ = false;
    scene->loaded_ = true;
    // Components woken from now on wait for their first-frame call in the scene's own queue, until
    // ReleaseStarts lets the whole scene begin.
    scene->holdStarts_ = true;
    if (!activeScene_) activeScene_ = scene;
}

// The anchor must be the component's own and be retained by the caller. It is read before the
// component is touched, because an earlier callback may have freed it.
void World::Wake(Component* c, const detail::Anchor* anchor) {
    if (!anchor->target) return;
    if (deferAwake_ > 0) {
        Defer(c);  // woken with the rest of the batch
        return;
    }
    if (c->destroyed_ || !c->gameObject_->activeInHierarchy_) return;
    Awaken(c);
    // Checked afresh, since Awake may have destroyed or disabled the component or hidden its
    // object. It may also be live already, if Awake switched enabled on and OnEnabledChanged acted
    // on it.
    if (anchor->target && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->live_) Enable(c);
}

void World::ReleaseStarts(Scene* scene) {
    if (!scene || !scene->holdStarts_) return;
    // Cleared first, so components enabled from here on go straight to the world's queue. Merging
    // during RunStarts would replace the queue under its index, hence the detour below.
    scene->holdStarts_ = false;
    // A release from inside a first-frame call joins the queue once the pass is over.
    if (runningStarts_) releasedWhileStarting_.push_back(scene);
    else MergeHeldStarts(scene);
}

std::vector<Component*>& World::StartQueueOf(Component* c) {
    Scene* scene = c->gameObject_->scene_;
    return scene->holdStarts_ ? scene->heldStarts_ : startQueue_;
}

// The slot is the component's index in its queue, so it can be cleared later without a search.
// Appending keeps the queue sorted, because start orders are handed out in rising numbers.
void World::QueueStart(Component* c) {
    std::vector<Component*>& queue = StartQueueOf(c);
    c->startSlot_ = static_cast<uint32_t>(queue.size());
    queue.push_back(c);
}

// Clears c's entry in the start queue that holds it (the world's, or its scene's while held).
void World::Unqueue(Component* c) {
    if (!c->startQueued_) return;
    // Both queues are tried: a scene released during RunStarts has its hold cleared while its
    // entries still sit in heldStarts_. startQueued_ is left set, and MoveToScene uses that to see
    // which components to queue again.
    for (std::vector<Component*>* queue : {&startQueue_, &c->gameObject_->scene_->heldStarts_})
        if (c->startSlot_ < queue->size() && (*queue)[c->startSlot_] == c) (*queue)[c->startSlot_] = nullptr;
}

void World::InsertByStartOrder(std::vector<Component*>& queue, Component* c) {
    // The nulls must go before the search, because the comparison reads startOrder_ through the
    // pointer.
    queue.erase(std::remove(queue.begin(), queue.end(), nullptr), queue.end());
    auto at = std::upper_bound(queue.begin(), queue.end(), c,
                               [](const Component* a, const Component* b) { return a->startOrder_ < b->startOrder_; });
    at = queue.insert(at, c);
    for (auto i = static_cast<size_t>(at - queue.begin()); i < queue.size(); ++i)
        queue[i]->startSlot_ = static_cast<uint32_t>(i);
}

// Puts a released scene's held first-frame calls into the world's queue where their order puts
// them, as if they had waited there.
void World::MergeHeldStarts(Scene* scene) {
    // Both queues are sorted by start order, as std::merge requires: 1, 4, 9 in the world's and 2,
    // 6 held give 1, 2, 4, 6, 9.
    std::vector<Component*>& held = scene->heldStarts_;
    if (held.empty()) return;
    const auto byOrder = [](const Component* a, const Component* b) { return a->startOrder_ < b->startOrder_; };
    const auto gone = [](const Component* c) { return c == nullptr; };
    held.erase(std::remove_if(held.begin(), held.end(), gone), held.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), gone), startQueue_.end());
    startMerge_.clear();
    startMerge_.reserve(startQueue_.size() + held.size());
    std::merge(startQueue_.begin(), startQueue_.end(), held.begin(), held.end(), std::back_inserter(startMerge_),
               byOrder);
    // The swap leaves the old storage in startMerge_ for the next merge.
    startQueue_.swap(startMerge_);
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<Component*>().swap(held);
    // Entries moved, so each slot is set again; Unqueue only clears an entry whose slot matches.
    for (size_t i = 0; i < startQueue_.size(); ++i) startQueue_[i]->startSlot_ = static_cast<uint32_t>(i);
}

// An unknown handle is ignored, such as that of a scene that AddStagedScene has already moved to
// the loaded ones.
void World::DiscardStagedScene(int sceneHandle) {
    auto it = std::find_if(staged_.begin(), staged_.end(), [&](const auto& p) { return p->handle_ == sceneHandle; });
    if (it == staged_.end()) return;
    auto roots = (*it)->roots_;
    for (GameObject* go : roots) DestroyGameObjectNow(go);
    staged_.erase(it);
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(const std::string& name, Scene* scene, Transform* parent) {
    // The parent's scene overrides the argument, so a child and its parent share a scene.
    if (parent) scene = parent->GetGameObject()->GetScene();
    // Without a parent or a scene the active scene is used, and a world with no active scene gets
    // a new one.
    if (!scene) scene = activeScene_ ? activeScene_ : CreateScene("Untitled");
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, scene, name));
    GameObject* go = owned.get();
    objects_.emplace(go->GetInstanceID(), std::move(owned));
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    go->AddComponentInstance(std::move(t), Component::CallbacksOf<Transform>());
    if (parent) {
        // Linked directly, without marking anything stale: a new transform starts with both caches
        // stale and has no children.
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->activeInHierarchy_ = parent->GetGameObject()->activeInHierarchy_;
    } else {
        scene->roots_.push_back(go);
        go->activeInHierarchy_ = !scene->prototype_;
    }
    return go;
}

// Only queues the object, which stays usable until FlushDestroyed at the end of the step. A second
// request is ignored. The anchor is retained because the object may be destroyed some other way
// first, and the flush then skips it.
void World::Destroy(Object* object) {
    if (!object || object->destroyRequested_) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying the transform component is not allowed; destroy its object instead");
        return;
    }
    object->destroyRequested_ = true;
    detail::Anchor* a = object->GetAnchor();
    detail::Retain(a);
    pendingDestroy_.push_back(a);
}

// Runs the callbacks and frees the object before returning, so the caller's pointer is dead
// afterwards.
void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyGameObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the transform component is not allowed; destroy its object instead");
            return;
        }
        DestroyComponentNow(c);
    }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->transform_->parent_) {
        Log::Warning("DontDestroyOnLoad only works for root objects ({0})", go->GetName());
        return;
    }
    MoveToScene(go, KeepAliveScene());
}

void World::RemoveRoot(GameObject* go) {
    auto& r = go->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
}

void World::AddRoot(GameObject* go, Scene* scene) { scene->roots_.push_back(go); }

void World::MoveToScene(GameObject* root, Scene* scene) {
    if (root->scene_ == scene) return;
    // A held scene queues in its own list, so a hold on either side can change which queue an
    // entry belongs to.
    const bool held = root->scene_->holdStarts_ || scene->holdStarts_;
    RemoveRoot(root);
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* g : subtree) {
        // Unqueue looks in the component's present scene, so it has to run before scene_ changes.
        if (held)
            for (const auto& c : g->components_) Unqueue(c.get());
        g->scene_ = scene;
    }
    AddRoot(root, scene);
    if (!held) return;
    // The moved components wait (or stop waiting) with their new scene, in the order they were queued.
    for (GameObject* g : subtree)
        for (const auto& c : g->components_) {
            if (!c->startQueued_) continue;
            std::vector<Component*>& to = StartQueueOf(c.get());
            // Inserting in order would shift the entries under the index of RunStarts, so during
            // the pass the component goes to the end.
            if (runningStarts_ && &to == &startQueue_) {
                QueueStart(c.get());  // the pass under way reaches it
                continue;
            }
            InsertByStartOrder(to, c.get());
        }
}

// Appends parents before children and leaves what is already in the list. The destroy code depends
// on this order: walked backwards, it frees children first.
void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform_->children_) CollectSubtree(c->GetGameObject(), out);
}

// Finds active objects only. "Level/Door/Handle" looks for a root named "Level" and then for
// "Door/Handle" below it; a name without a slash matches at any depth.
GameObject* World::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // The loaded scenes, then the keep-alive scene; no list is made, so a lookup allocates nothing.
        const std::string_view rootName = nameOrPath.substr(0, slash);
        auto inScene = [&](const Scene& s) -> GameObject* {
            // Roots may share a name, so a root without the rest of the path does not end the
            // search.
            for (GameObject* r : s.roots_)
                if (r->activeInHierarchy_ && r->GetName() == rootName)
                    if (Transform* t = r->transform_->Find(nameOrPath.substr(slash + 1)))
                        if (t->GetGameObject()->activeInHierarchy_) return t->GetGameObject();
            return nullptr;
        };
        for (const auto& s : scenes_)
            if (GameObject* found = inScene(*s)) return found;
        return keepAlive_ ? inScene(*keepAlive_) : nullptr;
    }
    GameObject* found = nullptr;
    // Each object has one transform, so testing transforms visits an object once.
    ForEachComponent(false, [&](Component* c) {
        auto* t = dynamic_cast<Transform*>(c);
        if (t && t->GetGameObject()->GetName() == nameOrPath) {
            found = t->GetGameObject();
            return true;
        }
        return false;
    });
    return found;
}

// Stops at the first true from the callback and returns it. Staged and prototype scenes are not
// visited.
bool World::ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn) const {
    for (const auto& s : scenes_)
        for (GameObject* r : s->roots_)
            if (r->ForEachInChildren(includeInactive, fn)) return true;
    if (keepAlive_)
        for (GameObject* r : keepAlive_->roots_)
            if (r->ForEachInChildren(includeInactive, fn)) return true;
    return false;
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAdded(Component* c) {
    // Numbered even when waking is put off, so update order among equals follows the order of
    // adding and not of waking.
    c->serial_ = nextSerial_++;
    if (c->gameObject_->scene_->staged_) return;  // its loader wakes it
    if (deferAwake_ > 0) {
        Defer(c);
        return;
    }
    // On an inactive object nothing is called yet; SetSubtreeActive wakes the component when the
    // object is first shown.
    if (c->gameObject_->activeInHierarchy_) {
        Awaken(c);
        if (c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->destroyed_) Enable(c);
    }
}

void World::EndDeferredAwake() {
    // Batches nest: with two open, the first end only lowers the count and the second wakes
    // everything. An end without a begin is ignored.
    if (deferAwake_ == 0 || --deferAwake_ > 0) return;
    // Every creation call of the batch, each followed by its enable call, in creation order.
    std::vector<Component*> batch;
    // Moved out first, so a batch opened by one of the Awake calls fills an empty list of its own.
    batch.swap(deferred_);
    batch.erase(std::remove(batch.begin(), batch.end(), nullptr), batch.end());  // gone meanwhile
    std::vector<detail::Anchor*> anchors;
    anchors.reserve(batch.size());
    for (Component* c : batch) {
        // The slot belongs to the list just swapped out, so ForgetQueued must no longer use it.
        c->awakeDeferred_ = false;
        anchors.push_back(c->GetAnchor());
        detail::Retain(anchors.back());
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        if (!anchors[i]->target) continue;  // destroyed by an earlier Awake
        Component* c = batch[i];
        if (c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        Awaken(c);
        if (anchors[i]->target && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->live_) Enable(c);
    }
    for (auto* a : anchors) detail::Release(a);
}

void World::Awaken(Component* c) {
    if (c->awoken_) return;
    // Set before the call, so Awake cannot be entered twice, and so that enabling the component
    // inside Awake passes the awoken_ test of OnEnabledChanged.
    c->awoken_ = true;
    c->Awake();
}

// live_ is set before OnEnable so that a nested call returns at once. A component not yet started
// only joins the start queue; RunStarts puts it in the update lists after its Start.
void World::Enable(Component* c) {
    if (c->live_ || c->destroyed_) return;
    c->live_ = true;
    c->OnEnable();
    if (!c->live_) return;  // disabled itself
    if (!c->started_) {
        // Disabled and enabled again before its Start, a component keeps its first place in the
        // queue.
        if (!c->startQueued_) {
            c->startQueued_ = true;
            c->startOrder_ = nextStartOrder_++;
            QueueStart(c);
        }
    } else {
        // A component that has already started does not wait for another Start and goes back into
        // the lists directly.
        if (c->hasUpdate_) Insert(updates_, c);
        if (c->hasLateUpdate_) Insert(lateUpdates_, c);
    }
}

// Leaves the update lists before OnDisable is called, so no further update reaches it. An entry in
// the start queue stays, and RunStarts passes over it while the component is not live.
void World::Disable(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    if (c->started_) {
        if (c->hasUpdate_) Remove(updates_, c);
        if (c->hasLateUpdate_) Remove(lateUpdates_, c);
    }
    c->OnDisable();
}

void World::OnEnabledChanged(Component* c) {
    if (c->destroyed_) return;
    // Requiring awoken_ keeps OnEnable from coming before Awake for a component whose waking is
    // put off.
    bool shouldBeLive = c->enabled_ && c->gameObject_->activeInHierarchy_ && c->awoken_;
    if (shouldBeLive && !c->live_) Enable(c);
    else if (!shouldBeLive && c->live_) Disable(c);
}

// An object is active when its own flag is set and its parent is active. Only a real change walks
// the subtree, so calling this without need costs little.
void World::RefreshActive(GameObject* go) {
    Transform* p = go->transform_->parent_;
    bool now = go->activeSelf_ && (p ? p->GetGameObject()->activeInHierarchy_ : !go->scene_->prototype_);
    if (now != go->activeInHierarchy_) SetSubtreeActive(go, now);
}

void World::SetSubtreeActive(GameObject* go, bool active) {
    go->activeInHierarchy_ = active;
    if (deferAwake_ == 0 && !go->scene_->staged_) {
        // Components may be added by these calls; walk by index over the ones present now.
        const size_t n = go->components_.size();
        // The second test covers components removed by a callback. Those added meanwhile are left
        // to OnComponentAdded.
        for (size_t i = 0; i < n && i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            if (active) {
                // An earlier callback has hidden the object again, so the components after it are
                // not woken now.
                if (!go->activeInHierarchy_) break;
                Awaken(c);
                if (c->enabled_ && go->activeInHierarchy_) Enable(c);
            } else {
                Disable(c);
                routines_.StopAllFor(c);
            }
        }
    }
    // The calls above may reparent or add children: walk a copy, kept per depth so that showing and
    // hiding objects (pooled effects) allocates nothing once the copies have grown.
    const size_t depth = activationDepth_++;
    if (depth == activationChildren_.size()) activationChildren_.emplace_back();
    // Indexed by depth each time and never held by reference, because a deeper call may grow the
    // outer vector and move the inner ones.
    activationChildren_[depth].assign(go->transform_->children_.begin(), go->transform_->children_.end());
    for (size_t i = 0; i < activationChildren_[depth].size(); ++i) {
        GameObject* child = activationChildren_[depth][i]->GetGameObject();
        // Uses the object's present state and not the argument, as a callback may have changed it.
        // A child switched off by its own flag stays inactive when its parent is shown, so its
        // subtree is skipped.
        bool childNow = child->activeSelf_ && go->activeInHierarchy_;
        if (childNow != child->activeInHierarchy_) SetSubtreeActive(child, childNow);
    }
    --activationDepth_;
}

// ---------------------------------------------------------------- update lists

void World::Insert(EntryList& list, Component* c) {
    Entry e{c->executionOrder_, c->serial_, c};
    // An insertion would shift entries under the walk's index, so it waits for Settle, and the
    // component gets its first call from the list on the next frame.
    if (list.walking) {
        list.pending.push_back(e);
        return;
    }
    auto it = std::lower_bound(list.entries.begin(), list.entries.end(), e, [](const Entry& a, const Entry& b) {
        return Before(a.order, a.serial, b.order, b.serial);
    });
    list.entries.insert(it, e);
}

void World::Remove(EntryList& list, Component* c) {
    // Enabled and disabled within one walk, a component is found here and not among the entries.
    for (auto& p : list.pending)
        if (p.c == c) p.c = nullptr;
    // The search only works if the execution order is the one the component was inserted with.
    Entry e{c->executionOrder_, c->serial_, c};
    auto it = std::lower_bound(list.entries.begin(), list.entries.end(), e, [](const Entry& a, const Entry& b) {
        return Before(a.order, a.serial, b.order, b.serial);
    });
    if (it != list.entries.end() && it->c == c) {
        // Only the pointer is cleared: the walk's index stays valid, and order and serial remain
        // for later searches.
        it->c = nullptr;
        list.holes++;
    }
}

// Call it with walking cleared, or Insert would put the waiting entries back into pending.
void World::Settle(EntryList& list) {
    if (list.holes) {
        list.entries.erase(
            std::remove_if(list.entries.begin(), list.entries.end(), [](const Entry& e) { return !e.c; }),
            list.entries.end());
        list.holes = 0;
    }
    if (!list.pending.empty()) {
        auto pending = std::move(list.pending);
        list.pending.clear();
        for (const Entry& e : pending)
            if (e.c) Insert(list, e.c);
    }
}

void World::RunStarts() {
    // Components that become ready during a Start also start this frame, before any update. Those
    // of a scene still being woken wait in the scene (see ReleaseStarts), so this walks none of them.
    runningStarts_ = true;
    // The size is read on each turn, so components queued by a Start are reached in this same
    // pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        if (c->gameObject_->scene_->holdStarts_) {  // moved into a staged scene that is waking now
            InsertByStartOrder(c->gameObject_->scene_->heldStarts_, c);
            continue;
        }
        // Cleared before the test below, so a component dropped here because it is disabled can be
        // queued afresh by a later Enable.
        c->startQueued_ = false;
        if (c->destroyed_ || !c->live_ || c->started_) continue;
        c->started_ = true;
        c->Start();
        if (c->live_ && !c->destroyed_) {
            if (c->hasUpdate_) Insert(updates_, c);
            if (c->hasLateUpdate_) Insert(lateUpdates_, c);
        }
    }
    startQueue_.clear();
    runningStarts_ = false;
    // Merged after the queue is cleared, so these components start in the next frame's pass.
    for (Scene* scene : releasedWhileStarting_) MergeHeldStarts(scene);
    releasedWhileStarting_.clear();
}

// While walking is set, additions wait in pending and removals leave nulls, so the indexes hold. A
// component disabled by an earlier Update in the walk is skipped.
void World::RunUpdates() {
    updates_.walking = true;
    auto& v = updates_.entries;
    for (size_t i = 0; i < v.size(); ++i)
        if (Component* c = v[i].c) c->Update();
    updates_.walking = false;
    Settle(updates_);
}

// A started component enabled during an Update enters this list at once and gets its LateUpdate in
// the same frame, though its next Update comes a frame later.
void World::RunLateUpdates() {
    lateUpdates_.walking = true;
    auto& v = lateUpdates_.entries;
    for (size_t i = 0; i < v.size(); ++i)
        if (Component* c = v[i].c) c->LateUpdate();
    lateUpdates_.walking = false;
    Settle(lateUpdates_);
}

// ---------------------------------------------------------------- destruction

void World::FlushDestroyed() {
    // OnDestroy calls may destroy more; those go in the same flush.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        detail::Anchor* a = pendingDestroy_[i];
        // A null target means the object was destroyed after it was queued, for instance together
        // with its parent.
        if (Object* o = a->target) {
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyGameObjectNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
        }
    }
    for (auto* a : pendingDestroy_) detail::Release(a);
    pendingDestroy_.clear();
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    // Set before any callback, so a nested destroy returns at once and Enable refuses to bring the
    // component back.
    c->destroyed_ = true;
    Disable(c);
    routines_.StopAllFor(c);
    if (c->awoken_) c->OnDestroy();
    ForgetQueued(c);
    GameObject* go = c->gameObject_;
    auto& comps = go->components_;
    // Searched for only after the callbacks, which may have changed the list.
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        // Moved out before the erase, so the component's destructor runs when the list is already
        // whole again.
        std::unique_ptr<Component> owned = std::move(*it);
        comps.erase(it);
    }
}

void World::Defer(Component* c) {
    c->awakeDeferred_ = true;
    c->deferredSlot_ = static_cast<uint32_t>(deferred_.size());
    deferred_.push_back(c);
}

// Clears the queues' entries of a component that is going, by the place each queue gave it: a
// scan per component made destroying a large scene cost the square of its size (or the product of
// two scenes' sizes, one unloading while the other's creation calls are held back). The entries
// stay as null until the queue is next compacted, which renumbers the places.
void World::ForgetQueued(Component* c) {
    Unqueue(c);
    if (c->awakeDeferred_) {
        c->awakeDeferred_ = false;
        // The slot counts only while it still holds this component, so the entry is compared
        // before it is cleared.
        if (c->deferredSlot_ < deferred_.size() && deferred_[c->deferredSlot_] == c)
            deferred_[c->deferredSlot_] = nullptr;
    }
}

void World::DestroyGameObjectNow(GameObject* go) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* g : subtree) g->destroyRequested_ = true;
    // Disable calls for everything first, then destroy calls, parents before children.
    for (GameObject* g : subtree)
        for (auto& c : g->components_) {
            if (c->destroyed_) continue;
            Disable(c.get());
            routines_.StopAllFor(c.get());
        }
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            // Fetched by index on each turn, since an OnDestroy call may add components to the
            // object.
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    for (GameObject* g : subtree)
        for (auto& c : g->components_) ForgetQueued(c.get());
    // Only the top object is unlinked from outside; the links inside the subtree go with it.
    Transform* t = go->transform_;
    if (t->parent_) {
        auto& siblings = t->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }
    // Free children before parents so no freed transform is reachable from a live one.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        g->transform_->children_.clear();
        // objects_ owns the object, so erasing the entry frees it together with its components.
        objects_.erase(g->GetInstanceID());
    }
}

// ---------------------------------------------------------------- the frame

void World::ClearChangedWatchedPoses() {
    // A transform whose caches are both still stale does not report its next change, so clearing
    // without reading a world value of each would lose later moves.
    for (Transform* t : watchedPosesChanged_) t->poseListed_ = false;
    watchedPosesChanged_.clear();
}

void World::Step() {
    clock_.Advance();  // 1
    Log::SetClock(clock_.FrameCount(), clock_.UnscaledTime());
    // Set before the first callbacks of the frame, so routines started by them already work with
    // this frame's times.
    routines_.SetTime(clock_.GameTime(), clock_.RealtimeSinceStartup());
    onDeliverCompletions.Raise();                        // 2
    onApplyInput.Raise();                                // 3
    while (clock_.TakeFixedStep()) onFixedStep.Raise();  // 4
    RunStarts();                                         // 5
    RunUpdates();
    routines_.ResumeDue(clock_.GameTime(), clock_.RealtimeSinceStartup());  // 6
    onEvaluateSequencer.Raise();                                            // 7
    onEvaluateAnimation.Raise();                                            //   then the animators
    RunLateUpdates();                                                       // 8
    routines_.ResumeEndOfFrame();                                           // 9
    // Runs after all updates and routines, so an object passed to Destroy during them lasts until
    // here.
    FlushDestroyed();                                                       // 10
    onFrameEnd.Raise();
    // Unloads go on in the order they became due, sharing the frame's steps.
    int budget = unloadSteps_ > 0 ? unloadSteps_ : INT_MAX;
    // Unloads left from earlier frames use the budget first: with 100 steps, if they take 70, the
    // requests below share 30. An unloadSteps_ of 0 or less sets no limit.
    ContinueUnloads(budget);
    // Moved out first, so an unload requested by a completion below waits for the next frame and
    // does not change the list being walked.
    auto unloads = std::move(pendingUnloads_);
    pendingUnloads_.clear();
    for (auto& u : unloads) {
        Scene* scene = nullptr;
        for (const auto& s : scenes_)
            if (s->handle_ == u.handle) scene = s.get();
        // Called even when no scene matched the handle, so that the completion still runs.
        BeginUnload(scene, std::move(u.onDone));
        ContinueUnloads(budget);
    }
}

}  // namespace Engine
