/*
 * Runs a SoundEngine over a temporary folder and checks its banks, events, parameters and clock
 * through its queries. Banks declare the events and parameters, so a test loads the Init bank and
 * then the banks it needs before it posts or sets anything. A posted event becomes an instance on
 * an object, and its time passes only through Render; asynchronous loads report only through
 * DeliverCompletions. The tests make both calls by hand, except where the engine is attached to a
 * world whose frames make them. The last test covers the scopes that choose the current engine.
 */
#include "platform/sound/SoundEngine.h"

#include "SoundTestFolder.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace Engine::Sound;
using SoundTests::EPISODE_PACKAGE;
using SoundTests::SoundTestFolder;

namespace {

// The numbers need only differ from each other; no object is registered before an event is posted
// on it.
constexpr GameObjectId LEFT_HAND = 101;
constexpr GameObjectId RIGHT_HAND = 102;

// An engine with the episode package open, before any bank is loaded.
class SoundEngineTest : public ::testing::Test {
protected:
    SoundEngineTest() {
        folder.Write("obb/Nimbrel_Ep01.pck", EPISODE_PACKAGE);
        // The base path comes first, because the package is then opened by its bare file name and
        // has to be found under "obb".
        EXPECT_EQ(engine.AddBasePath("obb"), SoundResult::Success);
        EXPECT_EQ(engine.LoadFilePackage("Nimbrel_Ep01.pck"), SoundResult::Success);
    }

    // Init goes first, since other banks are refused without it. An ASSERT that fails in here
    // leaves only this helper, and the test that called it goes on.
    void LoadAll() {
        ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
        ASSERT_EQ(engine.LoadBank("Menu"), SoundResult::Success);
        ASSERT_EQ(engine.LoadBank("Sc160"), SoundResult::Success);
    }

    // Declared before the engine, which is built from its root; members are destroyed in reverse
    // order, so the folder also outlasts the engine.
    SoundTestFolder folder;
    SoundEngine engine{folder.Root()};
};

using Completion = std::pair<std::string, SoundResult>;

// Posts and gives the playing id (INVALID_PLAYING_ID when it did not start).
PlayingId Post(SoundEngine& engine, std::string_view eventName, GameObjectId object) {
    // Set beforehand, so that a refused post, which starts no instance, gives INVALID_PLAYING_ID.
    // The result code is dropped here; tests that need it call PostEvent themselves.
    PlayingId id = INVALID_PLAYING_ID;
    engine.PostEvent(eventName, object, &id);
    return id;
}

}  // namespace

TEST_F(SoundEngineTest, InitBankMustComeFirst) {
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.LoadBank("Menu"), SoundResult::NotInitialized);
    EXPECT_FALSE(engine.IsBankLoaded("Menu"));

    EXPECT_EQ(engine.LoadInitBank(), SoundResult::Success);
    EXPECT_TRUE(engine.IsInitialized());
    EXPECT_EQ(engine.LoadInitBank(), SoundResult::BankAlreadyLoaded);
    EXPECT_EQ(engine.LoadBank("Menu"), SoundResult::Success);

    // Without Init again, further loads are refused.
    EXPECT_EQ(engine.UnloadBank("Init"), SoundResult::Success);
    EXPECT_EQ(engine.LoadBank("Sc160"), SoundResult::NotInitialized);
}

TEST_F(SoundEngineTest, SynchronousLoadRecordsItsFlags) {
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    // The two flags are opposite in the two loads, so a mix-up of decodeBank and saveDecodedBank
    // would show.
    ASSERT_EQ(engine.LoadBank("Menu", true, false), SoundResult::Success);
    ASSERT_EQ(engine.LoadBank("Sc160", false, true), SoundResult::Success);

    // Banks are listed in the order they were loaded, with Init counted among them.
    const std::vector<LoadedBankInfo> banks = engine.LoadedBanks();
    ASSERT_EQ(banks.size(), 3u);
    EXPECT_EQ(banks[0].name, "Init");
    EXPECT_EQ(banks[1].name, "Menu");
    EXPECT_TRUE(banks[1].decodeBank);
    EXPECT_FALSE(banks[1].saveDecodedBank);
    EXPECT_EQ(banks[2].name, "Sc160");
    EXPECT_FALSE(banks[2].decodeBank);
    EXPECT_TRUE(banks[2].saveDecodedBank);
    EXPECT_FALSE(banks[2].loadedAsync);
    // The bank came out of the package opened in the fixture, and its record names that package by
    // id.
    EXPECT_EQ(banks[2].package, engine.OpenPackages().at(0).id);
    EXPECT_EQ(banks[2].eventCount, 2u);
    EXPECT_EQ(banks[2].parameterCount, 1u);
}

