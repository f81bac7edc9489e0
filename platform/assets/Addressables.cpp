/*
 * Runs asynchronous loads, activations and unloads as operations whose outcome is delivered once
 * per frame by Impl::Deliver. A load becomes a job for the latency model: its work part touches
 * only data captured for it, and its finish part runs on the main thread and completes the
 * operation. Scenes go on from there into a list of builds, advanced oldest first within a frame
 * budget, while a shared SceneSlot carries each scene's state between load, activation and unload.
 * Successful loads are counted per key until their handle is released. The static Addressables
 * functions at the end forward to the newest living system.
 */
#include "platform/assets/Addressables.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace Engine {

const char* ToString(AsyncOperationStatus status) {
    switch (status) {
        case AsyncOperationStatus::None:
            return "None";
        case AsyncOperationStatus::Succeeded:
            return "Succeeded";
        case AsyncOperationStatus::Failed:
            return "Failed";
    }
    // Reached only for a value that none of the cases covers.
    return "Unknown";
}

namespace {

// Living systems, oldest first. Being local to the function, the list is made on first use, so it
// does not depend on the initialisation order of other statics.
std::vector<AddressableSystem*>& Systems() {
    static std::vector<AddressableSystem*> all;
    return all;
}

// The first error of a file that could not be read, as the reason of a failed load.
std::string ReasonOf(const ContentDiagnostics& diagnostics, const std::string& fallback) {
    // Diagnostics of lower severity are skipped, so a warning listed before the error is not given
    // as the reason.
    for (const Diagnostic& d : diagnostics.All())
        if (d.severity == DiagnosticSeverity::Error) return d.ToString();
    return fallback;
}

}  // namespace

// Shared ownership lets scene slots and the world's unload callbacks refer to this object and find
// out through lock() whether it still exists.
struct AddressableSystem::Impl final : detail::ISceneActivator, std::enable_shared_from_this<AddressableSystem::Impl> {
    World* world = nullptr;
    AssetDatabase* database = nullptr;
    ContentRoot root;
    std::unique_ptr<ILoadLatencyModel> model;
    // Work to run at the start of the next Deliver. It is also handed to each operation that
    // NewOperation makes.
    std::shared_ptr<detail::CallbackQueue> queue = std::make_shared<detail::CallbackQueue>();
    std::vector<std::function<void()>> running;  // this frame's share of the queue (buffer reused)
    std::vector<std::shared_ptr<LoadJob>> due;   // buffer reused
    // Key to number of successful loads not yet released. An entry is erased when its count
    // reaches 0, so a missing key means 0.
    std::unordered_map<std::string, int> references;
    uint64_t frame = 0;
    uint64_t nextOrder = 1;
    uint64_t nextId = 1;
    // Kept by hand: whoever queues such an item adds one, and the item takes it off again as it
    // starts to run.
    size_t waitingOnMainThread = 0;  // activations and unloads queued for a later frame
    EventToken token = 0;

    // A scene being built and woken; done runs for each operation waiting on it (a load, or
    // activations), in order, once it is woken.
    struct Building {
        std::shared_ptr<detail::SceneSlot> slot;
        std::unique_ptr<SceneBuild> build;
        // The reason is empty when built is true.
        std::vector<std::function<void(bool built, const std::string& why)>> done;
    };
    std::vector<Building> building;  // in the order their builds began

    // A scene's file work begun ahead of its load; whoever comes first (the worker reading ahead
    // or the load that needs it) does it, the other waits for it.
    struct ReadAhead {
        // Copies of the root and the key, so that Run needs nothing from Impl while it is on a
        // worker.
        ContentRoot root;
        std::string key;
        // Besides choosing who parses, call_once makes the other caller wait until data is
        // written, so data may be read after Run returns without a further lock.
        std::once_flag once;
        std::shared_ptr<const SceneData> data;
        void Run() {
            std::call_once(once, [this] { data = SceneLoader::Parse(root, key); });
        }
    };
    // With 2 kept, hints for scenes A, B and C in turn leave B and C; a load of A then parses its
    // file itself.
    static constexpr size_t READ_AHEADS_KEPT = 2;
    std::vector<std::shared_ptr<ReadAhead>> readAheads;  // oldest first
    LoadBudget budget;
    // Refilled by Deliver and shared by all builds of the frame, including those that start later
    // in the same frame.
    BuildBudget left;  // what this frame still allows

