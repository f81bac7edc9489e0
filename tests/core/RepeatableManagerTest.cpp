/*
 * Checks the manager that calls Tick on registered objects once per world step, in list order.
 * Tickers write their names into one shared trace, and the fixture adds a bar before each frame,
 * so a single comparison shows both who ran and in which frame. Hooks run from inside Tick change
 * the list during the walk, which is where its order rules show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IRepeatable.h"
#include "core/RepeatableManager.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

using namespace Velmora;
using Engine::LogLevel;

namespace {

class Ticker : public IRepeatable {
public:
    Ticker(std::string tickerName, std::vector<std::string>& sharedTrace)
        : name(std::move(tickerName)), trace(&sharedTrace) {}
    ~Ticker() override = default;
    void Tick(float deltaTime) override {
        // Recorded before the hook runs, so the trace keeps call order even when the hook changes
        // the list.
        trace->push_back(name);
        deltas.push_back(deltaTime);
        if (onTick) {
            // Moved out and cleared before the call, so the hook may set a new one for the next
            // tick. The explicit nullptr is needed because a moved-from function has an
            // unspecified state.
            auto hook = std::move(onTick);  // once
            onTick = nullptr;
            hook();
        }
    }
    std::string name;
    std::vector<std::string>* trace;
    std::vector<float> deltas;
    std::function<void()> onTick;
};

struct RepeatableManagerTest : ::testing::Test {
    Engine::World world;
    std::vector<std::string> trace;
    Ticker a{"A", trace}, b{"B", trace}, c{"C", trace};

    // A fixed frame length makes the recorded deltas exact enough to compare.
    void SetUp() override { world.GetClock().frameTime = 0.1; }
    void Frame() {
        trace.push_back("|");
        world.Step();
    }
};

}  // namespace

TEST_F(RepeatableManagerTest, CreatedOnFirstUseKeptAcrossSceneLoadsAndTicksInRegistrationOrder) {
    EXPECT_EQ(RepeatableManager::InstanceIfAny(), nullptr);
    Engine::Scene* story = world.CreateScene("Story");
    // Story is active when the manager is created, yet the manager lands in the keep-alive scene,
    // so unloading Story leaves it and its list intact.
    world.SetActiveScene(story);
    RepeatableManager* manager = RepeatableManager::Instance();
    EXPECT_EQ(RepeatableManager::Instance(), manager);
    EXPECT_EQ(manager->GetGameObject()->GetName(), "RepeatableManager");
    EXPECT_TRUE(manager->GetGameObject()->GetScene()->IsKeepAlive());

    manager->Register(&a);
    manager->Register(&b);
    world.UnloadSceneNow(story);
    Frame();
    world.GetClock().SetTimeScale(0.f);
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"|", "A", "B", "|", "A", "B"}));
    EXPECT_EQ(a.deltas, (std::vector<float>{0.1f, 0.f})) << "game time: 0 while stopped, still called";
    EXPECT_EQ(RepeatableManager::Instance(), manager);
}

TEST_F(RepeatableManagerTest, ObjectRegisteredDuringTheWalkIsTickedInTheSameWalk) {
    RepeatableManager* manager = RepeatableManager::Instance();
    manager->Register(&a);
    manager->Register(&b);
    // C is appended while index 0 is being ticked, and the walk still reaches it at index 2.
    a.onTick = [&] { manager->Register(&c); };
    Frame();
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"|", "A", "B", "C", "|", "A", "B", "C"}));
}

TEST_F(RepeatableManagerTest, EntryMovingIntoAnUnregisteredSlotIsSkippedForThatFrameOnly) {
    RepeatableManager* manager = RepeatableManager::Instance();
    manager->Register(&a);
    manager->Register(&b);
    manager->Register(&c);
    // B leaves index 1 during its own tick, C moves from 2 to 1, and the walk goes on at 2, past
    // the end. C therefore misses the first frame and runs in the second.
    b.onTick = [&] { manager->Unregister(&b); };
    Frame();
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"|", "A", "B", "|", "A", "C"}));
}

TEST_F(RepeatableManagerTest, DestroyedObjectLeavesAMissingEntryThatIsSkippedNotRemoved) {
    RepeatableManager* manager = RepeatableManager::Instance();
    auto gone = std::make_unique<Ticker>("Gone", trace);
    manager->Register(&a);
    // Placed between two live entries, so C's tick shows that the walk passes over the gap.
    manager->Register(gone.get());
    manager->Register(&c);
    gone.reset();
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"|", "A", "C"}));
    EXPECT_EQ(manager->Count(), 3u);
}

TEST_F(RepeatableManagerTest, RegisteringTwiceAndUnregisteringTheAbsentAreRefused) {
    RepeatableManager* manager = RepeatableManager::Instance();
    Engine::CaptureSink log;
    manager->Register(&a);
    manager->Register(&a);
    manager->Unregister(&b);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Trying to register the same repeatable twice.",
                                        "Trying to unregister an unregistered repeatable."}));
    Frame();
    // A single A means the refused second registration added no entry.
    EXPECT_EQ(trace, (std::vector<std::string>{"|", "A"}));
}

TEST_F(RepeatableManagerTest, SecondManagerDestroysItsOwnObjectAndTheFirstStays) {
    RepeatableManager* manager = RepeatableManager::Instance();
    manager->Register(&a);
    Engine::CaptureSink log;
    Engine::GameObject* copy = world.CreateGameObject("Copy");
    copy->AddComponent<RepeatableManager>();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Repeatable manager duplicated. Destroying new copy"}));
    // The error is logged as the component is added; the object's absence is checked after a
    // frame.
    Frame();
    EXPECT_EQ(world.Find("Copy"), nullptr);
    EXPECT_EQ(RepeatableManager::Instance(), manager);
    EXPECT_EQ(trace, (std::vector<std::string>{"|", "A"}));
}
