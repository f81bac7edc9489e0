/*
 * Records the lifecycle calls made on components and compares whole sequences of them. A Probe
 * appends its tag and the name of each call to a shared list through a global pointer, which the
 * fixture sets before a test and clears after it. Tests build objects, step the world and often
 * clear the list first, so that only the calls of interest remain. Together they fix which calls
 * happen at once, which wait for the next frame, and which wait for the frame's end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

// Null outside a running test: the fixture's World is destroyed after TearDown, and what its
// destructor ends must not be recorded.
std::vector<std::string>* gCalls = nullptr;

class Probe : public Component {
public:
    // A tag passed here is in place before Awake. Set after AddComponent returns, it comes too
    // late for the Awake and OnEnable of an active object.
    explicit Probe(std::string t = "") : tag(std::move(t)) {}
    std::string tag;
    void Rec(const char* what) {
        if (gCalls) gCalls->push_back(tag + "." + what);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

class Quiet : public Component {};

class First : public Probe {
public:
    using Probe::Probe;
    // Below the order of a plain Probe, which declares none, so a First is updated ahead of it.
    static constexpr int EXECUTION_ORDER = -100;
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> calls;
    World world;
    void SetUp() override { gCalls = &calls; }
    void TearDown() override { gCalls = nullptr; }

    template <class T = Probe>
    T* Make(const std::string& tag, Transform* parent = nullptr) {
        GameObject* go = world.CreateGameObject(tag, nullptr, parent);
        return go->AddComponent<T>(tag);
    }
};

}  // namespace

TEST_F(LifecycleTest, SceneLoadRunsEveryCreationAndEnableBeforeAnyFirstFrameCall) {
    // Deferral also leaves time to set the tags, since Awake has not run when they are assigned.
    world.BeginDeferredAwake();
    GameObject* a = world.CreateGameObject("a");
    a->AddComponent<Probe>()->tag = "a";
    GameObject* b = world.CreateGameObject("b", nullptr, a->GetTransform());
    b->AddComponent<Probe>()->tag = "b";
    EXPECT_TRUE(calls.empty()) << "no lifecycle while deferred";
    world.EndDeferredAwake();
    // Awake and OnEnable go in pairs, object by object, parent first; Start, Update and LateUpdate
    // each pass over both components before the next begins.
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                               "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, FirstFrameBeforeFirstUpdateAndLateUpdatesAfterAllUpdates) {
    Make("a");
    world.Step();
    calls.clear();
    Make("b");  // created between frames: Awake/OnEnable now, Start next frame before its update
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    calls.clear();
    // Only b still owes a Start, and it runs ahead of even a.Update.
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderRunsEarlyComponentsFirst) {
    Make("late");
    Make<First>("first");
    world.Step();
    std::vector<std::string> updates;
    // Keeps only the updates: Awake ran at creation, so it follows creation order and says nothing
    // about execution order.
    for (auto& c : calls)
        if (c.find(".Update") != std::string::npos) updates.push_back(c);
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "late.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectDelaysAwakeUntilActivated) {
    GameObject* go = world.CreateGameObject("x");
    go->SetActive(false);
    // On an inactive object Awake waits, so the tag is set before the first recorded call.
    go->AddComponent<Probe>()->tag = "x";
    world.Step();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndStopsUpdates) {
    Probe* parent = Make("p");
    Probe* child = Make("c", parent->GetTransform());
    world.Step();
    calls.clear();
    // OnDisable runs inside SetActive, parent before child, without waiting for a step.
    parent->GetGameObject()->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->GetGameObject()->ActiveInHierarchy());
    // The child's own flag is untouched; only the answer that takes its ancestors into account
    // changed.
    EXPECT_TRUE(child->GetGameObject()->ActiveSelf());
    calls.clear();
    world.Step();
    EXPECT_TRUE(calls.empty());
    parent->GetGameObject()->SetActive(true);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable", "p.Update", "c.Update", "p.LateUpdate",
                                               "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartUntilEnabled) {
    GameObject* go = world.CreateGameObject("x");
    Probe* p = go->AddComponent<Probe>("x");
    // Awake and OnEnable already ran inside AddComponent; disabling before the first frame leaves
    // Start owed until the component is enabled again.
    p->SetEnabled(false);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.OnDisable"}));
    calls.clear();
    p->SetEnabled(true);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefReadsNullOnlyAfterTheFrame) {
    Probe* parent = Make("p");
    Probe* child = Make("c", parent->GetTransform());
    Ref<Probe> parentRef(parent);
    Ref<GameObject> childObject(child->GetGameObject());
    world.Step();
    calls.clear();
    // Only marks the object: no call is made and references stay valid until the next step has run
    // its updates.
    world.Destroy(parent->GetGameObject());
    EXPECT_TRUE(parentRef) << "still alive until the frame's end";
    EXPECT_TRUE(calls.empty());
    world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(parentRef.IsMissing());
    EXPECT_FALSE(childObject);
    // The frame still updated them, then disable calls for the subtree, then destroy calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable",
                                               "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(world.GetActiveScene()->RootCount(), 0u);
}

TEST_F(LifecycleTest, ShutdownEndsEveryComponentOnceBeforeTheWorldGoes) {
    Probe* a = Make("a");
    Make("b", a->GetTransform());
    GameObject* kept = world.CreateGameObject("k");
    kept->AddComponent<Probe>("k");
    // This moves k to the keep-alive scene, whose objects are ended after those of the other scene
    // have had both their disable and destroy calls.
    world.DontDestroyOnLoad(kept);
    Ref<Probe> ref(a);
    world.Step();
    calls.clear();
    world.Shutdown();
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy",
                                               "k.OnDisable", "k.OnDestroy"}));
    calls.clear();
    world.Shutdown();
    EXPECT_TRUE(calls.empty()) << "a second shutdown, and the destructor after it, end nothing again";
}

// What a component makes while the world shuts down (a helper asked for in an OnDestroy) is ended
// too, not dropped without its calls.
class MakesOneOnDestroy : public Probe {
public:
    using Probe::Probe;
    // The base call records first, so maker.OnDestroy stands before the calls of the object made
    // here.
    void OnDestroy() override {
        Probe::OnDestroy();
        GetGameObject()->GetWorld()->CreateGameObject("late")->AddComponent<Probe>("late");
    }
};

TEST_F(LifecycleTest, ShutdownAlsoEndsWhatItsCallsMake) {
    Make<MakesOneOnDestroy>("maker");
    world.Step();
    calls.clear();
    // late is woken at once when made, then disabled and destroyed; it gets no Start because no
    // frame follows.
    world.Shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"maker.OnDisable", "maker.OnDestroy", "late.Awake", "late.OnEnable",
                                               "late.OnDisable", "late.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Probe* p = Make("p");
    GameObject* go = p->GetGameObject();
    go->AddComponent<Quiet>();
    world.Destroy(p);
    world.Step();
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_NE(go->GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(calls.back(), "p.OnDestroy");
}

TEST_F(LifecycleTest, DestroyOfNeverAwokenComponentSkipsOnDestroy) {
    GameObject* go = world.CreateGameObject("x");
    // OnDestroy answers an earlier Awake; on an object that was inactive when the component was
    // added, neither runs.
    go->SetActive(false);
    go->AddComponent<Probe>()->tag = "x";
    world.Destroy(go);
    world.Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        World* w;
        bool done = false;
        void Update() override {
            // Without the flag, each frame would add another Probe and the indices checked below
            // could shift.
            if (done) return;
            done = true;
            GetGameObject()->AddComponent<Probe>()->tag = "spawned";
        }
    };
    auto* s = world.CreateGameObject("s")->AddComponent<Spawner>();
    s->w = &world;
    world.Step();
    world.Step();
    // Probe's tag is set after AddComponent returns, so the first two records carry an empty tag.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], ".Awake");
    // Start directly after OnEnable shows that the new component got no LateUpdate in the frame it
    // was added.
    EXPECT_EQ(calls[2], "spawned.Start");
    EXPECT_EQ(calls[3], "spawned.Update");
}

TEST_F(LifecycleTest, KeepAliveSurvivesSceneUnload) {
    Scene* story = world.CreateScene("Story");
    GameObject* kept = world.CreateGameObject("kept", story);
    GameObject* gone = world.CreateGameObject("gone", story);
    Ref<GameObject> keptRef(kept), goneRef(gone);
    // Moves the object out of Story before the unload, which is what spares it.
    world.DontDestroyOnLoad(kept);
    // Only a request: the scene's objects live until the next step.
    world.RequestUnload(story);
    EXPECT_TRUE(goneRef);
    world.Step();
    EXPECT_FALSE(goneRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(kept->GetScene(), world.KeepAliveScene());
    EXPECT_EQ(world.FindScene("Story"), nullptr);
}

TEST_F(LifecycleTest, ComponentQueriesWalkHierarchyInOrderAndRespectInactive) {
    Probe* root = Make("root");
    Probe* a = Make("a", root->GetTransform());
    Probe* a1 = Make("a1", a->GetTransform());
    Probe* b = Make("b", root->GetTransform());
    b->GetGameObject()->SetActive(false);
    // Depth first, starting with the component's own object: a1, below a, comes before b, which is
    // inactive and left out here.
    auto active = root->GetComponentsInChildren<Probe>();
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0], root);
    EXPECT_EQ(active[1], a);
    EXPECT_EQ(active[2], a1);
    auto all = root->GetComponentsInChildren<Probe>(true);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3], b);
    // The search begins on b's own object, so b finds itself; true lets it count although
    // inactive.
    EXPECT_EQ(b->GetComponentInParent<Probe>(true), b);
    EXPECT_EQ(a1->GetComponentInParent<Quiet>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 3u);
    EXPECT_EQ(world.Find("root/a/a1"), a1->GetGameObject());
    EXPECT_EQ(world.Find("b"), nullptr) << "inactive objects are not found";
}

TEST_F(LifecycleTest, EveryUnloadIsAnnouncedOnceAfterTheScenesObjectsAreGone) {
    Scene* a = world.CreateScene("A");
    Scene* b = world.CreateScene("B");
    Ref<GameObject> inA(world.CreateGameObject("inA", a));
    std::vector<std::string> unloaded;
    world.onSceneUnloaded.Subscribe([&](Scene* s) {
        EXPECT_FALSE(inA) << "announced after its objects were destroyed";
        unloaded.push_back(s->GetName());
    });
    world.RequestUnload(a);
    world.RequestUnload(a);  // asked twice, left once
    world.Step();
    // Acts at once, so B is announced without another step; a scene with no objects is announced
    // too.
    world.UnloadSceneNow(b);
    world.UnloadSceneNow(world.KeepAliveScene());  // never unloads
    EXPECT_EQ(unloaded, (std::vector<std::string>{"A", "B"}));
}

// A scene woken over frames keeps its components' first-frame calls apart until it is released;
// released, they take their place among the rest by the order they were queued in. One destroyed
// while held never starts; one moved out of the waking scene starts with its new scene.
TEST_F(LifecycleTest, HeldFirstFrameCallsWaitInTheirSceneAndRejoinTheQueueInOrder) {
    Scene* playing = world.CreateScene("Playing");
    const auto make = [&](const char* tag) { return world.CreateGameObject(tag, playing)->AddComponent<Probe>(tag); };
    Scene* staged = world.CreateStagedScene("Waking");
    std::vector<Probe*> parts;
    for (const char* tag : {"w1", "w2", "gone", "moved", "w3"})
        parts.push_back(world.CreateGameObject(tag, staged)->AddComponent<Probe>(tag));
    world.AddStagedScene(staged);
    const auto wake = [&](size_t i) {
        Transform* t = parts[i]->GetGameObject()->GetTransform();
        world.Wake(t, t->GetAnchor());
        world.Wake(parts[i], parts[i]->GetAnchor());
    };
    // w1 is queued before other, and w2, gone and moved after it; w3, at index 4, stays unwoken
    // until later.
    wake(0);
    make("other");  // another scene's component, queued between the waking ones
    for (size_t i = 1; i < 4; ++i) wake(i);
    // Only other starts in this frame; the woken parts belong to a scene whose starts are held.
    world.Step();
    // gone and moved leave the wait in different ways: one is destroyed before its Start, the
    // other goes to the keep-alive scene, where starts are not held.
    world.DestroyImmediate(parts[2]->GetGameObject());
    world.DontDestroyOnLoad(parts[3]->GetGameObject());
    make("later");
    calls.clear();
    world.Step();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"moved.Start", "later.Start", "moved.Update", "other.Update", "later.Update",
                                        "moved.LateUpdate", "other.LateUpdate", "later.LateUpdate"}))
        << "only the moved one leaves the wait";
    wake(4);
    // w3 was woken last and so queued last; the released starts run w1, w2, w3.
    world.ReleaseStarts(staged);
    calls.clear();
    world.Step();
    std::vector<std::string> starts;
    for (const std::string& c : calls)
        if (c.ends_with(".Start")) starts.push_back(c);
    EXPECT_EQ(starts, (std::vector<std::string>{"w1.Start", "w2.Start", "w3.Start"}));
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "gone.Start") == calls.end());
}