    // Makes a pending operation. Ids start at 1 and are unique within this system only.
    template <class T>
    std::shared_ptr<detail::Operation<T>> NewOperation(std::string key) {
        auto op = std::make_shared<detail::Operation<T>>();
        op->id = nextId++;
        op->key = std::move(key);
        op->queue = queue;
        return op;
    }

    // The rising order number lets loads of equal priority be told apart by when they started.
    std::shared_ptr<LoadJob> NewJob(int priority) {
        auto job = std::make_shared<LoadJob>();
        job->order = nextOrder++;
        job->priority = priority;
        job->startFrame = frame;
        return job;
    }

    // Runs fn at the start of the next frame.
    void NextFrame(std::function<void()> fn) {
        // The wrapper lowers the count before it calls fn, so an item that is already running is
        // no longer counted by PendingCount. It holds a plain this, which is why the destructor
        // empties the queue.
        ++waitingOnMainThread;
        queue->items.push_back([this, fn = std::move(fn)] {
            --waitingOnMainThread;
            fn();
        });
    }

    // Completes with an empty value of T; for a scene that is an instance without a slot. The log
    // line comes first because why is moved away by the completion.
    template <class T>
    void Fail(const std::shared_ptr<detail::Operation<T>>& op, const char* what, std::string why) {
        Log::Error("Addressables: the {0} of '{1}' failed: {2}", what, op->key, why);
        op->Complete(AsyncOperationStatus::Failed, T{}, std::move(why));
    }

    // A load whose handle was released while it was pending takes no reference, since no later
    // release would give it back. The counted flag tells ReleaseOperation that there is one to
    // drop. Activations and unloads pass false: only loads hold references.
    template <class T>
    void Succeed(const std::shared_ptr<detail::Operation<T>>& op, T value, bool holdsReference) {
        if (holdsReference && !op->released) {
            ++references[op->key];
            op->counted = true;
        }
        op->Complete(AsyncOperationStatus::Succeeded, std::move(value), "");
    }

    // Zero or less means no limit: 400 stays 400, 0 becomes INT_MAX.
    static int Steps(int perFrame) { return perFrame > 0 ? perFrame : INT_MAX; }

    // One frame's delivery. The budget is refilled before anything can start a build, then come
    // the queued items, the builds already under way, and last the loads that fall due now.
    void Deliver() {
        ++frame;
        left.buildSteps = Steps(budget.buildSteps);
        left.wakeSteps = Steps(budget.wakeComponents);
        // The swap leaves the queue with an empty buffer, so whatever the running items add waits
        // for the next Deliver. Running the queue in place would let new items run in the same
        // frame and could invalidate the loop.
        running.swap(queue->items);
        for (auto& fn : running) fn();
        running.clear();
        // Before the due loads, so that builds from earlier frames get the budget first.
        ContinueBuilds();
        model->TakeDue(frame, due);
        // A finish may start further loads; they go to the model, not into this list.
        for (size_t i = 0; i < due.size(); ++i) {
            // Moved out of the list so that the job and what its closures hold are let go of at
            // the end of each turn.
            std::shared_ptr<LoadJob> job = std::move(due[i]);
            if (job->finish) job->finish();
        }
        due.clear();
    }

    // ---- assets

