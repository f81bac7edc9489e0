// The addressable system on its own: asset and scene loads by key, their timing under both latency
// models, failures, references and release, activation, priority and unloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Addressables.h"
#include "platform/assets/SceneHandle.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Texture.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using AssetsTest::TempFolder;

namespace AddressablesTest {

// Records its lifecycle and every update into a shared trace, with the frame it happened in.
std::vector<std::string>& Trace() {
    // One list for the whole process, so entries would carry over from test to test; the fixture
    // clears it in SetUp, Open and TearDown.
    static std::vector<std::string> trace;
    return trace;
}

class TraceProbe : public Component {
public:
    void Awake() override { Note("Awake"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Builds entries such as "ForestRoot.Awake@2". The name and the frame are read through the
    // owning object and its world, so both must still be reachable when OnDestroy runs.
    void Note(const char* what) const {
        Trace().push_back(GetGameObject()->GetName() + "." + what + "@" +
                          std::to_string(GetGameObject()->GetWorld()->GetClock().FrameCount()));
    }
};

}  // namespace AddressablesTest

// Content files name the component "TraceProbe", without its namespace; the Forest scene and the
// Ball template depend on this.
VELMORA_COMPONENT(AddressablesTest::TraceProbe);

namespace {

using AddressablesTest::Trace;

// Writes the content the tests load. Broken stops in the middle of its JSON on purpose. In Forest
// only ForestRoot carries a probe, so Trees leaves nothing in the trace, and Lake wakes and
// updates without a sign.
void WriteEpisode(const TempFolder& folder) {
    folder.Write("assets/Streamed/Lantern.asset.json", R"({"type": "Texture", "width": 64, "height": 32})");
    folder.Write("assets/Streamed/Broken.asset.json", R"({"type": "Texture", "width": )");
    folder.Write("templates/Ball.template.json", R"({"components": [{"type": "TraceProbe"}]})");
    folder.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Boot"}]})");
    folder.Write("scenes/Forest.scene.json",
                 R"({"objects": [{"name": "ForestRoot", "components": [{"type": "TraceProbe"}]}, {"name": "Trees"}]})");
    folder.Write("scenes/Lake.scene.json", R"({"objects": [{"name": "LakeRoot"}]})");
}

// Holds one world with a log sink, a content folder, the database over that folder and the system
// under test. Nothing is loaded until a test calls Open, which lets a test choose the latency
// options or run with no system at all.
struct Addressables : ::testing::Test {
    CaptureSink log;
    TempFolder folder;
    World world;
    std::unique_ptr<AssetDatabase> database;
    std::unique_ptr<AddressableSystem> system;
    Scene* boot = nullptr;

