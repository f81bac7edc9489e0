// The asset manager: refusals, the four load and unload operations with their timing, the unloading
// of everything but the global packs, and interrupting loads under way.
#include <gtest/gtest.h>

#include "content/AddressableAsset.h"
#include "content/AssetManager.h"
#include "content/operations/UnloadAssetAllAtOnceOperation.h"
#include "content/operations/UnloadAssetOneByOneOperation.h"
#include "tests/content/StreamingTestKit.h"

using namespace Velmora::AssetManagement;
using Engine::LogLevel;
using StreamingTest::ManualAsset;
using StreamingTest::StreamingFixture;

namespace {

// The timing checks take their tolerance from this: 1.5 frames is about 0.021 s, small against the
// 0.3 s between two one-by-one starts.
constexpr double FRAME = 1.0 / 72.0;

// Shared setup for the manager tests. Tests pass raw pointers around, so `owned` keeps the packs
// and assets built by Pack alive for the whole test, and `finished` counts the callbacks that came
// back.
struct Manager : StreamingFixture {
    std::vector<std::unique_ptr<Engine::Asset>> owned;
    int finished = 0;
    // The callback adds to the one counter of the fixture, so several requests in a test add up: a
    // load and then an unload bring it to 2. Tests that must tell two callbacks apart add 10 in
    // the other one.
    std::function<void()> Count() {
        return [this] { ++finished; };
    }

