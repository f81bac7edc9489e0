// Sounds placed in the scene (emitters that follow their objects, the listener on the camera), the
// audio language's bank variants, and how failed calls are reported.
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"

#include "SoundTestFolder.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Engine::Sound;
using SoundTests::EPISODE_PACKAGE;
using SoundTests::SoundTestFolder;

namespace {

// The two VO banks differ in the duration of VO_Line, 2 for the plain one and 3 for the Spanish
// one, so the duration tells which was loaded. Music has no variant.
constexpr const char* LANGUAGE_PACKAGE = R"({
  "banks": [
    { "name": "Init" },
    { "name": "VO", "events": [ { "name": "VO_Line", "duration": 2 } ] },
    { "name": "VO", "language": "Spanish", "events": [ { "name": "VO_Line", "duration": 3 } ] },
    { "name": "Music", "events": [ { "name": "Music_Play", "loop": true } ] }
  ]
})";

// Opens the language package but loads no bank, because the tests need to choose the language
// before or after the banks load.
class SoundLanguageTest : public ::testing::Test {
protected:
    SoundLanguageTest() {
        folder.Write("obb/Lang.pck", LANGUAGE_PACKAGE);
        // EXPECT is used because the ASSERT macros return from the function and do not compile in
        // a constructor.
        EXPECT_EQ(engine.AddBasePath("obb"), SoundResult::Success);
        EXPECT_EQ(engine.LoadFilePackage("Lang.pck"), SoundResult::Success);
    }
    SoundTestFolder folder;
    SoundEngine engine{folder.Root()};
};

TEST_F(SoundLanguageTest, ALanguageSetBeforeTheBanksLoadPicksItsVariantsElseThePlainBank) {
    EXPECT_EQ(engine.SetCurrentLanguage("Spanish"), SoundResult::Success);
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    EXPECT_EQ(engine.SetCurrentLanguage("Spanish"), SoundResult::Success) << "Init alone does not lock it";
    ASSERT_EQ(engine.LoadBank("VO"), SoundResult::Success);
    ASSERT_EQ(engine.LoadBank("Music"), SoundResult::Success);

    EXPECT_EQ(engine.FindLoadedBank("VO")->language, "Spanish");
    EXPECT_EQ(engine.FindEvent("VO_Line")->duration, 3.0f);
    EXPECT_EQ(engine.FindLoadedBank("Music")->language, "") << "no variant: the plain bank";

    // A loose variant file in the language's folder is found the same way.
    folder.Write("obb/Spanish/Extra.bnk", R"({"events": [{"name": "Extra_Es"}]})");
    // With a plain Extra.bnk beside the variant, finding Extra_Es and not Extra_Plain shows that
    // the language's folder is tried first.
    folder.Write("obb/Extra.bnk", R"({"events": [{"name": "Extra_Plain"}]})");
    ASSERT_EQ(engine.LoadBank("Extra"), SoundResult::Success);
    EXPECT_TRUE(engine.IsEventKnown("Extra_Es"));
    EXPECT_FALSE(engine.IsEventKnown("Extra_Plain"));
}

TEST_F(SoundLanguageTest, SwitchingAfterBanksLoadOrWhileOneIsLoadingIsRefused) {
    std::vector<SoundDiagnostic> said;
    engine.SetDiagnosticSink([&](const SoundDiagnostic& d) { said.push_back(d); });
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    // The load is only queued by this call. It already locks the language, since a switch now
    // could leave banks of two languages loaded together.
    engine.LoadBankAsync("VO", {});
    EXPECT_EQ(engine.SetCurrentLanguage("Spanish"), SoundResult::LanguageLocked) << "a load is waiting";
    engine.DeliverCompletions();
    engine.DeliverCompletions();
    // After the two deliveries the bank counts as loaded, so the next refusal is due to a loaded
    // bank and no longer to a waiting one.
    ASSERT_TRUE(engine.IsBankLoaded("VO"));
    EXPECT_EQ(engine.SetCurrentLanguage("Spanish"), SoundResult::LanguageLocked);
    EXPECT_EQ(engine.CurrentLanguage(), "");
    EXPECT_EQ(engine.FindEvent("VO_Line")->duration, 2.0f) << "the plain bank stays in force";
    // The two refused switches are all that was reported; the successful loads said nothing. The
    // count is taken before the invalid name below is tried.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1].level, SoundDiagnosticLevel::Warning);
    EXPECT_EQ(said[1].code, SoundResult::LanguageLocked);

    // VO is still loaded, yet the answer is InvalidName and not LanguageLocked, so the name is
    // checked before the lock.
    EXPECT_EQ(engine.SetCurrentLanguage("../Spanish"), SoundResult::InvalidName);
    // Once the banks are unloaded again the language may change.
    ASSERT_EQ(engine.UnloadBank("VO"), SoundResult::Success);
    // Init is still loaded at this point and does not stand in the way.
    EXPECT_EQ(engine.SetCurrentLanguage("Spanish"), SoundResult::Success);
}