    AssetLoadHandle LoadAsset(std::string_view requested) {
        // A key that cannot be resolved still becomes a job, only without file work, so its
        // failure arrives through the model like any other completion.
        std::string error;
        std::string key = ResolveAssetKey(requested, error);
        auto op = NewOperation<Ref<Asset>>(key);
        // Below the default scene priority of 100: a scene load due in the same frame is finished
        // before this one unless it was given a lower priority.
        auto job = NewJob(0);
        if (!error.empty()) {
            job->finish = [this, op, error] { Fail(op, "load", error); };
        } else {
            // A shared cell that work fills and finish reads. Work must have run before finish,
            // which dereferences what is stored there.
            auto file = std::make_shared<std::shared_ptr<const AssetFile>>();
            job->work = [root = root, key, file] { *file = AssetDatabase::Parse(root, key); };
            job->finish = [this, op, file] { FinishAsset(op, **file); };
        }
        model->Submit(std::move(job));
        return AssetLoadHandle(op);
    }

    // A slash marks a full key, as in "assets/Streamed/Lantern"; without one, as in "Lantern", the
    // text is looked up as a name. When the lookup finds nothing the requested text is returned as
    // the key, so that the log line can show what was asked for.
    std::string ResolveAssetKey(std::string_view requested, std::string& error) const {
        if (requested.empty()) {
            error = "the key is empty";
            return {};
        }
        if (requested.find('/') == std::string_view::npos) {
            if (auto key = database->FindKey(requested, &error)) return *key;
            return std::string(requested);
        }
        return ContentRoot::KeyOf(requested);
    }

    // The main-thread half of an asset load: the parsed file becomes an asset in the database
    // here, not on the worker.
    void FinishAsset(const std::shared_ptr<detail::Operation<Ref<Asset>>>& op, const AssetFile& file) {
        if (!file.readable) {
            Fail(op, "load", ReasonOf(file.diagnostics, "the file could not be read"));
            return;
        }
        Asset* asset = database->Adopt(file);
        if (!asset) {
            Fail(op, "load", "the asset could not be made (see the messages about " + file.file + ")");
            return;
        }
        Succeed(op, Ref<Asset>(asset), true);
    }

    // ---- scenes

    SceneLoadHandle LoadScene(std::string_view requested, LoadSceneMode mode, bool activateOnLoad, int priority) {
        std::string error;
        std::string key;
        if (requested.empty()) {
            error = "the key is empty";
        } else if (requested.find('/') == std::string_view::npos) {
            if (auto k = database->FindSceneKey(requested, &error)) key = *k;
            else key = std::string(requested);
        } else {
            key = ContentRoot::KeyOf(requested);
        }
        auto op = NewOperation<SceneInstance>(key);
        // The slot outlives the load: it is shared by the SceneInstance given as the result, by
        // the build and by a later unload, which all read and set its flags.
        auto slot = std::make_shared<detail::SceneSlot>();
        slot->key = key;
        slot->mode = mode;
        // Lets SceneInstance::ActivateAsync reach this system through the slot alone.
        slot->system = std::static_pointer_cast<detail::ISceneActivator>(shared_from_this());
        auto job = NewJob(priority);
        if (!error.empty()) {
            job->finish = [this, op, error] { Fail(op, "load", error); };
        } else {
            auto data = std::make_shared<std::shared_ptr<const SceneData>>();
            // Taking the entry out of the list gives this load sole use of it, so its data can be
            // moved away. A second load of the same key finds no entry and parses the file again.
            if (std::shared_ptr<ReadAhead> ahead = TakeReadAhead(key))
                job->work = [ahead, data] {
                    // Parses here if no worker has begun, waits if one is busy with it, and
                    // returns at once if it is done.
                    ahead->Run();
                    *data = std::move(ahead->data);
                };
            else job->work = [root = root, key, data] { *data = SceneLoader::Parse(root, key); };
            // The parsed scene is handed on, not kept: it is let go of on a worker (see Retire).
            job->finish = [this, op, slot, data, activateOnLoad] {
                FinishScene(op, slot, std::move(*data), activateOnLoad);
            };
        }
        model->Submit(std::move(job));
        return SceneLoadHandle(op);
    }