    // Builds a pack whose assets are named after it, so Pack("Pack_010", 2) holds Pack_010_0 and
    // Pack_010_1. With completeAtOnce the load ends inside the request; without it, an asset stays
    // loading until the test calls Complete on it.
    AssetPack* Pack(const std::string& id, int assets, bool completeAtOnce = false) {
        auto pack = std::make_unique<AssetPack>();
        pack->SetName(id);
        for (int i = 0; i < assets; ++i) {
            auto a = std::make_unique<ManualAsset>(id + "_" + std::to_string(i));
            a->completeAtOnce = completeAtOnce;
            // The pack gets a plain pointer before ownership moves to `owned`. Moving the
            // unique_ptr does not move the asset itself, so the pointer stays valid, also when the
            // vector grows.
            pack->assets.emplace_back(a.get());
            owned.push_back(std::move(a));
        }
        // The pack goes in after its assets, and the cast on the next line depends on that:
        // owned.back() must be the pack.
        owned.push_back(std::move(pack));
        return static_cast<AssetPack*>(owned.back().get());
    }
    // The cast is unchecked and the result is dereferenced, so this is only for entries that Pack
    // created. A null entry, an index out of range or an asset of another type must not be asked
    // for here.
    static ManualAsset& At(AssetPack* pack, int index) { return *static_cast<ManualAsset*>(pack->GetAsset(index)); }
    // Steps until the time passes t (game time).
    void StepTo(double t) {
        while (GameTime() < t - 1e-9) world.Step();
    }
    std::vector<std::string> Infos() const { return log.Messages(LogLevel::Info); }
};

// Each pack stands for one state: loading without an end, loaded, empty and never requested. A
// refused request must still call its callback, or a caller waiting for it would stop there.
TEST_F(Manager, RefusedRequestsLogWhyAndFinishAtOnce) {
    AssetPack* loading = Pack("Pack_Loading", 1);
    AssetPack* loaded = Pack("Pack_Loaded", 1, true);
    AssetPack* empty = Pack("Pack_Empty", 0);
    AssetPack* never = Pack("Pack_Never", 1);
    AssetManager::LoadAssetPack(loading, LoadType::AllAtOnce, nullptr);
    AssetManager::LoadAssetPack(loaded, LoadType::AllAtOnce, nullptr);
    ASSERT_TRUE(AssetManager::IsAssetPackLoaded(loaded));
    log.Clear();

    // The request takes the callback as a parameter, so the loop below can hand the same counter
    // to loads and unloads alike.
    struct Case {
        std::function<void(std::function<void()>)> request;
        LogLevel level;
        std::string message;
    };
    // The messages are compared as whole strings, so a change of wording in the manager has to be
    // made here too. The null pack is the one case without an id in its message.
    const std::vector<Case> cases = {
        {[&](auto f) { AssetManager::LoadAssetPack(nullptr, LoadType::AllAtOnce, f); }, LogLevel::Error,
         "Trying to load a null asset pack."},
        {[&](auto f) { AssetManager::LoadAssetPack(empty, LoadType::OneByOne, f); }, LogLevel::Warning,
         "Asset pack is empty. Id: Pack_Empty"},
        {[&](auto f) { AssetManager::LoadAssetPack(loading, LoadType::OneByOne, f); }, LogLevel::Error,
         "Trying to load an asset pack with the same id twice. Id: Pack_Loading"},
        {[&](auto f) { AssetManager::LoadAssetPack(loaded, LoadType::AllAtOnce, f); }, LogLevel::Error,
         "Trying to load an asset pack with an id that is already loaded. Id: Pack_Loaded"},
        {[&](auto f) { AssetManager::UnloadAssetPack(loading, LoadType::AllAtOnce, f); }, LogLevel::Error,
         "Trying to unload an asset packthat is not yet loaded. Id: Pack_Loading"},
        {[&](auto f) { AssetManager::UnloadAssetPack(never, LoadType::OneByOne, f); }, LogLevel::Error,
         "Trying to unload an unloaded asset pack. Id: Pack_Never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        log.Clear();
        finished = 0;
        c.request(Count());
        EXPECT_EQ(finished, 1) << "the caller's flow goes on";
        // Exactly one record is allowed, so a refusal may not log a second line on its way out.
        ASSERT_EQ(log.Records().size(), 1u);
        EXPECT_EQ(log.Records()[0].level, c.level);
        EXPECT_EQ(log.Records()[0].message, c.message);
    }
    EXPECT_EQ(At(loading, 0).startTimes.size(), 1u) << "the refused second load started nothing";
    // The one operation left is the first load of Pack_Loading. The refusals neither added an
    // operation nor removed that one, not even the refused unload of the same pack.
    EXPECT_EQ(AssetManager::OperationsCache().loadingOperations.Size(), 1u);
}

// No step is taken in this test, so the starts, the finish and the unload all have to happen
// inside the calls themselves.
TEST_F(Manager, AllAtOnceStartsEveryAssetAndFinishesWithTheLastCompletion) {
    AssetPack* pack = Pack("Pack_010", 3);
    AssetManager::LoadAssetPack(pack, LoadType::AllAtOnce, Count());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(pack, i).startTimes.size(), 1u) << i;
    EXPECT_TRUE(AssetManager::OperationsCache().loadingOperations.Contains("Pack_010"));
    // The assets complete in the order 2, 0, 1. The last index finishing first must not end the
    // load; only the third completion does.
    At(pack, 2).Complete();
    At(pack, 0).Complete();
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(AssetManager::IsAssetPackLoaded(pack));
    At(pack, 1).Complete();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(AssetManager::IsAssetPackLoaded(pack));
    // The operation has to be gone from the cache and from the running ones by the time the last
    // Complete returns, not some frames later.
    EXPECT_TRUE(AssetManager::OperationsCache().loadingOperations.Empty());
    EXPECT_EQ(AssetManager::RunningOperationCount(), 0u);

    AssetManager::UnloadAssetPack(pack, LoadType::AllAtOnce, Count());
    EXPECT_EQ(finished, 2) << "all at once, inside the request";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(pack, i).unloads, 1);
    EXPECT_FALSE(AssetManager::IsAssetPackLoaded(pack));
}

// The starts are driven by game time and not by completions: no asset completes until all four
// have been started.
TEST_F(Manager, OneByOneStartsALoadEveryThreeTenthsOfASecondAndFinishesWithTheLastCompletion) {
    AssetPack* pack = Pack("Pack_020", 4);
    AssetManager::LoadAssetPack(pack, LoadType::OneByOne, Count());
    // The fourth start is due at 0.9 s, so 1.2 s leaves a full interval in which a repeated start
    // would show up in the counts below.
    StepTo(1.2);
    const double expected[] = {0.0, 0.3, 0.6, 0.9};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(At(pack, i).startTimes.size(), 1u) << i;
        // A start can only happen on a step, so it may fall slightly after its due time. For asset
        // 2, due at 0.6 s, anything from about 0.579 to 0.621 s passes.
        EXPECT_NEAR(At(pack, i).startTimes[0], expected[i], 1.5 * FRAME) << i;
    }
    EXPECT_LT(At(pack, 0).startTimes[0], At(pack, 1).startTimes[0]);
    for (int i = 0; i < 3; ++i) At(pack, i).Complete();
    EXPECT_EQ(finished, 0);
    At(pack, 3).Complete();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(AssetManager::IsAssetPackLoaded(pack));
    EXPECT_EQ(AssetManager::RunningOperationCount(), 0u);
}