    // The files are written before the database is made over the folder, and the system comes last
    // because it takes both the world and the database by reference. A repeated call adds another
    // Boot scene and another Ticker to the same world.
    void Open(AddressablesOptions options = {}) {
        WriteEpisode(folder);
        database = std::make_unique<AssetDatabase>(folder.Path());
        boot = world.CreateScene("Boot", "scenes/Boot");
        // Something that runs every frame, so the trace shows where completions fall in a frame.
        world.CreateGameObject("Ticker", boot)->AddComponent<AddressablesTest::TraceProbe>();
        system = std::make_unique<AddressableSystem>(world, *database, options);
        // Drops whatever making the Ticker has recorded, so that traces compared in full begin
        // with the first frame stepped after Open.
        Trace().clear();
    }
    void SetUp() override { Trace().clear(); }
    void TearDown() override {
        // The system refers to the world and the database, so it goes while both still exist.
        system.reset();
        Trace().clear();
    }
    int64_t Frame() const { return world.GetClock().FrameCount(); }
    // Gives the names in the order SceneHandle::Loaded lists them; tests compare the whole list,
    // so order counts as well as presence.
    std::vector<std::string> SceneNames() const {
        std::vector<std::string> out;
        for (const SceneHandle& s : SceneHandle::Loaded(world)) out.push_back(s.Name());
        return out;
    }
};

TEST_F(Addressables, AssetLoadCompletesAtTheStartOfTheFrameTheLatencyModelSays) {
    for (int latency : {1, 2, 5}) {
        SCOPED_TRACE(latency);
        // The world is shared by the three rounds, so the frame count keeps growing. Stepping
        // first makes even the first round start at a frame other than 0, and the expected frame
        // is therefore counted from the request: with latency 2 the load starts at frame 3 and is
        // done at 5.
        world.Step();
        Open({LoadLatency::Deterministic, latency, 1});
        const int64_t started = Frame();
        std::vector<std::string> seen;
        AssetLoadHandle handle = system->LoadAssetAsync("assets/Streamed/Lantern");
        // The handle passed to the callback must equal the one the caller holds. The lambda
        // captures locals by reference, which works because the load completes within this round
        // of the loop.
        handle.Completed([&](const AssetLoadHandle& h) {
            seen.push_back("done@" + std::to_string(Frame()));
            Trace().push_back("completion@" + std::to_string(Frame()));
            EXPECT_EQ(h, handle);
        });
        EXPECT_FALSE(handle.IsDone()) << "never inside the call";
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);
        EXPECT_EQ(system->PendingCount(), 1u);
        // Runs latency - 1 steps, none when latency is 1, to reach the last frame on which the
        // load must still be pending. The next Step is the one that completes it.
        for (int i = 1; i < latency; ++i) world.Step();
        EXPECT_FALSE(handle.IsDone());
        world.Step();
        ASSERT_TRUE(handle.IsDone());
        EXPECT_EQ(seen, std::vector<std::string>{"done@" + std::to_string(started + latency)});
        // The completion comes before the frame's updates.
        const std::string completion = "completion@" + std::to_string(started + latency);
        const std::string update = "Ticker.Update@" + std::to_string(started + latency);
        auto at = std::find(Trace().begin(), Trace().end(), completion);
        ASSERT_NE(at, Trace().end());
        // The search for the update starts at the completion's own entry, so finding it proves the
        // order and not just that both happened in that frame.
        EXPECT_NE(std::find(at, Trace().end(), update), Trace().end());
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
        auto* texture = dynamic_cast<Texture*>(handle.Result().Get());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, 64);
        EXPECT_EQ(texture, database->Load<Texture>("assets/Streamed/Lantern")) << "the database's one asset";
        EXPECT_EQ(system->PendingCount(), 0u);
        // The system goes before the database it was built on. The next round then starts with a
        // fresh cache, so its load cannot be answered by an asset kept from this one.
        system.reset();
        database.reset();
    }
}

TEST_F(Addressables, ReferencesCountSuccessfulLoadsUntilReleased) {
    Open({LoadLatency::Deterministic, 1, 1});
    AssetLoadHandle first = system->LoadAssetAsync("assets/Streamed/Lantern");
    // Loading by name counts towards the same key as loading by path, which is why the count below
    // is 2 and not 1 for each spelling.
    AssetLoadHandle second = system->LoadAssetAsync("Lantern");  // by its name
    world.Step();
    ASSERT_TRUE(first.IsDone() && second.IsDone());
    EXPECT_EQ(first.Result().Get(), second.Result().Get());
    EXPECT_EQ(system->ReferenceCount("assets/Streamed/Lantern"), 2);

    system->Release(first);
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(first.Result().Get(), nullptr) << "a released handle gives nothing";
    EXPECT_EQ(system->ReferenceCount("assets/Streamed/Lantern"), 1);
    // The first release made this handle invalid, so the call is refused with a log line. Were it
    // counted again, the asset would drop to 0 while second still uses it.
    system->Release(first);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Addressables: cannot release 'assets/Streamed/Lantern': the handle is not valid"));
    EXPECT_EQ(system->ReferenceCount("assets/Streamed/Lantern"), 1) << "a second release changes nothing";
    system->Release(AssetLoadHandle());
    // One error from the repeated release and one from the default handle; the valid releases log
    // nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    system->Release(second);
    EXPECT_EQ(system->ReferenceCount("assets/Streamed/Lantern"), 0);
}