    void StartReadAhead(std::string_view requested) {
        if (requested.empty()) return;
        std::string key;
        if (requested.find('/') == std::string_view::npos) {
            std::string error;
            auto k = database->FindSceneKey(requested, &error);
            if (!k) return;  // the load will say why
            key = *k;
        } else {
            key = ContentRoot::KeyOf(requested);
        }
        // A repeated hint for a scene still in the list changes nothing, not even its place in the
        // order.
        for (const auto& r : readAheads)
            if (r->key == key) return;
        if (readAheads.size() >= READ_AHEADS_KEPT) {
            // Not loaded after all (a jump, say): what it read is let go of on a worker.
            model->Retire(std::move(readAheads.front()));
            readAheads.erase(readAheads.begin());
        }
        // Owned by both the list and the worker's closure, so the entry may be dropped or taken
        // while its parse is queued or running.
        auto ahead = std::make_shared<ReadAhead>();
        ahead->root = root;
        ahead->key = std::move(key);
        readAheads.push_back(ahead);
        model->ReadAhead([ahead] { ahead->Run(); });
    }

    std::shared_ptr<ReadAhead> TakeReadAhead(const std::string& key) {
        for (auto it = readAheads.begin(); it != readAheads.end(); ++it)
            if ((*it)->key == key) {
                std::shared_ptr<ReadAhead> found = std::move(*it);
                readAheads.erase(it);
                return found;
            }
        return nullptr;
    }

    // The main-thread half of a scene load. It either completes at once with a parsed but unbuilt
    // scene, or hands the completion to the build, which may end in a later frame.
    void FinishScene(const std::shared_ptr<detail::Operation<SceneInstance>>& op,
                     const std::shared_ptr<detail::SceneSlot>& slot, std::shared_ptr<const SceneData> data,
                     bool activateOnLoad) {
        if (!data || !data->readable) {
            Fail(op, "load",
                 data ? ReasonOf(data->diagnostics, "the scene file could not be read") : "nothing was read");
            return;
        }
        slot->data = std::move(data);
        // The load succeeds and takes its reference here. The slot keeps the parsed data, which
        // Activate needs to start the build.
        if (!activateOnLoad) {
            Succeed(op, SceneInstance(slot), true);
            return;
        }
        StartBuild(slot, [this, op, slot](bool built, const std::string& why) {
            if (built) Succeed(op, SceneInstance(slot), true);
            else Fail(op, "load", why);
        });
    }

    // The build of a loaded scene begins now and goes on within this frame's budget and the next ones'.
    void StartBuild(const std::shared_ptr<detail::SceneSlot>& slot,
                    std::function<void(bool built, const std::string& why)> done) {
        // Happens before the new build exists. For a scene loaded without activation this is when
        // it is activated, not when its load completes.
        if (slot->mode == LoadSceneMode::Single)
            for (Scene* other : world->LoadedScenes()) world->UnloadSceneNow(other);
        // While this is set, a further activation joins the build instead of starting a second
        // one.
        slot->building = true;
        Building b;
        b.slot = slot;
        b.build = std::make_unique<SceneBuild>(*world, slot->data, database);
        b.done.push_back(std::move(done));
        // Builds are advanced at once, so a small scene can complete in this frame if older builds
        // leave enough budget.
        building.push_back(std::move(b));
        ContinueBuilds();
    }

    // Oldest first, each until the frame's budget runs out; completions in the order builds end.
    void ContinueBuilds() {
        // Only the front build is stepped, and an unfinished one ends the loop. With 400 build
        // steps a frame, a scene needing 1,000 takes 400, 400 and 200, and in the third frame the
        // next build can use the remaining 200.
        while (!building.empty()) {
            if (!building.front().build->Step(left)) return;
            // Taken out of the list before any completion runs: a completion may reach StartBuild,
            // which adds to the list and calls this method again.
            Building b = std::move(building.front());
            building.erase(building.begin());
            detail::SceneSlot& slot = *b.slot;
            slot.building = false;
            // A large parsed scene takes milliseconds to free: the workers do that.
            model->Retire(std::move(slot.data));
            // The build was given its own share of the parsed data, so that share has to be handed
            // over as well for the memory to be freed on a worker.
            model->Retire(b.build->TakeData());
            Scene* scene = b.build->GetScene();
            std::string why;
            if (!scene) {
                why = "the scene could not be built";
            } else if (slot.unloading) {
                // Unloaded while it was being activated: it goes as soon as it is made.
                world->RequestUnload(scene);
                why = "the scene was unloaded while it was being activated";
                scene = nullptr;
            } else {
                // Set before the completions run, so the SceneInstance they pass on already gives
                // the scene and reports it as activated.
                slot.scene = SceneHandle(scene);
                slot.activated = true;
            }
            for (auto& fn : b.done) fn(scene != nullptr, why);
        }
    }