TEST_F(SoundEngineTest, AsyncLoadCompletesOnlyAtALaterFrame) {
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    std::vector<Completion> done;
    // The callback must not run inside this call, nor may the bank count as loaded yet; until
    // delivery it shows only as a pending load.
    engine.LoadBankAsync("Menu", [&](const std::string& name, SoundResult r) { done.emplace_back(name, r); });
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(engine.IsBankLoaded("Menu"));
    EXPECT_EQ(engine.PendingLoadCount(), 1u);

    // Stands for the start of a frame. With the latency left as it was, the first one delivers.
    engine.DeliverCompletions();
    ASSERT_EQ(done, (std::vector<Completion>{{"Menu", SoundResult::Success}}));
    EXPECT_TRUE(engine.IsBankLoaded("Menu"));
    EXPECT_TRUE(engine.FindLoadedBank("Menu")->loadedAsync);
    EXPECT_EQ(engine.PendingLoadCount(), 0u);

    engine.DeliverCompletions();
    EXPECT_EQ(done.size(), 1u);  // delivered once only

    // A longer latency waits that many frame starts.
    engine.SetLoadLatencyFrames(3);
    engine.LoadBankAsync("Sc160", [&](const std::string& name, SoundResult r) { done.emplace_back(name, r); });
    engine.DeliverCompletions();
    engine.DeliverCompletions();
    EXPECT_EQ(done.size(), 1u);
    EXPECT_FALSE(engine.IsBankLoaded("Sc160"));
    engine.DeliverCompletions();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], (Completion{"Sc160", SoundResult::Success}));
}

TEST_F(SoundEngineTest, AsyncLoadReportsFailuresLaterToo) {
    std::vector<Completion> done;
    auto record = [&](const std::string& name, SoundResult r) { done.emplace_back(name, r); };
    // Init is loaded before the delivery and the load still fails, because its outcome goes by the
    // commands that came before it, not by the state at delivery.
    engine.LoadBankAsync("Menu", record);  // asked for before Init: commands run in order
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    engine.LoadBankAsync("NoSuchBank", record);  // in no package, no loose file
    engine.LoadBankAsync("../Escape", record);   // not a bank name
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(engine.IsBankLoaded("Menu"));

    engine.DeliverCompletions();
    // Even a name that could be refused at once is reported through the callback, and the reports
    // come in the order of the requests.
    EXPECT_EQ(done, (std::vector<Completion>{{"Menu", SoundResult::NotInitialized},
                                             {"NoSuchBank", SoundResult::FileNotFound},
                                             {"../Escape", SoundResult::InvalidName}}));

    // Loading a loaded bank again fails with BankAlreadyLoaded, on either path.
    ASSERT_EQ(engine.LoadBank("Menu"), SoundResult::Success);
    EXPECT_EQ(engine.LoadBank("Menu"), SoundResult::BankAlreadyLoaded);
    done.clear();
    engine.LoadBankAsync("Menu", record);
    engine.DeliverCompletions();
    EXPECT_EQ(done, (std::vector<Completion>{{"Menu", SoundResult::BankAlreadyLoaded}}));
}

TEST_F(SoundEngineTest, LoadsAskedForInACallbackWaitForALaterFrame) {
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    std::vector<Completion> done;
    auto record = [&](const std::string& name, SoundResult r) { done.emplace_back(name, r); };
    // Asks for a second load while the first is being delivered. That load has to wait for the
    // next frame start made from outside, or a chain of callbacks could run through many loads in
    // one frame.
    engine.LoadBankAsync("Menu", [&](const std::string& name, SoundResult r) {
        record(name, r);
        engine.LoadBankAsync("Sc160", record);
        engine.DeliverCompletions();  // a nested frame start must not deliver it now
    });
    engine.DeliverCompletions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(engine.IsBankLoaded("Sc160"));
    engine.DeliverCompletions();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], (Completion{"Sc160", SoundResult::Success}));
}

