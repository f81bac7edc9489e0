/*
 * Checks that a run session brings process-wide state back to that of a fresh process, both when
 * it starts and when it ends, and that its services are current while it lives. A table pairs each
 * piece of static state with a way to dirty it and a test of whether it is back at its default,
 * and the first test runs the whole table around a session. The others look at the order of
 * teardown, at a session without content and at an instance left behind by a world outside the
 * session.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "app/ProcessWideState.h"
#include "app/RunSession.h"
#include "content/loading/SceneManager.h"
#include "content/modules/ILoadingOverlay.h"
#include "core/ApplicationEvents.h"
#include "core/ConfigurationLoader.h"
#include "core/MaterialPropertyBlockDictionary.h"
#include "core/PersistentSceneCleaner.h"
#include "core/flow/StateChanges.h"
#include "core/pause/PauseManager.h"
#include "input/MyXRInput.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ApplicationPaths.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/physics/Physics.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEngine.h"
#include "timeline/TimelinePlayerBehaviour.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

// One process-wide piece: how a careless run leaves it, and whether it is back as a fresh process
// has it.
struct Dirt {
    // The name appears in the failure message. A new process-wide piece is covered by adding one
    // entry to the table, with leave changing it to something that clean would reject.
    const char* name;
    std::function<void()> leave;
    std::function<bool()> clean;
};

// Gives the table an overlay whose address can be installed as the instance; hiding it has no
// effect.
class StandInOverlay final : public ILoadingOverlay {
public:
    void Hide() override {}
};

// Hands out the same object on each call, so the check can recognise leftover settings by pointer,
// whatever they contain.
std::shared_ptr<SettingsHolder> LeftOverSettings() {
    static const auto settings = std::make_shared<SettingsHolder>();
    return settings;
}

const std::vector<Dirt>& Dirts() {
    // Static, because the leave step installs its address and that pointer has to stay valid after
    // the lambda returns. A static local also needs no capture.
    static StandInOverlay overlay;
    // Built once and shared by both loops. The log counts come last, so a warning logged by the
    // check of an earlier entry would show up there too.
    static const std::vector<Dirt> all = {
        {"ApplicationEvents", [] { ApplicationEvents::OnChapterFinish.Subscribe([] {}); },
         [] { return ApplicationEvents::OnChapterFinish.Empty(); }},
        {"StateChanges", [] { StateChanges::OnStateExited.Subscribe([](const IFSM*, const std::string&) {}); },
         [] { return StateChanges::OnStateExited.Empty(); }},
        {"PauseManager events", [] { PauseManager::OnApplicationPause.Subscribe([](PauseReason) {}); },
         [] { return PauseManager::OnApplicationPause.Empty(); }},
        {"SceneManager events",
         [] { SceneManagment::SceneManager::OnLoadStarted.Subscribe([](const std::string&) {}); },
         [] { return SceneManagment::SceneManager::OnLoadStarted.Empty(); }},
        {"ConfigurationLoader",
         [] { ConfigurationLoader::Install([](const std::string&) { return LeftOverSettings(); }, nullptr); },
         [] {
             // The episode's built-in resources again.
             Engine::AssetDatabase episode(BundledEpisode());
             // Settings must load and must not be the leftover object: a null result would mean
             // that no loader works, and the same pointer that the installed one is still in
             // place.
             const auto settings = ConfigurationLoader::LoadSettingsHolder();
             return settings && settings != LeftOverSettings();
         }},
        {"ILoadingOverlay", [] { ILoadingOverlay::SetInstance(&overlay); },
         [] { return !ILoadingOverlay::Instance(); }},
        {"TimelinePlayerBehaviour", [] { TimelinePlayerBehaviour::SetApplicationPlaying(false); },
         [] { return TimelinePlayerBehaviour::IsApplicationPlaying(); }},
        {"MyXRInput", [] { XRInput::MyXRInput::GetActiveController(); },
         [] { return XRInput::MyXRInput::activeControllers() == Engine::Controller::None; }},
        {"QualitySettings", [] { Engine::QualitySettings::pixelLightCount = 5; },
         [] { return Engine::QualitySettings::pixelLightCount == Engine::QualitySettings::DEFAULT_PIXEL_LIGHT_COUNT; }},
        {"ApplicationPaths", [] { Engine::ApplicationPaths::SetIdentifier("left.over"); },
         [] { return Engine::ApplicationPaths::Identifier() == Engine::ApplicationPaths::DEFAULT_IDENTIFIER; }},
        {"Physics", [] { Engine::Physics::SetQueriesHitTriggers(false); },
         [] { return Engine::Physics::QueriesHitTriggers(); }},
        {"Shader globals", [] { Engine::Shader::SetGlobalFloat("_LeftOver", 2.0f); },
         [] { return !Engine::Shader::HasGlobal("_LeftOver"); }},
        {"MaterialPropertyBlockDictionary", [] { MaterialPropertyBlockDictionary::GetProp(7).SetFloat("_Left", 1.0f); },
         [] { return MaterialPropertyBlockDictionary::Count() == 0; }},
        {"Log counts", [] { Engine::Log::Warning("left over"); },
         [] { return Engine::Log::Count(Engine::LogLevel::Warning) == 0; }},
    };
    return all;
}

// Dirties the pieces without checking that it worked, so an entry whose leave step had no effect
// would pass the later check unnoticed.
void LeaveEverything() {
    for (const Dirt& d : Dirts()) d.leave();
}

// Uses EXPECT, so one piece left dirty does not hide the others; the name and the moment tell
// which it was and whether start or end missed it.
void ExpectAllClean(const char* when) {
    for (const Dirt& d : Dirts()) EXPECT_TRUE(d.clean()) << d.name << " " << when;
}

// Notes, while its world is torn down, whether the services a component may still reach are there.
class TeardownProbe final : public Engine::Component {
public:
    // Static, because the component is destroyed with the world and the test reads the answers
    // afterwards. The test sets them to false first, so that true can come from OnDestroy alone.
    static inline bool sawSound = false;
    static inline bool sawAddressables = false;
    static inline bool sawAssets = false;
    void OnDestroy() override {
        sawSound = Engine::Sound::SoundEngine::Current() != nullptr;
        sawAddressables = Engine::AddressableSystem::Current() != nullptr;
        sawAssets = Engine::AssetDatabase::Current() != nullptr;
    }
};

}  // namespace

TEST(RunSession, StartAndEndPutEveryProcessWidePieceBack) {
    Engine::CaptureSink log;
    // Without this the check at the start would also pass for a session that resets nothing, as a
    // fresh process is already in that state.
    LeaveEverything();
    {
        RunSession session;
        ExpectAllClean("at the start");
        // Dirtied a second time while the session is alive, so the check after the block tests the
        // reset at its end separately from the one at its start.
        LeaveEverything();
    }
    ExpectAllClean("at the end");
    // Putting the pieces back is ordinary work and must not be reported as an error.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST(RunSession, OverAnEpisodeItsServicesAreCurrentAndTornDownWorldFirst) {
    Engine::CaptureSink log;
    TeardownProbe::sawSound = TeardownProbe::sawAddressables = TeardownProbe::sawAssets = false;
    {
        // The second value is the frame time in seconds, which the session's world clock takes
        // over unchanged.
        RunSession session(RunServices{BundledEpisode(), 0.05, {}});
        // An assertion that stops the test, because the lines below take references to services
        // that depend on there being content.
        ASSERT_TRUE(session.HasContent());
        EXPECT_EQ(Engine::World::CurrentOrNull(), &session.World());
        EXPECT_EQ(session.World().GetClock().frameTime, 0.05);
        // Comparing addresses shows that the static accessors lead to this session's own objects
        // and not to others of the same type.
        EXPECT_EQ(&Engine::HeadsetRuntime::Current(), &session.Headset());
        EXPECT_EQ(&Engine::InputDevices::Current(), &session.Devices());
        EXPECT_EQ(Engine::AssetDatabase::Current(), &session.Assets());
        EXPECT_EQ(Engine::AddressableSystem::Current(), &session.Addressables());
        EXPECT_EQ(Engine::Sound::SoundEngine::Current(), &session.Sound());
        EXPECT_EQ(session.Sound().AttachedWorld(), &session.World());
        EXPECT_EQ(session.Viewer(), nullptr);

        session.World().CreateScene("Probe");
        // The probe is left in the world on purpose; its OnDestroy runs when the session at the
        // end of the block takes the world down.
        session.World().CreateGameObject("Probe")->AddComponent<TeardownProbe>();
        // Taken before the step, so the check does not depend on how often the sound engine
        // rendered while the session was set up.
        const uint64_t renders = session.Sound().RenderCount();
        session.World().Step();
        EXPECT_EQ(session.Sound().RenderCount(), renders + 1) << "the sound engine renders the world's frames";
    }
    EXPECT_TRUE(TeardownProbe::sawSound && TeardownProbe::sawAddressables && TeardownProbe::sawAssets)
        << "the world goes while the services its components reach are still there";
    // The block has ended, so the accessors must give null rather than keep pointing at destroyed
    // objects.
    EXPECT_EQ(Engine::World::CurrentOrNull(), nullptr);
    EXPECT_EQ(Engine::Sound::SoundEngine::Current(), nullptr);
    EXPECT_EQ(Engine::AddressableSystem::Current(), nullptr);
    EXPECT_EQ(Engine::AssetDatabase::Current(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST(RunSession, WithoutAnEpisodeItHoldsTheWorldTheHeadsetAndTheDevices) {
    RunSession session(RunServices{});
    EXPECT_FALSE(session.HasContent());
    EXPECT_EQ(Engine::World::CurrentOrNull(), &session.World());
    EXPECT_EQ(&Engine::HeadsetRuntime::Current(), &session.Headset());
    // With no content there is no sound engine and no addressable system, and asking for the
    // current one gives null. Code that runs in such a session has to allow for that.
    EXPECT_EQ(Engine::Sound::SoundEngine::Current(), nullptr);
    EXPECT_EQ(Engine::AddressableSystem::Current(), nullptr);
}

// An instance its component owns and that is still set when a session starts points into a world
// that is not the session's; it is reported by name.
TEST(RunSession, AComponentInstanceLeftByAnotherWorldIsReported) {
    Engine::CaptureSink log;
    // Built outside any session and kept alive across the first one, so the cleaner's static
    // instance is still set when that session starts.
    Engine::World outside;
    outside.CreateScene("Outside");
    outside.CreateGameObject("Cleaner")->AddComponent<PersistentSceneCleaner>();
    ASSERT_NE(PersistentSceneCleaner::Instance(), nullptr);
    { RunSession session; }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "PersistentSceneCleaner: an instance is still set"));
    // Drops the first session's error, so that the count at the end covers the second session
    // alone.
    log.Clear();
    // Shutting the world down destroys the cleaner that owns the instance, which releases it. The
    // next session then finds nothing to report.
    outside.Shutdown();
    { RunSession session; }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}