    // The slot's state is looked at when the queued item runs in the next frame, not at the call,
    // so what happens to the scene in between is taken into account.
    SceneLoadHandle Activate(const std::shared_ptr<detail::SceneSlot>& slot) override {
        auto op = NewOperation<SceneInstance>(slot->key);
        NextFrame([this, op, slot] {
            auto done = [this, op, slot](bool built, const std::string& why) {
                if (built) Succeed(op, SceneInstance(slot), false);
                else Fail(op, "activation", why);
            };
            // Activating an activated scene succeeds without building anything.
            if (slot->activated) {
                Succeed(op, SceneInstance(slot), false);
            } else if (slot->building) {
                // One build then serves several activations, each completing its own operation
                // when the build ends.
                for (Building& b : building)
                    if (b.slot == slot) b.done.push_back(done);
            } else if (slot->data && !slot->unloading) {
                StartBuild(slot, done);
            } else {
                // Reached, for example, after a completed unload, which has cleared activated and
                // given the parsed data away.
                Fail(op, "activation", "the scene is not loaded");
            }
        });
        return SceneLoadHandle(op);
    }

    // The checks go from validity to completion to status because the later ones read the load's
    // result. Each refusal is delivered as a failed operation in the next frame, like a real
    // outcome.
    SceneLoadHandle UnloadScene(const SceneLoadHandle& load, bool autoRelease) {
        auto op = NewOperation<SceneInstance>(load.DebugName());
        auto refuse = [&](std::string why) {
            NextFrame([this, op, why = std::move(why)] { Fail(op, "unload", why); });
            return SceneLoadHandle(op);
        };
        if (!load.IsValid()) return refuse("the scene's load handle is not valid (released, or never made)");
        if (!load.IsDone()) return refuse("its load has not completed");
        if (load.Status() != AsyncOperationStatus::Succeeded) {
            // A failed load has no scene to unload, but its handle is still released as the caller
            // asked.
            if (autoRelease) ReleaseOperation(load.GetOperation());
            return refuse("its load failed");
        }
        std::shared_ptr<detail::SceneSlot> slot = load.Result().Slot();
        if (slot->unloading) return refuse("it is already being unloaded");
        // Set at once, not on completion: a second unload is refused from here on, and a build
        // still under way finds the flag when it ends and has its scene unloaded.
        slot->unloading = true;
        auto finish = [this, op, slot, load, autoRelease] {
            slot->activated = false;
            slot->scene = SceneHandle();
            // A build still under way is not disturbed by this, since it holds its own share of
            // the data.
            model->Retire(std::move(slot->data));
            // Checked again because the caller may have released the load's handle in the
            // meantime; releasing it twice would log an error.
            if (autoRelease && load.IsValid()) ReleaseOperation(load.GetOperation());
            Succeed(op, SceneInstance(slot), false);
        };
        if (Scene* scene = slot->scene.Get()) {
            // Counted by hand because NextFrame is not used: the operation is pending from now,
            // through the world's unloading, until the queued item runs.
            ++waitingOnMainThread;
            // The world outlives the system and may still hold this callback after the system has
            // gone; it then does nothing.
            std::weak_ptr<Impl> weak = shared_from_this();
            // The world unloads at the end of this frame; the completion waits for the next one.
            world->RequestUnload(scene, [weak, finish] {
                if (auto self = weak.lock()) {
                    self->queue->items.push_back([self, finish] {
                        --self->waitingOnMainThread;
                        finish();
                    });
                }
            });
        } else {
            // No live scene: it was never activated or is still being built, so there are no
            // objects whose removal must be waited for.
            NextFrame(finish);
        }
        return SceneLoadHandle(op);
    }