// Covers failures found at different stages: an empty key, a name or key with no content, a
// refused path, the wrong kind of content, and a file that exists but does not parse. They share
// one outcome, so a caller needs a single way to handle them.
TEST_F(Addressables, LoadsThatCannotSucceedCompleteLaterWithAFailedStatusAndOneLogLine) {
    Open({LoadLatency::Deterministic, 1, 1});
    struct Case {
        std::string key;
        std::string reason;  // part of the log line and of OperationError
    };
    const std::vector<Case> cases = {
        {"assets/Missing", "no content has the key 'assets/Missing'"},
        {"Missing", "no asset, template or record has the name 'Missing'"},
        {"", "the key is empty"},
        {"assets/Streamed/Broken", "malformed JSON"},
        {"scenes/Forest", "this is a scene, not an asset"},
        {"../outside", "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared per case, so the count of one error below belongs to this key alone.
        log.Clear();
        int calls = 0;
        AssetLoadHandle handle = system->LoadAssetAsync(c.key);
        handle.Completed([&](const AssetLoadHandle& h) {
            ++calls;
            EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
        });
        // Even a key that could be refused at once, such as the empty one, stays pending until the
        // next frame. Callers can therefore add their callback after the call without missing the
        // failure.
        EXPECT_FALSE(handle.IsDone());
        EXPECT_TRUE(log.Records().empty()) << "nothing is reported inside the call";
        world.Step();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
        EXPECT_EQ(handle.Result().Get(), nullptr);
        EXPECT_NE(handle.OperationError().find(c.reason), std::string::npos) << handle.OperationError();
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        const std::string line = log.Messages(LogLevel::Error)[0];
        // rfind with position 0 can match only at the very start, so this is a "begins with" test.
        EXPECT_EQ(line.rfind("Addressables: the load of '", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        // A failed load adds no reference, so there is nothing to balance with a Release.
        EXPECT_EQ(system->ReferenceCount(c.key), 0);
    }
}

TEST_F(Addressables, CallbacksAddedLateWaitForTheNextFrameAndReleasedLoadsStaySilent) {
    Open({LoadLatency::Deterministic, 1, 1});
    AssetLoadHandle handle = system->LoadAssetAsync("assets/Streamed/Lantern");
    world.Step();
    ASSERT_TRUE(handle.IsDone());
    int late = 0;
    // The handle is already done here. The callback is queued for the next Step, so code that adds
    // one sees the same order of events whether or not the load had finished.
    handle.Completed([&](const AssetLoadHandle&) { ++late; });
    EXPECT_EQ(late, 0) << "not inside Completed";
    world.Step();
    EXPECT_EQ(late, 1);
    world.Step();
    EXPECT_EQ(late, 1) << "once";

    int calls = 0;
    AssetLoadHandle dropped = system->LoadAssetAsync("templates/Ball");
    dropped.Completed([&](const AssetLoadHandle&) { ++calls; });
    // Releasing before completion drops the callback and the reference the load would have taken,
    // but does not cancel the load: it completes on the first Step. The second Step shows that the
    // callback is not merely delayed.
    system->Release(dropped);
    world.Step();
    world.Step();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(dropped.IsDone()) << "the load itself still finishes";
    EXPECT_EQ(system->ReferenceCount("templates/Ball"), 0);
    EXPECT_EQ(system->PendingCount(), 0u);
}

TEST_F(Addressables, AdditiveSceneLoadBuildsTheSceneBeforeItsCallbacksAndKeepsLoadOrder) {
    Open({LoadLatency::Deterministic, 2, 1});
    std::vector<std::string> rootsSeen;
    SceneLoadHandle handle = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Additive, true, 100);
    handle.Completed([&](const SceneLoadHandle& h) {
        // The scene and its objects can be used from inside the callback, because they are built
        // before it is called.
        SceneHandle scene = h.Result().Scene();
        EXPECT_TRUE(scene.IsLoaded());
        for (GameObject* go : scene.GetRootGameObjects()) rootsSeen.push_back(go->GetName());
        Trace().push_back("completion@" + std::to_string(Frame()));
    });
    world.Step();
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Boot"}) << "nothing is built before the load completes";
    world.Step();
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    // Root objects come in the order the scene file lists them.
    EXPECT_EQ(rootsSeen, (std::vector<std::string>{"ForestRoot", "Trees"}));
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Boot", "Forest"}));
    EXPECT_TRUE(handle.Result().IsActivated());
    EXPECT_EQ(handle.Result().Key(), "scenes/Forest");
    // Woken before the callback; first updates in the same frame, after it.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Ticker.Update@1", "ForestRoot.Awake@2", "completion@2",
                                                 "Ticker.Update@2", "ForestRoot.Update@2"}));
    EXPECT_EQ(system->ReferenceCount("scenes/Forest"), 1);

    // By scene name too.
    SceneLoadHandle lake = system->LoadSceneAsync("Lake", LoadSceneMode::Additive);
    world.Step();
    world.Step();
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Boot", "Forest", "Lake"}));
}