// Bank commands keep their order: an unload after an async load leaves the bank unloaded, and the
// load's callback still comes at its frame.
TEST_F(SoundEngineTest, UnloadAfterAPendingAsyncLoadLeavesTheBankUnloaded) {
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    std::vector<Completion> done;
    engine.LoadBankAsync("Menu", [&](const std::string& name, SoundResult r) { done.emplace_back(name, r); });
    // Succeeds although the bank does not count as loaded yet: the load was asked for first, so
    // for the order of commands there is a bank to unload.
    EXPECT_EQ(engine.UnloadBank("Menu"), SoundResult::Success);
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(engine.IsBankLoaded("Menu"));
    engine.DeliverCompletions();
    // The load itself worked, so its callback says Success, although the bank is already gone when
    // it comes.
    EXPECT_EQ(done, (std::vector<Completion>{{"Menu", SoundResult::Success}}));
    EXPECT_FALSE(engine.IsBankLoaded("Menu"));
}

TEST_F(SoundEngineTest, UnloadedBanksTakeTheirEventsAndInstancesAlong) {
    LoadAll();
    // Written as a loose file beside the package. It declares an event that Menu has too, so the
    // test can tell the event's name from the bank that an instance came from.
    folder.Write("obb/MenuAlt.bnk", R"({"events": [{"name": "Nimbrel_Home_Menu_Play", "loop": true}]})");
    ASSERT_EQ(engine.LoadBank("MenuAlt"), SoundResult::Success);

    const PlayingId music = Post(engine, "Nimbrel_Home_Menu_Play", LEFT_HAND);
    const PlayingId touch = Post(engine, "SC_160_Line_Touch", LEFT_HAND);
    ASSERT_NE(touch, INVALID_PLAYING_ID);
    // Both banks declare the event, and the instance belongs to Menu, the one loaded first.
    EXPECT_EQ(engine.PlayingInstances(LEFT_HAND).at(0).bankName, "Menu");

    // Takes along the touch instance and the names that only this bank declared; the music from
    // Menu plays on.
    EXPECT_EQ(engine.UnloadBank("Sc160"), SoundResult::Success);
    EXPECT_EQ(engine.UnloadBank("Sc160"), SoundResult::BankNotLoaded);
    EXPECT_FALSE(engine.IsPlaying(touch));
    EXPECT_TRUE(engine.IsPlaying(music));
    EXPECT_FALSE(engine.IsEventKnown("SC_160_Line_Touch"));
    EXPECT_FALSE(engine.IsParameterKnown("HandVelocity"));
    EXPECT_EQ(Post(engine, "SC_160_Line_Touch", LEFT_HAND), INVALID_PLAYING_ID);
    EXPECT_EQ(engine.UnknownEventCount(), 1u);

    // Another loaded bank still declares the music event, so it stays known.
    EXPECT_EQ(engine.UnloadBank("Menu"), SoundResult::Success);
    // An instance ends with the bank it came from, even where another bank declares the same
    // event. A new post then finds the event in MenuAlt.
    EXPECT_FALSE(engine.IsPlaying(music));
    EXPECT_TRUE(engine.IsEventKnown("Nimbrel_Home_Menu_Play"));
    EXPECT_FALSE(engine.IsEventKnown("Nimbrel_Home_Menu_Stop"));
    const PlayingId again = Post(engine, "Nimbrel_Home_Menu_Play", LEFT_HAND);
    ASSERT_NE(again, INVALID_PLAYING_ID);
    EXPECT_EQ(engine.PlayingInstances(LEFT_HAND).at(0).bankName, "MenuAlt");
}