    // ---- references

    void ReleaseOperation(const std::shared_ptr<detail::OperationCore>& op) {
        // Releasing a pending load only marks it, and Succeed then takes no reference. For a key
        // loaded twice the count goes 2, 1, and at the second release the entry is erased.
        if (!op || op->released) {
            Log::Error("Addressables: cannot release '{0}': the handle is not valid (already released, or never made)",
                       op ? op->key : std::string());
            return;
        }
        op->released = true;
        if (op->counted) {
            op->counted = false;
            auto it = references.find(op->key);
            if (it != references.end() && --it->second <= 0) references.erase(it);
        }
    }
};

// ---------------------------------------------------------------- system

AddressableSystem::AddressableSystem(World& world, AssetDatabase& database, AddressablesOptions options)
    : AddressableSystem(world, database,
                        options.latency == LoadLatency::Real
                            ? MakeWorkerPoolLatency(options.workerThreads)
                            : MakeDeterministicLatency(options.latencyFrames, options.workerThreads)) {
    // The constructor delegated to has already applied the default budget, so both the budget and
    // the world's unload limit are set again from the options.
    impl_->budget = options.budget;
    world.SetUnloadStepsPerFrame(options.budget.unloadSteps);
}

AddressableSystem::AddressableSystem(World& world, AssetDatabase& database, std::unique_ptr<ILoadLatencyModel> model)
    : impl_(std::make_shared<Impl>()) {
    impl_->world = &world;
    impl_->database = &database;
    impl_->root = database.Root();
    // A null model is accepted and replaced by the deterministic one with a latency of one frame.
    impl_->model = model ? std::move(model) : MakeDeterministicLatency(1);
    world.SetUnloadStepsPerFrame(impl_->budget.unloadSteps);
    // Captures a plain pointer: a shared one held by the world would keep Impl alive after the
    // system. The destructor must therefore unsubscribe.
    impl_->token = world.onDeliverCompletions.Subscribe([impl = impl_.get()] { impl->Deliver(); });
    Systems().push_back(this);
}