// With a single asset there is no second start to wait for, so the completion alone must end the
// load, well before the first 0.3 s interval is over.
TEST_F(Manager, OneByOneOfOneAssetFinishesWhenItCompletes) {
    AssetPack* pack = Pack("Pack_030", 1);
    AssetManager::LoadAssetPack(pack, LoadType::OneByOne, Count());
    Steps(3);
    At(pack, 0).Complete();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(AssetManager::IsAssetPackLoaded(pack));
    // At FRAME per step, 30 steps are about 0.42 s, which carries the test past the time at which
    // a next start would have been due.
    Steps(30);
    EXPECT_EQ(At(pack, 0).startTimes.size(), 1u) << "no start after the end";
}

// The unload needs one frame more than the pack has assets: three assets go on frames 1 to 3 and
// the callback comes on frame 4.
TEST_F(Manager, UnloadOneByOneTakesOneFramePerAssetAndFinishesOnTheFrameAfter) {
    AssetPack* pack = Pack("Pack_040", 3, true);
    AssetManager::LoadAssetPack(pack, LoadType::AllAtOnce, nullptr);
    ASSERT_TRUE(AssetManager::IsAssetPackLoaded(pack));
    AssetManager::UnloadAssetPack(pack, LoadType::OneByOne, Count());
    // The entries are running totals, not unloads per single frame, so 1, 2, 3, 3 means one asset
    // on each of the first three frames and none on the fourth.
    std::vector<int> unloadsPerFrame;
    for (int frame = 1; frame <= 4; ++frame) {
        world.Step();
        unloadsPerFrame.push_back(At(pack, 0).unloads + At(pack, 1).unloads + At(pack, 2).unloads);
        EXPECT_EQ(finished, frame == 4 ? 1 : 0) << frame;
    }
    EXPECT_EQ(unloadsPerFrame, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_FALSE(AssetManager::IsAssetPackLoaded(pack));
}

TEST_F(Manager, UnloadingAllButTheGlobalPacksKeepsTheGlobalOnes) {
    AssetPack* global = Pack("GlobalAssets", 2, true);
    AssetPack* scene010 = Pack("Pack_010", 2, true);
    AssetPack* scene020 = Pack("Pack_020", 1, true);
    global->SetIsGlobalAsset(true);
    // The assets complete at once, so all three packs are loaded when this loop ends, without a
    // step.
    for (AssetPack* p : {global, scene010, scene020}) AssetManager::LoadAssetPack(p, LoadType::AllAtOnce, nullptr);
    AssetManager::UnloadAllAssetPacksExceptGlobal(Count());
    // Two packs are unloaded but the callback runs once, for the whole request.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(AssetManager::IsAssetPackLoaded(global));
    EXPECT_FALSE(AssetManager::IsAssetPackLoaded(scene010));
    EXPECT_FALSE(AssetManager::IsAssetPackLoaded(scene020));
    EXPECT_EQ(At(global, 0).unloads + At(global, 1).unloads, 0);
    // Two assets of Pack_010 and one of Pack_020 make 3.
    EXPECT_EQ(At(scene010, 0).unloads + At(scene010, 1).unloads + At(scene020, 0).unloads, 3);
}

// With no load under way nothing would ever report back, so the callback has to run inside the
// call.
TEST_F(Manager, InterruptingNothingFinishesAtOnce) {
    AssetManager::InterruptAllLoadOperations(Count());
    EXPECT_EQ(finished, 1);
    AssetManager::InterruptAllLoadOperations(nullptr);  // no callback is fine too
}

// An all-at-once load has already started everything, so an interruption cannot stop it early. It
// waits for the open completions and then unloads the pack.
TEST_F(Manager, AnInterruptedAllAtOnceLoadReportsOnlyWhenEveryStartedLoadHasCompleted) {
    AssetPack* pack = Pack("Pack_050", 2);
    AssetManager::LoadAssetPack(pack, LoadType::AllAtOnce, Count());
    // Adding 10 separates the two callbacks: 10 means only the interruption reported, while 1 or
    // 11 would show that the load's own callback ran.
    AssetManager::InterruptAllLoadOperations([this] { finished += 10; });
    At(pack, 0).Complete();
    Steps(40);
    EXPECT_EQ(finished, 0);
    // Asset 0 has completed by now but must not be unloaded yet, because the pack is unloaded only
    // after asset 1 has completed as well.
    EXPECT_EQ(At(pack, 0).unloads, 0);
    At(pack, 1).Complete();
    EXPECT_EQ(finished, 10) << "the interruption's callback, not the load's";
    EXPECT_EQ(At(pack, 0).unloads, 1);
    EXPECT_EQ(At(pack, 1).unloads, 1);
    EXPECT_FALSE(AssetManager::IsAssetPackLoaded(pack));
    EXPECT_TRUE(AssetManager::OperationsCache().interruptedAssetPacks.Empty());
}

// An interruption only marks a one-by-one load. The load notices at whichever comes first, the
// next timed start or a completion, and the two cases force one of these each.
TEST_F(Manager, AnInterruptedOneByOneLoadStopsAtItsNextStartOrCompletion) {
    struct Case {
        const char* name;
        bool completeFirst;
        const char* trigger;
    };
    for (const Case& c : {Case{"next start", false, "LoadNextAsset"}, Case{"next completion", true, "OnAssetLoaded"}}) {
        SCOPED_TRACE(c.name);
        // The manager is used through static calls, so what the first case left behind would
        // otherwise reach the second.
        AssetManager::Reset();
        finished = 0;
        log.Clear();
        AssetPack* pack = Pack(std::string("Pack_") + c.name, 3);
        AssetManager::LoadAssetPack(pack, LoadType::OneByOne, Count());
        // Seven steps are about 0.1 s at FRAME per step: asset 0 has started, and asset 1 is not
        // due before 0.3 s.
        Steps(7);
        const double interruptedAt = GameTime();
        AssetManager::InterruptAllLoadOperations([this] { finished += 10; });
        EXPECT_EQ(Infos(), std::vector<std::string>{"Interrupt"});
        if (c.completeFirst) {
            // Ten steps in all are about 0.14 s, still before the next start, so the completion of
            // asset 0 is what the load meets first.
            Steps(3);
            At(pack, 0).Complete();
        } else {
            while (finished == 0 && GameTime() < 1.0) world.Step();
            // The loop above gives up at 1.0 s of game time, so a callback that never comes fails
            // the checks instead of hanging the test.
            EXPECT_LE(GameTime() - interruptedAt, 0.3 + FRAME) << "within 0.3 s";
        }
        EXPECT_EQ(finished, 10);
        // The middle entry names the place where the load noticed the interruption, which proves
        // that each case took the path it was meant to take.
        EXPECT_EQ(Infos(), (std::vector<std::string>{"Interrupt", c.trigger, "InterrupAssetLoading"}));
        EXPECT_EQ(At(pack, 1).startTimes.size(), 0u) << "no further load was started";
        // The unload goes over the whole pack, so the total is 3 although only asset 0 was ever
        // started.
        EXPECT_EQ(At(pack, 0).unloads + At(pack, 1).unloads + At(pack, 2).unloads, 3);
        EXPECT_EQ(AssetManager::RunningOperationCount(), 0u);
        // A load it had started and that completes later is ignored by the operation.
        if (At(pack, 0).Loading()) At(pack, 0).Complete();
        Steps(40);
        EXPECT_EQ(finished, 10);
        EXPECT_FALSE(AssetManager::IsAssetPackLoaded(pack));
        EXPECT_TRUE(AssetManager::OperationsCache().loadingOperations.Empty());
    }
}

// The interruption has one callback for both loads, and it must wait for the slower one. The loads
// report at different times because their types notice an interruption differently.
TEST_F(Manager, InterruptingTwoLoadsFinishesOnceAfterBothReportedAndWereUnloaded) {
    AssetPack* allAtOnce = Pack("Pack_060", 2);
    AssetPack* oneByOne = Pack("Pack_080", 2);
    AssetManager::LoadAssetPack(allAtOnce, LoadType::AllAtOnce, Count());
    AssetManager::LoadAssetPack(oneByOne, LoadType::OneByOne, Count());
    int interrupted = 0;
    AssetManager::InterruptAllLoadOperations([&] {
        ++interrupted;
        // Checking inside the callback proves the order: at this moment all four unloads must
        // already have happened, not just by the end of the test.
        EXPECT_EQ(
            At(allAtOnce, 0).unloads + At(allAtOnce, 1).unloads + At(oneByOne, 0).unloads + At(oneByOne, 1).unloads, 4)
            << "every asset of both packs was unloaded first";
    });
    Steps(30);  // the one-by-one load has reported; the other still waits for its loads
    EXPECT_EQ(interrupted, 0);
    EXPECT_EQ(AssetManager::OperationsCache().interruptedAssetPacks.Size(), 1u);
    At(allAtOnce, 0).Complete();
    At(allAtOnce, 1).Complete();
    EXPECT_EQ(interrupted, 1);
    // More time passes to show that the callback does not run a second time.
    Steps(40);
    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(finished, 0) << "interrupted loads never report as finished";
    EXPECT_TRUE(AssetManager::OperationsCache().interruptedAssetPacks.Empty());
}

// An asset that is not loaded yet ignores Unload, so a load still running when its pack is
// unloaded completes afterwards and keeps its reference. This needs real addressable assets, which
// is why Pack is not used.
TEST_F(Manager, AssetsStillLoadingWhenTheirPackWasInterruptedStayLoaded) {
    episode.Write("assets/Content/Sky.asset.json", R"({"type": "Texture"})");
    // A load takes 60 steps here. The checks fall after 2 + 25 = 27 steps, when the load is still
    // running but the next start at 0.3 s has passed, and after 67 steps, when it has completed.
    Open(60);
    auto pack = std::make_unique<AssetPack>();
    pack->SetName("Pack_090");
    std::vector<std::unique_ptr<AddressableAsset>> assets;
    for (const char* name : {"Sky_A", "Sky_B"}) {
        assets.push_back(std::make_unique<AddressableAsset>());
        // Both assets share one key, so a second start would show as a reference count of 2.
        assets.back()->Setup(name, Engine::AddressableKey{"assets/Content/Sky"});
        pack->assets.emplace_back(assets.back().get());
    }
    AssetManager::LoadAssetPack(pack.get(), LoadType::OneByOne, Count());
    Steps(2);
    AssetManager::InterruptAllLoadOperations(Count());
    Steps(25);
    // The load and the interruption both got the counting callback, so 1 means that only one of
    // them reported.
    EXPECT_EQ(finished, 1) << "interrupted at the next start";
    EXPECT_FALSE(assets[0]->isLoaded) << "still loading";
    Steps(40);
    EXPECT_TRUE(assets[0]->isLoaded) << "it completed on its own and stays loaded";
    EXPECT_EQ(addressables->ReferenceCount("assets/Content/Sky"), 1);
    EXPECT_FALSE(assets[1]->isLoaded) << "never started";
}

// A pack counts its assets' completions and not their success, so IsAssetPackLoaded does not
// promise that each asset is usable.
TEST_F(Manager, AFailedAddressableLoadStillRecordsThePackAsLoaded) {
    Open(1);
    auto pack = std::make_unique<AssetPack>();
    pack->SetName("Pack_100");
    AddressableAsset lost;
    lost.Setup("Lost", Engine::AddressableKey{"assets/Nowhere"});
    pack->assets.emplace_back(&lost);
    AssetManager::LoadAssetPack(pack.get(), LoadType::AllAtOnce, Count());
    Steps(1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(AssetManager::IsAssetPackLoaded(pack.get()));
}

// A null entry must count towards the end of the load, or a pack of two entries with one real
// asset would wait forever. The gap is logged with its index, here 1.
TEST_F(Manager, MissingPackEntriesCountAsLoadedAndAreSkippedOnUnload) {
    AssetPack* pack = Pack("Pack_130", 1, true);
    pack->assets.emplace_back(nullptr);
    AssetManager::LoadAssetPack(pack, LoadType::AllAtOnce, Count());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Asset pack Pack_130 has no asset at index 1"));
    AssetManager::UnloadAssetPack(pack, LoadType::AllAtOnce, Count());
    EXPECT_EQ(finished, 2);
}

// The operations are built directly, without a request to the manager. Interrupt on them only has
// to log an error that names the operation and the pack.
TEST_F(Manager, UnloadOperationsCannotBeInterrupted) {
    AssetPack* pack = Pack("Pack_140", 1, true);
    auto allAtOnce = std::make_shared<UnloadAssetAllAtOnceOperation>(pack);
    allAtOnce->Interrupt();
    auto oneByOne = std::make_shared<UnloadAssetOneByOneOperation>(pack);
    oneByOne->Interrupt();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"UnloadAssetAllAtOnceOperation cannot be interrupted (pack Pack_140)",
                                        "UnloadAssetOneByOneOperation cannot be interrupted (pack Pack_140)"}));
}

}  // namespace