TEST_F(SoundEngineTest, EventsPlayTheirTimeLoopsPlayUntilStopped) {
    LoadAll();
    // Moves the clock off 0 first, so that the start times below show the engine's time and not
    // just a default.
    engine.Render(0.25f);
    const PlayingId music = Post(engine, "Nimbrel_Home_Menu_Play", GLOBAL_OBJECT);
    const PlayingId touch = Post(engine, "SC_160_Line_Touch", RIGHT_HAND);
    const PlayingId explo = Post(engine, "Sc_160_explo", RIGHT_HAND);
    ASSERT_NE(music, INVALID_PLAYING_ID);
    EXPECT_NE(music, touch);
    EXPECT_EQ(engine.PlayingCount(RIGHT_HAND), 2u);
    EXPECT_EQ(engine.PlayingInstances(RIGHT_HAND).at(0).startTime, 0.25);

    engine.Render(0.5f);  // explo (0.5 s) has run its time
    EXPECT_TRUE(engine.IsPlaying(touch));
    EXPECT_FALSE(engine.IsPlaying(explo));
    // The touch has now run 0.5 + 0.75 = 1.25 s of its 1.5 s.
    engine.Render(0.75f);
    EXPECT_TRUE(engine.IsPlaying(touch));
    EXPECT_EQ(engine.PlayingInstances(RIGHT_HAND).at(0).elapsed, 1.25);
    // An instance is over once its elapsed time reaches its length; it need not pass it.
    engine.Render(0.25f);  // touch reaches 1.5 s
    EXPECT_FALSE(engine.IsPlaying(touch));
    for (int i = 0; i < 100; ++i) engine.Render(1.0f);
    EXPECT_TRUE(engine.IsPlaying(music));
    // The touch and explo ran out. The looping music never finishes by itself, even after 100 more
    // seconds.
    EXPECT_EQ(engine.FinishedInstanceCount(), 2u);

    // The history keeps each post in order with its object, time and id, also after the instance
    // has ended.
    const std::vector<PostedEvent>& history = engine.PostedEvents();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1].eventName, "SC_160_Line_Touch");
    EXPECT_EQ(history[1].object, RIGHT_HAND);
    EXPECT_EQ(history[1].time, 0.25);
    EXPECT_EQ(history[1].playingId, touch);
}

TEST_F(SoundEngineTest, StopEventStopsItsTargetOnThatObjectOnly) {
    LoadAll();
    const PlayingId left = Post(engine, "Nimbrel_Home_Menu_Play", LEFT_HAND);
    const PlayingId right = Post(engine, "Nimbrel_Home_Menu_Play", RIGHT_HAND);
    Post(engine, "Nimbrel_Home_Menu_Stop", LEFT_HAND);
    EXPECT_FALSE(engine.IsPlaying(left));
    EXPECT_TRUE(engine.IsPlaying(right));
    // Only the music on the left hand is counted; the stop event looks at the object it is posted
    // on.
    EXPECT_EQ(engine.StoppedInstanceCount(), 1u);
}

TEST_F(SoundEngineTest, UnknownEventsDoNothingAndAreTalliedByName) {
    LoadAll();
    EXPECT_EQ(Post(engine, "Sc030_Portal_Opens", LEFT_HAND), INVALID_PLAYING_ID);
    EXPECT_EQ(Post(engine, "Sc030_Portal_Opens", RIGHT_HAND), INVALID_PLAYING_ID);
    EXPECT_EQ(Post(engine, "sc_160_explo", LEFT_HAND), INVALID_PLAYING_ID);  // names compare exactly
    // ALL_OBJECTS is no place to post on. The event itself is known, so this is not tallied as an
    // unknown one.
    EXPECT_EQ(Post(engine, "Sc_160_explo", ALL_OBJECTS), INVALID_PLAYING_ID);
    EXPECT_EQ(engine.PostEvent("Sc030_Portal_Opens", LEFT_HAND), SoundResult::IDNotFound);
    EXPECT_EQ(engine.PostEvent("Sc_160_explo", ALL_OBJECTS), SoundResult::InvalidObject);
    EXPECT_EQ(engine.PlayingCount(), 0u);
    EXPECT_TRUE(engine.PostedEvents().empty());
    // Three posts of the portal event and one of the lower-case name make 4; the two refused for
    // their object are left out.
    EXPECT_EQ(engine.UnknownEventCount(), 4u);
    EXPECT_EQ(engine.UnknownEventTally(), (NameTally{{"Sc030_Portal_Opens", 3}, {"sc_160_explo", 1}}));
    // One warning per unknown name, not per post.
    std::size_t warnings = 0;
    // Each comparison adds 0 or 1, so the sum counts the diagnostics with this code.
    for (const SoundDiagnostic& d : engine.Diagnostics()) warnings += d.code == SoundResult::IDNotFound;
    EXPECT_EQ(warnings, 2u);
}