TEST_F(Addressables, ScenesLoadedWithoutActivationWaitForActivateAsync) {
    Open({LoadLatency::Deterministic, 1, 1});
    // The false turns off activation on load. The load then succeeds without a scene being built:
    // its result is not activated and holds no valid scene until ActivateAsync has completed.
    SceneLoadHandle handle = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Additive, false, 100);
    world.Step();
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_FALSE(handle.Result().IsActivated());
    EXPECT_FALSE(handle.Result().Scene().IsValid());
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Boot"});
    EXPECT_TRUE(Trace() == std::vector<std::string>{"Ticker.Update@1"}) << "nothing of the scene woke";

    // Activation is an operation of its own, with its own handle and callbacks, and it takes
    // effect on the next Step. The result of the original load handle shows the scene from then
    // on.
    SceneLoadHandle activation = handle.Result().ActivateAsync();
    int activated = 0;
    activation.Completed([&](const SceneLoadHandle& h) {
        ++activated;
        EXPECT_TRUE(h.Result().Scene().IsLoaded());
    });
    EXPECT_FALSE(activation.IsDone());
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Boot"}) << "not inside the call";
    world.Step();
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Boot", "Forest"}));
    EXPECT_TRUE(handle.Result().Scene().IsLoaded()) << "the load's instance sees the activation";

    // Activating again completes next frame without building a second copy.
    SceneLoadHandle again = handle.Result().ActivateAsync();
    world.Step();
    EXPECT_EQ(again.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Boot", "Forest"}));
}

TEST_F(Addressables, LoadsCompletingInOneFrameComeInPriorityOrder) {
    Open({LoadLatency::Deterministic, 1, 1});
    std::vector<std::string> order;
    // The handle returned by LoadSceneAsync is thrown away once the callback is added. The
    // callback still runs, so letting a handle go out of scope is not the same as releasing it.
    auto load = [&](const char* key, int priority) {
        system->LoadSceneAsync(key, LoadSceneMode::Additive, true, priority)
            .Completed([&order](const SceneLoadHandle& h) { order.push_back(h.Result().Scene().Name()); });
    };
    // Lake is asked for first but with the lower priority, so completing in request order would
    // give Lake, Forest and fail the check. Both have a latency of 1 and fall due on the same
    // Step.
    load("scenes/Lake", 10);
    load("scenes/Forest", 100);
    world.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"Forest", "Lake"}));
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Boot", "Forest", "Lake"}));
}

TEST_F(Addressables, UnloadRemovesTheSceneAtTheFrameEndAndCompletesOnTheNextFrame) {
    Open({LoadLatency::Deterministic, 1, 1});
    SceneLoadHandle load = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Additive);
    world.Step();
    SceneHandle forest = load.Result().Scene();
    ASSERT_TRUE(forest.IsLoaded());
    // Leaves out the load's own entries, so what is found afterwards comes from the unload.
    Trace().clear();

    // The load completed on frame 1. The first Step below destroys the scene's objects on frame 2,
    // and the second completes the unload on frame 3. The load handle stays valid between the two
    // and is released with the completion.
    SceneLoadHandle unload = system->UnloadSceneAsync(load);
    std::vector<std::string> seen;
    unload.Completed([&](const SceneLoadHandle& h) {
        // Stores status and frame together, so one comparison covers the outcome, the timing and
        // the number of calls.
        seen.push_back(std::string(ToString(h.Status())) + "@" + std::to_string(Frame()));
        EXPECT_FALSE(forest.IsValid());
    });
    EXPECT_TRUE(forest.IsLoaded()) << "still there for the rest of the frame";
    world.Step();  // the frame the unload was asked in ends: the scene goes
    EXPECT_FALSE(forest.IsValid());
    EXPECT_EQ(forest.Name(), "Forest") << "the name stays readable";
    EXPECT_TRUE(forest.GetRootGameObjects().empty());
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Boot"});
    EXPECT_NE(std::find(Trace().begin(), Trace().end(), "ForestRoot.OnDestroy@2"), Trace().end());
    EXPECT_TRUE(seen.empty()) << "the completion waits for the next frame";
    EXPECT_TRUE(load.IsValid());
    world.Step();
    EXPECT_EQ(seen, std::vector<std::string>{"Succeeded@3"});
    EXPECT_FALSE(load.IsValid()) << "the load's handle is released with the unload";
    EXPECT_EQ(system->ReferenceCount("scenes/Forest"), 0);
    EXPECT_EQ(system->PendingCount(), 0u);
}

