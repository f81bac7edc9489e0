// Scenes streamed over frames: the deterministic latency model's work on workers, a scene built
// and woken within a per-frame step budget (staged while it builds, first-frame calls held until
// the last creation call), activation on request, and unloads spread over frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneHandle.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Texture.h"
#include "tests/platform/assets/ContentFixture.h"

namespace StreamingTest {

// Every lifecycle call as "Name.Call@frame".
std::vector<std::string>& Trace() {
    // One list for the whole program, so entries outlast a test unless cleared; Open and TearDown
    // of the fixture both do that.
    static std::vector<std::string> trace;
    return trace;
}

class StreamProbe : public Engine::Component {
public:
    Engine::Ref<StreamProbe> buddy;
    Engine::Ref<Engine::Texture> texture;
    // These names are the keys that the scene text in Open uses, so the two have to change
    // together.
    template <class V>
    void Visit(V& v) {
        v("buddy", buddy);
        v("texture", texture);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The frame is read from the object's own world at the moment of the call, giving entries such
    // as "P0.Awake@5". The tests search for the parts with their "." and "@", so the format is
    // part of what they check.
    void Note(const char* what) const {
        Trace().push_back(GetGameObject()->GetName() + "." + what + "@" +
                          std::to_string(GetGameObject()->GetWorld()->GetClock().FrameCount()));
    }
};

}  // namespace StreamingTest

VELMORA_COMPONENT(StreamingTest::StreamProbe);

namespace {

using namespace Engine;
using StreamingTest::Trace;

// The step counts in the tests are worked out from 6, and Open spells out "Hall/P5" as the last
// prop. The order checks also cut names to three characters, which needs single-digit numbers.
constexpr int PROPS = 6;

// The entries of the trace that contain what.
std::vector<std::string> Having(const std::string& what) {
    std::vector<std::string> out;
    for (const std::string& t : Trace())
        if (t.find(what) != std::string::npos) out.push_back(t);
    return out;
}

// The system is built on the world and the database, so it is declared after them: members are
// destroyed in reverse order, and it goes first.
struct SceneStreaming : ::testing::Test {
    CaptureSink log;
    AssetsTest::TempFolder folder;
    World world;
    std::unique_ptr<AssetDatabase> database;
    std::unique_ptr<AddressableSystem> system;