TEST_F(SoundEngineTest, ParametersFallBackFromObjectToGlobalToDefaultAndClamp) {
    LoadAll();
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", LEFT_HAND), 2.0f);  // declared default
    EXPECT_EQ(engine.SetRTPCValue("HandVelocity", 4.0f), SoundResult::Success);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", LEFT_HAND), 4.0f);  // global
    EXPECT_EQ(engine.SetRTPCValue("HandVelocity", 7.5f, LEFT_HAND), SoundResult::Success);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", LEFT_HAND), 7.5f);  // its own
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", RIGHT_HAND), 4.0f);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity"), 4.0f);

    // A value outside the declared range is taken and clamped, not refused: 25 becomes 10, and
    // below -3 becomes 0 and 100.5 becomes 100.
    EXPECT_EQ(engine.SetRTPCValue("HandVelocity", 25.0f, RIGHT_HAND), SoundResult::Success);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", RIGHT_HAND), 10.0f);
    EXPECT_EQ(engine.SetRTPCValue("Planes_Head_Distance", -3.0f), SoundResult::Success);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("Planes_Head_Distance"), 0.0f);
    EXPECT_EQ(engine.SetRTPCValue("Planes_Head_Distance", 100.5f), SoundResult::Success);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("Planes_Head_Distance"), 100.0f);

    // NaN cannot be clamped into a range, so it is refused and the earlier 7.5 stays.
    EXPECT_EQ(engine.SetRTPCValue("HandVelocity", std::numeric_limits<float>::quiet_NaN(), LEFT_HAND),
              SoundResult::InvalidValue);
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", LEFT_HAND), 7.5f);
    EXPECT_EQ(engine.SetRTPCValue("HandVelocity", 1.0f, ALL_OBJECTS), SoundResult::InvalidObject);

    // An unknown parameter is refused and tallied by name, for the global value and for an object
    // alike. Setting it does not make it known, and reading it gives 0.
    EXPECT_EQ(engine.SetRTPCValue("PortalScale", 1.0f), SoundResult::IDNotFound);
    EXPECT_EQ(engine.SetRTPCValue("PortalScale", 2.0f, LEFT_HAND), SoundResult::IDNotFound);
    EXPECT_EQ(engine.UnknownParameterCount(), 2u);
    EXPECT_EQ(engine.UnknownParameterTally(), (NameTally{{"PortalScale", 2}}));
    EXPECT_FALSE(engine.IsParameterKnown("PortalScale"));
    EXPECT_EQ(engine.GetRTPCValue("PortalScale"), 0.0f);

    // Forgetting an object drops its own values and its instances, not the global value.
    Post(engine, "SC_160_Line_Touch", LEFT_HAND);
    engine.UnregisterObject(LEFT_HAND);
    // With its own 7.5 gone, the object falls back to the global 4.
    EXPECT_FLOAT_EQ(engine.GetRTPCValue("HandVelocity", LEFT_HAND), 4.0f);
    EXPECT_EQ(engine.PlayingCount(LEFT_HAND), 0u);
}

TEST_F(SoundEngineTest, SuspendFreezesInstancesUntilWakeup) {
    LoadAll();
    const PlayingId touch = Post(engine, "SC_160_Line_Touch", LEFT_HAND);
    // With false, rendering stops too: the calls to Render are still counted, but neither the
    // engine's time nor an instance moves.
    engine.Suspend(false);
    EXPECT_TRUE(engine.IsSuspended());
    for (int i = 0; i < 10; ++i) engine.Render(1.0f);
    EXPECT_TRUE(engine.IsPlaying(touch));
    EXPECT_EQ(engine.PlayingInstances(LEFT_HAND).at(0).elapsed, 0.0);
    EXPECT_EQ(engine.Time(), 0.0);
    EXPECT_EQ(engine.RenderCount(), 10u);

    engine.WakeupFromSuspend();
    EXPECT_FALSE(engine.IsSuspended());
    // Only time after waking counts for the touch: 1 s is short of its 1.5 s, and the second
    // render takes it past its end.
    engine.Render(1.0f);
    EXPECT_TRUE(engine.IsPlaying(touch));
    engine.Render(1.0f);
    EXPECT_FALSE(engine.IsPlaying(touch));
    // The ten frozen seconds are left out, so only the two renders since waking show.
    EXPECT_DOUBLE_EQ(engine.Time(), 2.0);

    // Suspended with rendering kept on, time still runs.
    const PlayingId explo = Post(engine, "Sc_160_explo", LEFT_HAND);
    engine.Suspend(true);
    // One render of 1 s is more than the 0.5 s of explo, so it ends although the engine is
    // suspended.
    engine.Render(1.0f);
    EXPECT_FALSE(engine.IsPlaying(explo));
}