// Unsubscribing comes first so that the world cannot start another delivery on a system that is
// being taken apart.
AddressableSystem::~AddressableSystem() {
    impl_->world->onDeliverCompletions.Unsubscribe(impl_->token);
    // Worker threads stop before anything they might touch goes.
    impl_->model.reset();
    // Operations still queued never complete. Clearing also breaks a cycle: a queued unload
    // completion holds Impl, which holds the queue.
    impl_->queue->items.clear();
    impl_->building.clear();
    auto& all = Systems();
    // Systems may be destroyed in any order; if this was the current one, the newest of those left
    // takes its place.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AddressableSystem* AddressableSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

AssetLoadHandle AddressableSystem::LoadAssetAsync(std::string_view key) { return impl_->LoadAsset(key); }

SceneLoadHandle AddressableSystem::LoadSceneAsync(std::string_view key, LoadSceneMode mode, bool activateOnLoad,
                                                  int priority) {
    return impl_->LoadScene(key, mode, activateOnLoad, priority);
}

SceneLoadHandle AddressableSystem::UnloadSceneAsync(const SceneLoadHandle& loadHandle, bool autoReleaseHandle) {
    return impl_->UnloadScene(loadHandle, autoReleaseHandle);
}

void AddressableSystem::Release(const AssetLoadHandle& handle) { impl_->ReleaseOperation(handle.GetOperation()); }
void AddressableSystem::Release(const SceneLoadHandle& handle) { impl_->ReleaseOperation(handle.GetOperation()); }

void AddressableSystem::ReadAheadScene(std::string_view key) { impl_->StartReadAhead(key); }

// A call made by hand counts as a frame of its own: it advances the frame index and refills the
// build budget.
void AddressableSystem::DeliverCompletions() { impl_->Deliver(); }
void AddressableSystem::WaitForWorkers() { impl_->model->WaitIdle(); }

// Adds three separate groups: loads with the model, items queued for a later frame, and operations
// waiting on builds. Two activations of one waiting scene count as 2 in the queue, then as 2
// through done, while BuildingCount gives 1 for the build they share.
size_t AddressableSystem::PendingCount() const {
    size_t building = 0;
    for (const auto& b : impl_->building) building += b.done.size();
    return impl_->model->InFlight() + impl_->waitingOnMainThread + building;
}

size_t AddressableSystem::BuildingCount() const { return impl_->building.size(); }

// The key is brought into the form KeyOf gives before the lookup, as load keys with a slash are.
int AddressableSystem::ReferenceCount(std::string_view key) const {
    auto it = impl_->references.find(ContentRoot::KeyOf(key));
    return it == impl_->references.end() ? 0 : it->second;
}

uint64_t AddressableSystem::FrameIndex() const { return impl_->frame; }
const char* AddressableSystem::LatencyModelName() const { return impl_->model->Name(); }

// ---------------------------------------------------------------- scene instances

SceneHandle SceneInstance::Scene() const { return slot_ ? slot_->scene : SceneHandle(); }
bool SceneInstance::IsActivated() const { return slot_ && slot_->activated; }

// The static empty string gives an instance without a slot something to return by reference.
const std::string& SceneInstance::Key() const {
    static const std::string NONE;
    return slot_ ? slot_->key : NONE;
}

// An instance can outlive its system, so the slot's link has to be locked first. Both refusals
// return a handle that is not valid, and no operation is made.
AsyncOperationHandle<SceneInstance> SceneInstance::ActivateAsync() const {
    if (!slot_) {
        Log::Error("Addressables: cannot activate a scene that was not loaded");
        return {};
    }
    auto system = slot_->system.lock();
    if (!system) {
        Log::Error("Addressables: cannot activate '{0}': its addressable system is gone", slot_->key);
        return {};
    }
    return system->Activate(slot_);
}

// ---------------------------------------------------------------- static forms

namespace {
// The system to forward to, or null after logging; what and key serve only the message.
AddressableSystem* Require(std::string_view what, std::string_view key) {
    AddressableSystem* system = AddressableSystem::Current();
    if (!system)
        Log::Error("Addressables: no addressable system is running; the {0} of '{1}' is refused", std::string(what),
                   std::string(key));
    return system;
}
}  // namespace

AssetLoadHandle Addressables::LoadAssetAsync(std::string_view key) {
    AddressableSystem* s = Require("load", key);
    return s ? s->LoadAssetAsync(key) : AssetLoadHandle();
}

SceneLoadHandle Addressables::LoadSceneAsync(std::string_view key, LoadSceneMode mode, bool activateOnLoad,
                                             int priority) {
    AddressableSystem* s = Require("load", key);
    return s ? s->LoadSceneAsync(key, mode, activateOnLoad, priority) : SceneLoadHandle();
}

SceneLoadHandle Addressables::UnloadSceneAsync(const SceneLoadHandle& loadHandle, bool autoReleaseHandle) {
    AddressableSystem* s = Require("unload", loadHandle.DebugName());
    return s ? s->UnloadSceneAsync(loadHandle, autoReleaseHandle) : SceneLoadHandle();
}

void Addressables::Release(const AssetLoadHandle& handle) {
    if (AddressableSystem* s = Require("release", handle.DebugName())) s->Release(handle);
}

void Addressables::Release(const SceneLoadHandle& handle) {
    if (AddressableSystem* s = Require("release", handle.DebugName())) s->Release(handle);
}

// Asks Current directly rather than Require, so that a hint without a system leaves no error in
// the log.
void Addressables::ReadAheadScene(std::string_view key) {
    if (AddressableSystem* s = AddressableSystem::Current()) s->ReadAheadScene(key);
}

}  // namespace Engine