    // "Hall" with PROPS props under its root; the first refers forward to the last, and every prop
    // to a texture (the last one to a texture that is not there).
    void Open(LoadBudget budget, int latencyFrames = 1, int workers = 1) {
        folder.Write("assets/Tex.asset.json", R"({"type": "Texture", "width": 4, "height": 2})");
        std::string props;
        for (int i = 0; i < PROPS; ++i) {
            props += i ? "," : "";
            // P0 alone gets a buddy, and it points at P5, which is created last. P5 alone gets the
            // missing texture, so exactly one reference in the scene fails.
            props += R"({"name": "P)" + std::to_string(i) +
                     R"(", "components": [{"type": "StreamProbe", "texture": {"asset": ")" +
                     (i == PROPS - 1 ? "assets/Missing" : "assets/Tex") + "\"}" +
                     (i == 0 ? R"(, "buddy": {"ref": "Hall/P5"})" : "") + "}]}";
        }
        folder.Write("scenes/Hall.scene.json", R"({"objects": [{"name": "Hall", "children": [)" + props + "]}]}");
        database = std::make_unique<AssetDatabase>(folder.Path());
        // The budget's three numbers limit, per frame, the build steps, the components woken and
        // the unload steps. Zero means no limit.
        system = std::make_unique<AddressableSystem>(
            world, *database, AddressablesOptions{LoadLatency::Deterministic, latencyFrames, workers, budget});
        world.Step();
        // Cleared last, so a test starts with an empty trace and a world that has already stepped
        // once.
        Trace().clear();
    }
    void TearDown() override {
        // Taken down by hand while the world and the database are still there.
        system.reset();
        Trace().clear();
    }
    int64_t Frame() const { return world.GetClock().FrameCount(); }
    // Asks the list of loaded scenes, not whether the objects exist: a staged or an unloading Hall
    // gives false even though its objects are in the world.
    bool HallLoaded() const {
        for (const SceneHandle& s : SceneHandle::Loaded(world))
            if (s.Name() == "Hall") return true;
        return false;
    }
};

TEST(DeterministicLatency, WorkersDeliverOnTheSameFrameWithTheWorkDoneHoweverSlowTheyAre) {
    // With 0 workers there is no thread to do the work, so the delivery has to do it; the frame
    // and the order must come out the same.
    for (int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        auto model = MakeDeterministicLatency(2, workers);
        std::vector<std::shared_ptr<bool>> done;
        for (int i = 0; i < 3; ++i) {
            auto job = std::make_shared<LoadJob>();
            job->order = static_cast<uint64_t>(i + 1);
            // The third job has the higher priority and the others tie at 0, where the lower order
            // wins: 3, 1, 2.
            job->priority = i == 2 ? 5 : 0;
            auto flag = std::make_shared<bool>(false);
            // The first job is the slow one, so on several workers the others can finish before
            // it, which must not change the order of delivery. The flag is a plain bool written on
            // a worker; reading it below relies on TakeDue returning only after the work is done.
            job->work = [flag, slow = i == 0] {
                if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(30));
                *flag = true;
            };
            done.push_back(flag);
            model->Submit(job);
        }
        std::vector<std::shared_ptr<LoadJob>> due;
        model->TakeDue(1, due);
        EXPECT_TRUE(due.empty()) << "two frames per load";
        model->TakeDue(2, due);
        ASSERT_EQ(due.size(), 3u);
        EXPECT_EQ(due[0]->order, 3u) << "higher priority first";
        EXPECT_EQ(due[1]->order, 1u);
        EXPECT_EQ(due[2]->order, 2u);
        for (const auto& flag : done) EXPECT_TRUE(*flag) << "the delivery waits for (or does) the work";
        EXPECT_EQ(model->InFlight(), 0u);

        auto garbage = std::make_shared<int>(7);
        std::weak_ptr<int> watch = garbage;
        // The model receives the last owner, so the weak pointer expires once the model has let go
        // of the value.
        model->Retire(std::move(garbage));
        // A worker may be the one to release it, so the check has to wait until the model is idle.
        model->WaitIdle();
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(SceneStreaming, ASceneBuildsStagedAndWakesWithinTheBudgetThenCompletesWithItsStartsTogether) {
    // Build: 7 objects + 6 component reads + 1 reference = 14 steps at 4 a frame (frames 1-4);
    // wake: 7 transforms + 6 probes = 13 components at 5 a frame, from frame 4 (frames 4-6).
    Open({4, 5, 0});
    const int64_t f0 = Frame();
    int64_t completedAt = -1;
    SceneLoadHandle load = system->LoadSceneAsync("scenes/Hall", LoadSceneMode::Additive, true);
    // The callback runs inside the Step that completes the load, which lets it see a moment that
    // no check after the Step can: all creation calls made and no Start yet.
    load.Completed([&](const SceneLoadHandle& h) {
        completedAt = Frame();
        EXPECT_TRUE(h.Result().Scene().IsLoaded());
        EXPECT_TRUE(h.Result().IsActivated());
        EXPECT_EQ(Having(".Awake").size(), static_cast<size_t>(PROPS)) << "every creation call before the completion";
        EXPECT_EQ(Having(".OnEnable").size(), static_cast<size_t>(PROPS));
        EXPECT_TRUE(Having(".Start").empty());
    });
    for (int64_t f = 1; f <= 3; ++f) {
        world.Step();
        EXPECT_FALSE(load.IsDone());
        EXPECT_FALSE(HallLoaded()) << "staged while it builds: in no list, frame " << f;
        EXPECT_EQ(world.FindScene("Hall"), nullptr);
        EXPECT_TRUE(Trace().empty()) << "nothing of it runs while it builds";
    }
    world.Step();
    EXPECT_TRUE(HallLoaded()) << "built on frame 4: loaded while it wakes";
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(Having(".Awake").size(), 2u) << "5 components woken: Hall's and P0's transforms, P0, P1's transform, P1";
    EXPECT_TRUE(Having(".Start").empty()) << "first-frame calls wait for the whole scene";
    // This frame wakes P2, P3 and their transforms, then P4's transform. P4 itself, P5's transform
    // and P5 are left for the next one.
    world.Step();
    EXPECT_FALSE(load.IsDone());
    EXPECT_TRUE(Having(".Start").empty());
    world.Step();
    ASSERT_TRUE(load.IsDone());
    EXPECT_EQ(completedAt, f0 + 6);
    EXPECT_EQ(load.Status(), AsyncOperationStatus::Succeeded);

    // Every Awake and OnEnable of the scene before any Start; the Starts all on the completion frame.
    const auto& t = Trace();
    auto firstStart =
        std::find_if(t.begin(), t.end(), [](const std::string& s) { return s.find(".Start") != std::string::npos; });
    // Without a Start in the trace the loop below would have nothing to check and would pass.
    ASSERT_NE(firstStart, t.end());
    for (auto it = firstStart; it != t.end(); ++it) EXPECT_EQ(it->find(".Awake"), std::string::npos) << *it;
    const std::vector<std::string> starts = Having(".Start");
    ASSERT_EQ(starts.size(), static_cast<size_t>(PROPS));
    for (const std::string& s : starts) EXPECT_NE(s.find("@" + std::to_string(f0 + 6)), std::string::npos) << s;
    EXPECT_EQ(Having("P0.Awake").front(), "P0.Awake@" + std::to_string(f0 + 4)) << "woken in creation order";

    // References resolved as in a build done at once, forward ones too; the worker-resolved
    // missing key reads as the database says it.
    Scene* hall = load.Result().Scene().Get();
    ASSERT_NE(hall, nullptr);
    auto* p0 = hall->GetRootGameObjects()
                   .front()
                   ->GetTransform()
                   ->Find("P0")
                   ->GetGameObject()
                   ->GetComponent<StreamingTest::StreamProbe>();
    auto* p5 = hall->GetRootGameObjects()
                   .front()
                   ->GetTransform()
                   ->Find("P5")
                   ->GetGameObject()
                   ->GetComponent<StreamingTest::StreamProbe>();
    ASSERT_TRUE(p0 && p5);
    EXPECT_EQ(p0->buddy.Get(), p5);
    EXPECT_EQ(p0->texture.Get(), database->Load<Texture>("assets/Tex"));
    EXPECT_EQ(p5->texture.Get(), nullptr);
    std::string expected;
    // The database is asked for its own wording, so the test does not repeat that text. The load
    // must report the same message behind the file name and the pointer to P5, which is child 5.
    database->FindAsset("assets/Missing", expected);
    // An empty message would leave the check below with nothing but the prefix to look for.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "scenes/Hall.scene.json: /objects/0/children/5/components/0/texture/asset: " + expected))
        << (log.Messages().empty() ? "" : log.Messages().front());
}

TEST_F(SceneStreaming, ASmallSceneFitsTheDefaultBudgetAndCompletesOnTheFrameItsLoadIsDelivered) {
    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        // The latency is two frames here: the first Step must leave the load open, and the second
        // delivers, builds, wakes and starts the scene.
        Open(LoadBudget{}, 2, workers);
        const int64_t f0 = Frame();
        SceneLoadHandle load = system->LoadSceneAsync("scenes/Hall", LoadSceneMode::Additive, true);
        world.Step();
        EXPECT_FALSE(load.IsDone());
        world.Step();
        ASSERT_TRUE(load.IsDone());
        EXPECT_EQ(Having(".Start").size(), static_cast<size_t>(PROPS));
        EXPECT_EQ(Having(".Start").front(), "P0.Start@" + std::to_string(f0 + 2));
        system->UnloadSceneAsync(load);
        world.Step();
        EXPECT_FALSE(HallLoaded());
        EXPECT_EQ(world.UnloadingSceneCount(), 0u) << "gone in the frame it was due";
        // The system goes before the database it was built on. Open replaces the database first,
        // so a system left from the last round would outlive it.
        system.reset();
        database.reset();
        Trace().clear();
    }
}

TEST_F(SceneStreaming, ActivationOnRequestBuildsOverFramesAndCompletesEveryWaitingActivation) {
    Open({4, 5, 0});
    SceneLoadHandle load = system->LoadSceneAsync("scenes/Hall", LoadSceneMode::Additive, false);
    world.Step();
    // With activation on request the load is done once its data is delivered, after one frame; no
    // object has woken and Hall is in no list.
    ASSERT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Result().IsActivated());
    EXPECT_FALSE(HallLoaded());
    SceneLoadHandle first = load.Result().ActivateAsync();
    SceneLoadHandle second = load.Result().ActivateAsync();
    int frames = 0;
    // The limit of 20 ends the loop if the activation never completes; the count below then fails
    // instead of the test hanging.
    while (!first.IsDone() && frames < 20) {
        world.Step();
        ++frames;
        EXPECT_EQ(first.IsDone(), second.IsDone()) << "both complete with the one build";
    }
    EXPECT_EQ(frames, 6) << "the 4 + 2 frames of the budget above, from the frame after the request";
    EXPECT_EQ(first.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(second.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(load.Result().IsActivated());
    EXPECT_TRUE(HallLoaded());
    // Two requests and six Awakes: the second request joined the build of the first. A second
    // build would have given twelve.
    EXPECT_EQ(Having(".Awake").size(), static_cast<size_t>(PROPS)) << "built once";
    EXPECT_EQ(system->PendingCount(), 0u);
}

TEST_F(SceneStreaming, AnUnloadLeavesTheScenesAtOnceAndDestroysItsObjectsOverFramesInOrder) {
    // 7 objects under one root: 7 disable steps, 7 destroy steps, 7 frees = 21 steps at 3 a frame.
    Open({0, 0, 3});
    SceneLoadHandle load = system->LoadSceneAsync("scenes/Hall", LoadSceneMode::Additive, true);
    world.Step();
    ASSERT_TRUE(load.IsDone());
    const size_t withHall = world.ObjectCount();
    Trace().clear();
    SceneLoadHandle unload = system->UnloadSceneAsync(load);
    world.Step();  // due at this frame's end
    EXPECT_FALSE(HallLoaded()) << "out of the loaded scenes as soon as it is due";
    EXPECT_EQ(world.UnloadingSceneCount(), 1u);
    EXPECT_EQ(world.ObjectCount(), withHall) << "nothing freed yet: three disable steps";
    // Starts at 1 because the Step above already did the first three disable steps.
    int frames = 1;
    size_t objects = world.ObjectCount();
    while (world.UnloadingSceneCount() > 0 && frames < 20) {
        EXPECT_FALSE(unload.IsDone());
        world.Step();
        ++frames;
        EXPECT_LE(world.ObjectCount(), objects);
        objects = world.ObjectCount();
    }
    // Three steps a frame put the last disable and the first two destroys on frame 3. The first
    // free comes on frame 5, after 14 steps, and the 21st step ends frame 7.
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(world.ObjectCount(), withHall - (PROPS + 1));
    EXPECT_FALSE(unload.IsDone()) << "completes at the start of the next frame";
    world.Step();
    EXPECT_TRUE(unload.IsDone());
    EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);

    // As UnloadSceneNow orders them: every disable call of the root's subtree, then every destroy
    // call, each in hierarchy order, spread over the frames.
    const std::vector<std::string> disables = Having(".OnDisable"), destroys = Having(".OnDestroy");
    ASSERT_EQ(disables.size(), static_cast<size_t>(PROPS));
    ASSERT_EQ(destroys.size(), static_cast<size_t>(PROPS));
    const auto& t = Trace();
    // Each entry is unique by name, call and frame, so its position can be found by value. The
    // last disable before the first destroy means that the two phases do not overlap.
    EXPECT_LT(std::find(t.begin(), t.end(), disables.back()), std::find(t.begin(), t.end(), destroys.front()));
    for (int i = 0; i < PROPS; ++i) {
        EXPECT_EQ(disables[i].substr(0, 3), "P" + std::to_string(i) + ".");
        EXPECT_EQ(destroys[i].substr(0, 3), "P" + std::to_string(i) + ".");
    }
    // Compares the "@frame" ends. Hall, P0 and P1 take the first frame's three steps, while P5 is
    // step 7 and falls on the third frame.
    EXPECT_NE(disables.front().substr(disables.front().find('@')), disables.back().substr(disables.back().find('@')))
        << "over more than one frame";
}

TEST_F(SceneStreaming, ObjectsGoneByOtherMeansMidwayAndASystemGoneMidBuildLeaveNothingBehind) {
    Open({4, 5, 3});
    const size_t before = world.ObjectCount();
    // Destroyed by a component while its scene unloads: the unload skips what is gone.
    SceneLoadHandle load = system->LoadSceneAsync("scenes/Hall", LoadSceneMode::Additive, true);
    // The load needs six frames with this budget; the limit only keeps a load that never completes
    // from looping on.
    for (int i = 0; i < 10 && !load.IsDone(); ++i) world.Step();
    ASSERT_TRUE(load.IsDone());
    GameObject* p4 =
        load.Result().Scene().Get()->GetRootGameObjects().front()->GetTransform()->Find("P4")->GetGameObject();
    SceneLoadHandle unload = system->UnloadSceneAsync(load);
    world.Step();
    // One frame of the unload has run, three of its steps, so P4 goes while the unload still has
    // work left on it.
    world.Destroy(p4);
    for (int i = 0; i < 20 && !unload.IsDone(); ++i) world.Step();
    EXPECT_TRUE(unload.IsDone());
    EXPECT_EQ(world.ObjectCount(), before);
    // Both the direct Destroy and the unload reach P4, but its OnDestroy may run only once.
    EXPECT_EQ(Having("P4.OnDestroy").size(), 1u);

    // The system goes while a scene is staged: the staged scene goes with it, unseen.
    Trace().clear();
    SceneLoadHandle again = system->LoadSceneAsync("scenes/Hall", LoadSceneMode::Additive, true);
    // One frame does 4 of the 14 build steps, so the scene is left half built.
    world.Step();
    EXPECT_EQ(system->BuildingCount(), 1u);
    // Staged objects already count in the world although their scene is in no list, which is how
    // the test can see them go.
    EXPECT_GT(world.ObjectCount(), before);
    system.reset();
    EXPECT_EQ(world.ObjectCount(), before);
    // Nothing of the staged scene had woken, so its objects go without OnDisable or OnDestroy.
    EXPECT_TRUE(Trace().empty());
    // One more frame has to run with the system gone.
    world.Step();
}

}  // namespace
