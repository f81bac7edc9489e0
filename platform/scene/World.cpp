#include "platform/scene/World.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace Engine {

namespace {
std::vector<World*>& Worlds() {
    static std::vector<World*> worlds;
    return worlds;
}
bool Before(int order, uint64_t serial, int o2, uint64_t s2) { return order != o2 ? order < o2 : serial < s2; }
}  // namespace

World::World() {
    Worlds().push_back(this);
    startQueue_.reserve(256);
}

World::~World() {
    Shutdown();
    auto& w = Worlds();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void World::Shutdown() {
    if (shuttingDown_) return;
    shuttingDown_ = true;
    routines_.StopAll();
    // Every live component hears OnDisable and OnDestroy, as when an application quits. Objects
    // that those calls make are ended in a further round (a few at most, so a component that makes
    // one in every OnDestroy cannot hold the shutdown up for ever).
    constexpr int MAX_ROUNDS = 8;
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        std::vector<Scene*> all = LoadedScenes();
        if (keepAlive_) all.push_back(keepAlive_.get());
        if (prototypes_) all.push_back(prototypes_.get());
        bool ended = false;
        for (Scene* s : all) {
            auto roots = s->roots_;
            for (GameObject* go : roots) DestroyGameObjectNow(go);
            ended = ended || !roots.empty();
        }
        if (!ended) break;
    }
    objects_.clear();
}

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
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(this, name, path, nextSceneHandle_++)));
    Scene* s = scenes_.back().get();
    if (!activeScene_) activeScene_ = s;
    return s;
}

void World::SetActiveScene(Scene* scene) {
    if (scene && scene->loaded_) activeScene_ = scene;
}

Scene* World::KeepAliveScene() {
    if (!keepAlive_) {
        keepAlive_.reset(new Scene(this, "DontDestroyOnLoad", "", nextSceneHandle_++));
        keepAlive_->keepAlive_ = true;
    }
    return keepAlive_.get();
}

Scene* World::PrototypeScene() {
    if (!prototypes_) {
        prototypes_.reset(new Scene(this, "Prototypes", "", nextSceneHandle_++));
        prototypes_->prototype_ = true;
    }
    return prototypes_.get();
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size());
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

Scene* World::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void World::UnloadSceneNow(Scene* scene) {
    if (!scene || scene->keepAlive_ || scene->prototype_) return;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return;
    scene->loaded_ = false;
    auto roots = scene->roots_;
    for (GameObject* go : roots) DestroyGameObjectNow(go);
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    onSceneUnloaded.Raise(scene);
}

void World::RequestUnload(Scene* scene, std::function<void()> onDone) {
    if (!scene) return;
    pendingUnloads_.push_back({scene->handle_, std::move(onDone)});
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(const std::string& name, Scene* scene, Transform* parent) {
    if (parent) scene = parent->GetGameObject()->GetScene();
    if (!scene) scene = activeScene_ ? activeScene_ : CreateScene("Untitled");
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, scene, name));
    GameObject* go = owned.get();
    objects_.emplace(go->GetInstanceID(), std::move(owned));
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    go->AddComponentInstance(std::move(t), Component::CallbacksOf<Transform>());
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->activeInHierarchy_ = parent->GetGameObject()->activeInHierarchy_;
    } else {
        scene->roots_.push_back(go);
        go->activeInHierarchy_ = !scene->prototype_;
    }
    return go;
}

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
    RemoveRoot(root);
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* g : subtree) g->scene_ = scene;
    AddRoot(root, scene);
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform_->children_) CollectSubtree(c->GetGameObject(), out);
}

GameObject* World::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    std::vector<Scene*> all = LoadedScenes();
    if (keepAlive_) all.push_back(keepAlive_.get());
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (Scene* s : all)
            for (GameObject* r : s->roots_)
                if (r->activeInHierarchy_ && r->GetName() == rootName)
                    if (Transform* t = r->transform_->Find(nameOrPath.substr(slash + 1)))
                        if (t->GetGameObject()->activeInHierarchy_) return t->GetGameObject();
        return nullptr;
    }
    GameObject* found = nullptr;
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
    c->serial_ = nextSerial_++;
    if (deferAwake_ > 0) {
        deferred_.push_back(c);
        return;
    }
    if (c->gameObject_->activeInHierarchy_) {
        Awaken(c);
        if (c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->destroyed_) Enable(c);
    }
}