TEST_F(Addressables, UnloadsThatDoNotFitTheLoadFailOnTheNextFrame) {
    Open({LoadLatency::Deterministic, 1, 1});
    struct Case {
        const char* name;
        // A function rather than a handle, because the state each case needs must be set up just
        // before its unload is asked for; a handle made earlier would have moved on with the steps
        // of other cases.
        std::function<SceneLoadHandle()> make;  // the load handle to unload
        const char* reason;
    };
    SceneLoadHandle loaded;
    const std::vector<Case> cases = {
        {"never made", [] { return SceneLoadHandle(); }, "not valid"},
        {"still loading", [&] { return system->LoadSceneAsync("scenes/Lake", LoadSceneMode::Additive); },
         "its load has not completed"},
        {"failed load",
         [&] {
             // The Step lets the load fail first. Without it the unload would be refused because
             // the load has not completed, which is the case above.
             SceneLoadHandle h = system->LoadSceneAsync("scenes/Nowhere", LoadSceneMode::Additive);
             world.Step();
             return h;
         },
         "its load failed"},
        {"unloaded twice",
         [&] {
             loaded = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Additive);
             world.Step();
             // This is the first unload of Forest. The loop asks for the second in the same frame,
             // while this one is still under way.
             system->UnloadSceneAsync(loaded, false);
             return loaded;
         },
         "it is already being unloaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneLoadHandle load = c.make();
        // Must come after make(), because the failed load writes an error line of its own.
        log.Clear();
        SceneLoadHandle unload = system->UnloadSceneAsync(load);
        EXPECT_FALSE(unload.IsDone());
        world.Step();
        EXPECT_EQ(unload.Status(), AsyncOperationStatus::Failed);
        ASSERT_FALSE(log.Messages(LogLevel::Error).empty());
        const std::string line = log.Messages(LogLevel::Error).back();
        EXPECT_EQ(line.rfind("Addressables: the unload of '", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        // A second Step lets work started by a case finish, such as the first unload of Forest,
        // which takes two steps to complete.
        world.Step();
    }
}

TEST_F(Addressables, SingleModeUnloadsTheOtherScenes) {
    Open({LoadLatency::Deterministic, 1, 1});
    system->LoadSceneAsync("scenes/Lake", LoadSceneMode::Additive);
    world.Step();
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Boot", "Lake"}));
    SceneLoadHandle single = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Single);
    world.Step();
    // Boot goes too, although it was made directly in the world and not loaded through the system.
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Forest"});
}

TEST_F(Addressables, RealModelReadsOnWorkersAndStillDeliversOnALaterFrame) {
    Open({LoadLatency::Real, 2, 3});
    EXPECT_STREQ(system->LatencyModelName(), "real");
    AssetLoadHandle asset = system->LoadAssetAsync("assets/Streamed/Lantern");
    AssetLoadHandle missing = system->LoadAssetAsync("assets/Missing");
    SceneLoadHandle scene = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Additive);
    // Waiting for the workers makes the test repeatable: without it the Step below could come
    // before the files are read. With the files ready, one Step completes the three loads,
    // although the options passed a frame count of 2.
    system->WaitForWorkers();
    EXPECT_FALSE(asset.IsDone() || missing.IsDone() || scene.IsDone())
        << "the files are read; nothing completes inside a call";
    EXPECT_EQ(system->PendingCount(), 3u);
    world.Step();
    EXPECT_EQ(asset.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(dynamic_cast<Texture*>(asset.Result().Get())->height, 32);
    EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Addressables: the load of 'assets/Missing' failed: "));
    EXPECT_EQ(scene.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Boot", "Forest"}));
    EXPECT_EQ(system->PendingCount(), 0u);

    // A load started inside a completion waits at least for the next frame.
    AssetLoadHandle chained;
    AssetLoadHandle first = system->LoadAssetAsync("templates/Ball");
    // The second load is started while the first is being completed, inside Step. It must not be
    // picked up by that same Step, or a chain of loads could run through in one frame.
    first.Completed([&](const AssetLoadHandle&) { chained = system->LoadAssetAsync("assets/Streamed/Lantern"); });
    system->WaitForWorkers();
    world.Step();
    ASSERT_TRUE(first.IsDone());
    // By now the chained file is read as well, so the only thing holding its completion back is
    // that no Step has run since.
    system->WaitForWorkers();
    EXPECT_FALSE(chained.IsDone());
    world.Step();
    EXPECT_TRUE(chained.IsDone());
}

TEST_F(Addressables, AReadAheadSceneIsParsedOnAWorkerAndTakenByItsLoadOnTheSameFrame) {
    Open({LoadLatency::Deterministic, 2, 1});
    // The hint uses the scene's name and the load below its full key; both must lead to the same
    // entry.
    system->ReadAheadScene("Forest");
    system->ReadAheadScene("scenes/Missing");  // a hint that comes to nothing says nothing
    // The read must be over before the file is overwritten below, or the test could not tell which
    // text the load was given.
    system->WaitForWorkers();
    EXPECT_EQ(system->PendingCount(), 0u) << "a hint is no operation";
    // What the load gives is what was read ahead (the file changed since, as no file does in a run).
    folder.Write("scenes/Forest.scene.json", R"({"objects": [{"name": "Changed"}]})");
    SceneLoadHandle handle = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Additive);
    world.Step();
    EXPECT_FALSE(handle.IsDone()) << "the latency model's frame, as without the hint";
    // The second Step is the one a latency of 2 calls for. Reading ahead saves work at load time
    // but does not move the completion to an earlier frame.
    world.Step();
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    std::vector<std::string> roots;
    for (GameObject* go : handle.Result().Scene().GetRootGameObjects()) roots.push_back(go->GetName());
    EXPECT_EQ(roots, (std::vector<std::string>{"ForestRoot", "Trees"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // Taken once: the next load of the key reads the file again.
    SceneLoadHandle unload = system->UnloadSceneAsync(handle);
    // The first Step removes the scene, the second completes the unload; the scene is then loaded
    // afresh.
    world.Step();
    world.Step();
    ASSERT_TRUE(unload.IsDone());
    SceneLoadHandle again = system->LoadSceneAsync("scenes/Forest", LoadSceneMode::Additive);
    world.Step();
    world.Step();
    ASSERT_EQ(again.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(again.Result().Scene().GetRootGameObjects().front()->GetName(), "Changed");
}

TEST_F(Addressables, StaticFormsUseTheCurrentSystemAndRefuseWithoutOne) {
    {
        // Open has not been called, so no system exists. The Engine:: prefix is needed because
        // inside these tests plain Addressables means the fixture. The call returns an invalid
        // handle, not a pending one that fails later.
        AssetLoadHandle none = Engine::Addressables::LoadAssetAsync("assets/Streamed/Lantern");
        EXPECT_FALSE(none.IsValid());
        EXPECT_TRUE(log.Contains(
            LogLevel::Error,
            "Addressables: no addressable system is running; the load of 'assets/Streamed/Lantern' is refused"));
    }
    Open({LoadLatency::Deterministic, 1, 1});
    // Making a system is enough for the static forms to find it; nothing has to be registered by
    // hand.
    EXPECT_EQ(AddressableSystem::Current(), system.get());
    AssetLoadHandle handle = Engine::Addressables::LoadAssetAsync("assets/Streamed/Lantern");
    world.Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    // The static Release works on the same counts as the system's own, so the two forms can be
    // mixed.
    Engine::Addressables::Release(handle);
    EXPECT_EQ(system->ReferenceCount("assets/Streamed/Lantern"), 0);
}

}  // namespace