TEST_F(SoundEngineTest, StopAllStopsOneObjectOrEverything) {
    LoadAll();
    Post(engine, "Nimbrel_Home_Menu_Play", LEFT_HAND);
    Post(engine, "SC_160_Line_Touch", LEFT_HAND);
    Post(engine, "Nimbrel_Home_Menu_Play", RIGHT_HAND);
    Post(engine, "Nimbrel_Home_Menu_Play", GLOBAL_OBJECT);

    // Two of the four instances are on the left hand. The other two, one of them on GLOBAL_OBJECT,
    // go with the call that names no object, which brings the stopped count to 4.
    engine.StopAll(LEFT_HAND);
    EXPECT_EQ(engine.PlayingCount(LEFT_HAND), 0u);
    EXPECT_EQ(engine.PlayingCount(), 2u);
    engine.StopAll();
    EXPECT_EQ(engine.PlayingCount(), 0u);
    EXPECT_EQ(engine.StoppedInstanceCount(), 4u);
}

// Attached to a world, the engine delivers its loads at the start of each frame (before the frame
// renders) and renders the frame's unscaled time at its end, also while game time stands still;
// detached, the world's frames leave it alone.
TEST_F(SoundEngineTest, AnAttachedEngineFollowsTheWorldsFrames) {
    Engine::World world;
    world.GetClock().frameTime = 0.25;
    // Game time stands still for the whole test, so any time the engine shows must come from
    // unscaled time.
    world.GetClock().SetTimeScale(0.0f);
    engine.Attach(world);
    EXPECT_EQ(engine.AttachedWorld(), &world);
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    std::vector<std::uint64_t> rendersAtDelivery;
    auto note = [&](const std::string&, SoundResult r) {
        EXPECT_EQ(r, SoundResult::Success);
        // The number of renders at delivery gives the order within a frame: 0 means that the load
        // arrived before the first frame rendered.
        rendersAtDelivery.push_back(engine.RenderCount());
    };
    engine.LoadBankAsync("Menu", note);
    ASSERT_EQ(engine.LoadBank("Sc160"), SoundResult::Success);
    const PlayingId explo = Post(engine, "Sc_160_explo", RIGHT_HAND);  // 0.5 s

    world.Step();
    EXPECT_EQ(rendersAtDelivery, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(engine.RenderCount(), 1u);
    EXPECT_EQ(engine.Time(), 0.25);
    EXPECT_TRUE(engine.IsPlaying(explo));
    // The second frame of 0.25 s brings explo to its 0.5 s.
    world.Step();
    EXPECT_FALSE(engine.IsPlaying(explo));

    engine.Detach();
    EXPECT_EQ(engine.AttachedWorld(), nullptr);
    // Unloaded first so that the next load can succeed; a bank still loaded would give
    // BankAlreadyLoaded, and the callback expects Success.
    ASSERT_EQ(engine.UnloadBank("Menu"), SoundResult::Success);
    engine.LoadBankAsync("Menu", note);
    // With the engine detached, this frame neither renders nor delivers, and the load stays
    // pending.
    world.Step();
    EXPECT_EQ(engine.RenderCount(), 2u);
    EXPECT_EQ(rendersAtDelivery.size(), 1u);
    EXPECT_EQ(engine.PendingLoadCount(), 1u);

    // Attached to another world for a frame, then detached from it before it goes.
    {
        Engine::World other;
        engine.Attach(other);
        // The load left pending by the first world is delivered by this one: it waits in the
        // engine, not in the world. The frame also adds the third render.
        other.Step();
        EXPECT_EQ(rendersAtDelivery.size(), 2u);
        engine.Detach();
    }
    world.Step();
    EXPECT_EQ(engine.RenderCount(), 3u);
}

// A scope makes its engine the current one and, when it ends, puts back the one before it, or none
// after the outermost. Making an engine does not make it current.
TEST(SoundEngineScopeTest, CurrentEngineFollowsTheScopes) {
    SoundTestFolder folder;
    SoundEngine outer(folder.Root());
    SoundEngine inner(folder.Root());
    EXPECT_EQ(SoundEngine::Current(), nullptr);
    {
        SoundEngineScope outerScope(outer);
        EXPECT_EQ(SoundEngine::Current(), &outer);
        {
            SoundEngineScope innerScope(inner);
            EXPECT_EQ(SoundEngine::Current(), &inner);
        }
        EXPECT_EQ(SoundEngine::Current(), &outer);
    }
    EXPECT_EQ(SoundEngine::Current(), nullptr);
}