void World::EndDeferredAwake() {
    if (deferAwake_ == 0 || --deferAwake_ > 0) return;
    // Every creation call of the batch, each followed by its enable call, in creation order.
    std::vector<Component*> batch;
    batch.swap(deferred_);
    std::vector<detail::Anchor*> anchors;
    anchors.reserve(batch.size());
    for (Component* c : batch) {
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
    c->awoken_ = true;
    c->Awake();
}

void World::Enable(Component* c) {
    if (c->live_ || c->destroyed_) return;
    c->live_ = true;
    c->OnEnable();
    if (!c->live_) return;  // disabled itself
    if (!c->started_) {
        if (!c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
    } else {
        if (c->hasUpdate_) Insert(updates_, c);
        if (c->hasLateUpdate_) Insert(lateUpdates_, c);
    }
}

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
    bool shouldBeLive = c->enabled_ && c->gameObject_->activeInHierarchy_ && c->awoken_;
    if (shouldBeLive && !c->live_) Enable(c);
    else if (!shouldBeLive && c->live_) Disable(c);
}

void World::RefreshActive(GameObject* go) {
    Transform* p = go->transform_->parent_;
    bool now = go->activeSelf_ && (p ? p->GetGameObject()->activeInHierarchy_ : !go->scene_->prototype_);
    if (now != go->activeInHierarchy_) SetSubtreeActive(go, now);
}

void World::SetSubtreeActive(GameObject* go, bool active) {
    go->activeInHierarchy_ = active;
    if (deferAwake_ == 0) {
        // Components may be added by these calls; walk by index over the ones present now.
        const size_t n = go->components_.size();
        for (size_t i = 0; i < n && i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            if (active) {
                if (!go->activeInHierarchy_) break;
                Awaken(c);
                if (c->enabled_ && go->activeInHierarchy_) Enable(c);
            } else {
                Disable(c);
                routines_.StopAllFor(c);
            }
        }
    }
    auto children = go->transform_->children_;
    for (Transform* t : children) {
        GameObject* child = t->GetGameObject();
        bool childNow = child->activeSelf_ && go->activeInHierarchy_;
        if (childNow != child->activeInHierarchy_) SetSubtreeActive(child, childNow);
    }
}

// ---------------------------------------------------------------- update lists

void World::Insert(EntryList& list, Component* c) {
    Entry e{c->executionOrder_, c->serial_, c};
    if (list.walking) {
        list.pending.push_back(e);
        return;
    }
    auto it = std::lower_bound(list.entries.begin(), list.entries.end(), e,
                               [](const Entry& a, const Entry& b) { return Before(a.order, a.serial, b.order, b.serial); });
    list.entries.insert(it, e);
}

void World::Remove(EntryList& list, Component* c) {
    for (auto& p : list.pending)
        if (p.c == c) p.c = nullptr;
    Entry e{c->executionOrder_, c->serial_, c};
    auto it = std::lower_bound(list.entries.begin(), list.entries.end(), e,
                               [](const Entry& a, const Entry& b) { return Before(a.order, a.serial, b.order, b.serial); });
    if (it != list.entries.end() && it->c == c) {
        it->c = nullptr;
        list.holes++;
    }
}

void World::Settle(EntryList& list) {
    if (list.holes) {
        list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(), [](const Entry& e) { return !e.c; }),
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
    // Components that become ready during a Start also start this frame, before any update.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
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
}

void World::RunUpdates() {
    updates_.walking = true;
    auto& v = updates_.entries;
    for (size_t i = 0; i < v.size(); ++i)
        if (Component* c = v[i].c) c->Update();
    updates_.walking = false;
    Settle(updates_);
}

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
    c->destroyed_ = true;
    Disable(c);
    routines_.StopAllFor(c);
    if (c->awoken_) c->OnDestroy();
    for (auto& q : startQueue_)
        if (q == c) q = nullptr;
    std::replace(deferred_.begin(), deferred_.end(), c, static_cast<Component*>(nullptr));
    deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), nullptr), deferred_.end());
    GameObject* go = c->gameObject_;
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        comps.erase(it);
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
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    for (GameObject* g : subtree)
        for (auto& c : g->components_) {
            for (auto& q : startQueue_)
                if (q == c.get()) q = nullptr;
            std::replace(deferred_.begin(), deferred_.end(), c.get(), static_cast<Component*>(nullptr));
        }
    deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), nullptr), deferred_.end());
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
        objects_.erase(g->GetInstanceID());
    }
}

// ---------------------------------------------------------------- the frame

void World::Step() {
    clock_.Advance();                                        // 1
    Log::SetClock(clock_.FrameCount(), clock_.UnscaledTime());
    routines_.SetTime(clock_.GameTime(), clock_.RealtimeSinceStartup());
    onDeliverCompletions.Raise();                            // 2
    onApplyInput.Raise();                                    // 3
    while (clock_.TakeFixedStep()) onFixedStep.Raise();      // 4
    RunStarts();                                             // 5
    RunUpdates();
    routines_.ResumeDue(clock_.GameTime(), clock_.RealtimeSinceStartup());  // 6
    onEvaluateSequencer.Raise();                             // 7
    onEvaluateAnimation.Raise();                             //   then the animators
    RunLateUpdates();                                        // 8
    routines_.ResumeEndOfFrame();                            // 9
    FlushDestroyed();                                        // 10
    onFrameEnd.Raise();
    auto unloads = std::move(pendingUnloads_);
    pendingUnloads_.clear();
    for (auto& u : unloads) {
        for (const auto& s : scenes_)
            if (s->handle_ == u.handle) {
                UnloadSceneNow(s.get());
                break;
            }
        if (u.onDone) u.onDone();
    }
}

}  // namespace Engine