TEST(SoundPackageLanguage, AVariantIsUniquePerNameAndLanguage) {
    Engine::ContentDiagnostics d;
    // The same name in two languages is allowed. The name and the language must both match for a
    // duplicate, as in the next package.
    EXPECT_TRUE(ParseSoundPackage(LANGUAGE_PACKAGE, "Lang.pck", d).has_value());
    const auto duplicate = ParseSoundPackage(
        R"({"banks": [{"name": "VO", "language": "Spanish"}, {"name": "VO", "language": "Spanish"}]})", "Dup.pck", d);
    EXPECT_FALSE(duplicate.has_value());
    ASSERT_FALSE(d.All().empty());
    // Both parses write to the same list, so the last entry is the one from the refused package.
    EXPECT_NE(d.All().back().message.find("duplicate bank \"VO\" in Spanish"), std::string::npos)
        << d.All().back().message;
}

// A world with the episode's banks loaded into a current engine.
class SoundSceneTest : public ::testing::Test {
protected:
    SoundSceneTest() {
        folder.Write("obb/Nimbrel_Ep01.pck", EPISODE_PACKAGE);
        EXPECT_EQ(engine.AddBasePath("obb"), SoundResult::Success);
        EXPECT_EQ(engine.LoadFilePackage("Nimbrel_Ep01.pck"), SoundResult::Success);
        EXPECT_EQ(engine.LoadInitBank(), SoundResult::Success);
        EXPECT_EQ(engine.LoadBank("Sc160"), SoundResult::Success);
    }
    SoundTestFolder folder;
    SoundEngine engine{folder.Root()};
    // Makes this engine the current one. PostEvent and SetRTPCValue are free functions that take
    // no engine, so they depend on this scope.
    SoundEngineScope scope{engine};
    // Declared last and so destroyed first: its objects and their sound components go while the
    // engine and the scope still exist.
    Engine::World world;
};

TEST_F(SoundSceneTest, EmittersFollowTheirObjectAndTheListenerFollowsTheCamera) {
    Engine::GameObject* hand = world.CreateGameObject("LeftHand");
    hand->GetTransform()->SetPosition({1, 0, 0});
    Engine::GameObject* camera = world.CreateGameObject("CenterEye");
    camera->AddComponent<SoundListener>();
    camera->GetTransform()->SetPosition({0, 1.6f, 0});

    PlayingId id = INVALID_PLAYING_ID;
    EXPECT_EQ(PostEvent("SC_160_Line_Touch", hand, &id), SoundResult::Success);
    ASSERT_NE(id, INVALID_PLAYING_ID);
    auto* emitter = hand->GetComponent<SoundEmitter>();
    ASSERT_NE(emitter, nullptr) << "posting on an object gives it an emitter";
    // Checked before any Step, so the position must have been handed over by the post itself.
    EXPECT_EQ(engine.PlayingInstances(emitter->ObjectId()).at(0).position, Engine::Vector3(1, 0, 0))
        << "the sound starts where the object is at the post";

    hand->GetTransform()->SetPosition({2, 0, 0});
    // Moving a transform does not reach the engine at once. The step passes on the new positions
    // of the emitter and the listener.
    world.Step();
    EXPECT_EQ(engine.PlayingInstances(emitter->ObjectId()).at(0).position, Engine::Vector3(2, 0, 0));
    EXPECT_EQ(engine.Listener().position, Engine::Vector3(0, 1.6f, 0));
    // The hand is at (2, 0, 0) and the camera at (0, 1.6, 0), so the distance is the root of 4 +
    // 2.56, about 2.56.
    EXPECT_NEAR(engine.DistanceToListener(emitter->ObjectId()), std::sqrt(4.0f + 1.6f * 1.6f), 1e-5f);

    // Sets the value for this object alone. Reading without an object still gives 2, the default
    // from the package.
    EXPECT_EQ(SetRTPCValue("HandVelocity", 7, hand), SoundResult::Success);
    EXPECT_EQ(engine.GetRTPCValue("HandVelocity", emitter->ObjectId()), 7.0f);
    EXPECT_EQ(engine.GetRTPCValue("HandVelocity"), 2.0f) << "the global value is untouched";

    // The id is copied out first, because the emitter goes away with its object and must not be
    // used after that.
    const GameObjectId handId = emitter->ObjectId();
    world.Destroy(hand);
    world.Step();
    EXPECT_EQ(engine.PlayingCount(), 0u) << "an object that goes takes its sounds along";
    EXPECT_FALSE(engine.HasPosition(handId));
}

TEST_F(SoundSceneTest, EveryPostedEventIsNotedWithItsEmitterAndParameters) {
    // Turns each note into one line of subsystem, what happened and name=value pairs, so the whole
    // journal can be compared as text. std::to_string writes six decimals, so an x of 1 reads
    // "x=1.000000".
    struct Posts : Engine::IJournalSink {
        std::vector<std::string> lines;
        void OnNote(const Engine::JournalNote& n) override {
            std::string line = std::string(n.subsystem) + " " + std::string(n.what);
            for (const Engine::JournalValue& v : n.values)
                line += std::string(" ") + std::string(v.name) + "=" +
                        (v.isText ? std::string(v.text) : std::to_string(v.number));
            lines.push_back(line);
        }
    } posts;
    // Declared after the sink it points to, so it ends before the sink is destroyed.
    Engine::JournalSinkScope journal{&posts};
    Engine::GameObject* hand = world.CreateGameObject("LeftHand");
    hand->GetTransform()->SetPosition({1, 2, 3});
    // Set before the post, so the note carries 4 and not the default of 2. Setting a parameter
    // writes no note of its own.
    EXPECT_EQ(SetRTPCValue("HandVelocity", 4, hand), SoundResult::Success);
    EXPECT_EQ(PostEvent("SC_160_Line_Touch", hand), SoundResult::Success);
    EXPECT_EQ(PostEvent("Sc_160_explo", hand), SoundResult::Success);
    EXPECT_EQ(PostEvent("Unknown_Event", hand), SoundResult::IDNotFound);
    // The first event lists HandVelocity among its parameters in the package, so its note includes
    // the value. The second event lists none and shows just the position, although the object has
    // the value set.
    EXPECT_EQ(posts.lines, (std::vector<std::string>{
                               "Sound EventPosted event=SC_160_Line_Touch emitter=LeftHand x=1.000000 y=2.000000 "
                               "z=3.000000 HandVelocity=4.000000",
                               "Sound EventPosted event=Sc_160_explo emitter=LeftHand x=1.000000 y=2.000000 z=3.000000",
                           }))
        << "a post that failed is not noted";
}

TEST_F(SoundSceneTest, AFailedCallIsLoggedWithItsCodeAndChangesNothing) {
    // Captures the log from here on, so the error count at the end covers exactly the calls of
    // this test.
    Engine::CaptureSink log;
    Engine::GameObject* hand = world.CreateGameObject("RightHand");
    EXPECT_EQ(PostEvent("No_Such_Event", hand), SoundResult::IDNotFound);
    EXPECT_EQ(SetRTPCValue("HandVelocity", std::numeric_limits<float>::quiet_NaN(), hand), SoundResult::InvalidValue);
    // A null object is reported as InvalidObject and does not crash the call, even though the
    // event itself exists.
    EXPECT_EQ(PostEvent("Sc_160_explo", nullptr), SoundResult::InvalidObject);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Sound call PostEvent 'No_Such_Event' on RightHand failed: IDNotFound"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Sound call SetRTPCValue 'HandVelocity' on RightHand failed: InvalidValue"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "failed: InvalidObject"));
    EXPECT_EQ(engine.PlayingCount(), 0u);

    // The run goes on: the next good call works.
    EXPECT_EQ(PostEvent("Sc_160_explo", hand), SoundResult::Success);
    EXPECT_EQ(engine.PlayingCount(), 1u);
    // Still three, one for each failed call, so the good call logged no error.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3u);
}

// No package or bank is loaded in this test: positions, the listener and the stop and suspend
// calls must work without any.
TEST(SoundEngineCalls, PositionsAndTheListenerRefuseWhatCannotBeUsed) {
    SoundTestFolder folder;
    SoundEngine engine{folder.Root()};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // GLOBAL_OBJECT and ALL_OBJECTS are reserved ids, so neither can be given a position, and
    // ALL_OBJECTS cannot be unregistered either.
    EXPECT_EQ(engine.SetObjectPosition(GLOBAL_OBJECT, {}), SoundResult::InvalidObject);
    EXPECT_EQ(engine.SetObjectPosition(ALL_OBJECTS, {}), SoundResult::InvalidObject);
    EXPECT_EQ(engine.SetObjectPosition(5, {nan, 0, 0}), SoundResult::InvalidValue);
    // The refused NaN must not register object 5 with a position.
    EXPECT_FALSE(engine.HasPosition(5));
    // The second vector has no length and so gives no direction, which makes the listener
    // unusable.
    EXPECT_EQ(engine.SetListener({{}, {0, 0, 0}, {0, 1, 0}}), SoundResult::InvalidValue);
    EXPECT_EQ(engine.SetListener({{3, 0, 0}, {1, 0, 0}, {0, 1, 0}}), SoundResult::Success);
    EXPECT_EQ(engine.ObjectPosition(GLOBAL_OBJECT), Engine::Vector3(3, 0, 0)) << "the listener's own object";
    EXPECT_EQ(engine.UnregisterObject(ALL_OBJECTS), SoundResult::InvalidObject);
    // With nothing playing and nothing suspended, these calls still succeed.
    EXPECT_EQ(engine.StopAll(), SoundResult::Success);
    EXPECT_EQ(engine.Suspend(false), SoundResult::Success);
    EXPECT_EQ(engine.WakeupFromSuspend(), SoundResult::Success);
}

}  // namespace
