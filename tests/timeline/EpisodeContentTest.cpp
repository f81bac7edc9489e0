/*
 * Loads the boot scene of the bundled episode and checks that its master timeline lists the scenes
 * back to back, each with a timeline of its own that is long enough. It then generates the runtime
 * timeline from that source, installs it, and plays across the end of the first scene. The fixture
 * listens to two application events and notes the master time of each, so the test can compare
 * both the order and the moment they are raised.
 */
#include <filesystem>

#include "TimelineTestKit.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneLoader.h"

using namespace TimelineTest;

namespace {

// The bundled episode's master timeline object, source timeline and signals, as the boot scene
// loads them.
struct EpisodeContent : ::testing::Test {
    Engine::CaptureSink logs;
    Strings raised;
    FakeSceneRegistry registry;
    // Declared before the world, so the database is set up first and is destroyed after the
    // objects that were loaded into the world.
    Engine::AssetDatabase db{std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01"};
    Engine::World world;
    std::vector<Engine::EventToken> tokens;

    EpisodeContent() {
        // A quarter of a second is exact in binary, so adding up frames brings no rounding error
        // into the times compared as text.
        world.GetClock().frameTime = 0.25;
        tokens.push_back(ApplicationEvents::OnSceneFinish.Subscribe([this] { Record("SceneFinish"); }));
        tokens.push_back(ApplicationEvents::LoadNextScene.Subscribe([this] { Record("LoadNextScene"); }));
    }
    // The handlers capture this fixture and the events outlive it, so they have to be removed
    // here. The token positions follow the order of subscription in the constructor.
    ~EpisodeContent() override {
        ApplicationEvents::OnSceneFinish.Unsubscribe(tokens[0]);
        ApplicationEvents::LoadNextScene.Unsubscribe(tokens[1]);
    }
    // Needs a master timeline with a controller, so an event may be raised only after the boot
    // scene is loaded.
    void Record(const char* what) {
        raised.push_back(fmt::format("{}@{}", what, MasterTimeline::Instance()->Controller()->CurrentTime()));
    }
};

TEST_F(EpisodeContent, BootSceneCarriesTheMasterTimelineOverSixteenScenesInStoryOrder) {
    Engine::ContentDiagnostics diagnostics;
    ASSERT_NE(Engine::SceneLoader::Load(world, "scenes/Boot", &diagnostics), nullptr);
    EXPECT_FALSE(diagnostics.HasErrors()) << (diagnostics.Empty() ? "" : diagnostics.All()[0].ToString());
    MasterTimeline* master = MasterTimeline::Instance();
    ASSERT_NE(master, nullptr);
    ASSERT_NE(master->masterDirector(), nullptr);
    EXPECT_FALSE(master->masterDirector()->playOnAwake);
    const TimelineAsset* source = master->MasterTimelineAsset();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetKey(), "timelines/MasterTimeline");

    const auto scenes = MasterTimeline::GetSceneTracks(*source);
    ASSERT_EQ(scenes.size(), MasterTimeline::SceneNames().size());
    // Starting from 0 also makes the first scene begin at 0; after that, exact equality allows
    // neither gap nor overlap.
    double previousEnd = 0.0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string name = MasterTimeline::SceneNames()[i];
        EXPECT_EQ(ToString(scenes[i].sceneName), name) << "story order";
        EXPECT_EQ(scenes[i].times.startTime, previousEnd) << name << " follows the scene before it";
        EXPECT_GE(scenes[i].times.endTime - scenes[i].times.startTime, 10.0) << name;
        previousEnd = scenes[i].times.endTime;
        // Each scene's own timeline exists and would be found for it in an authoring run.
        const auto* own = db.Load<TimelineAsset>("timelines/" + name);
        ASSERT_NE(own, nullptr) << name;
        EXPECT_GE(own->GetDuration(), scenes[i].times.endTime - scenes[i].times.startTime) << name;
    }
    int audioTracks = 0;
    // The bool adds 0 or 1, so this counts the tracks with the audio name.
    for (const Engine::TrackAsset* t : source->GetOutputTracks())
        audioTracks += MasterTimeline::IsAudioTrackName(t->GetName());
    EXPECT_EQ(audioTracks, 1);

    // Generated and played as the build pipeline does: the authored reactions raise the hub's events.
    // The application's own start-up would install its generated timeline over this one.
    ASSERT_NE(world.Find("ApplicationManager"), nullptr);
    world.Find("ApplicationManager")->SetActive(false);
    RuntimeMasterTimelineGenerator generator(2.0);
    std::shared_ptr<TimelineAsset> generated;
    Engine::SignalTrack* signals = nullptr;
    ASSERT_TRUE(generator.GenerateTimeline(source, master->SignalReceiver(), generated, signals));
    // A finish signal for each of the 16 scenes, and a load-next signal for each but the last,
    // which has no scene after it.
    EXPECT_EQ(signals->GetMarkers().size(), 16u + 15u);
    master->SetMasterTimeline(generated, signals);
    // Read after the generated timeline is installed, so the registry is filled from the timeline
    // about to be played.
    for (const auto& t : master->GetSceneTracks()) registry.times[t.sceneName] = t.times;
    const double firstEnd = scenes[0].times.endTime;
    // Starting 3 seconds before the end puts both signals ahead: load-next at 2 seconds before the
    // end, by the generator's offset, and finish at the end. Sixteen frames of 0.25 seconds cover
    // at most 4 seconds, and scenes last at least 10, so no signal of the second scene falls in
    // the run.
    master->JumpToScene(SceneNames::Story_010_TownSchool, firstEnd - 3.0);
    master->Play();
    for (int i = 0; i < 16; ++i) world.Step();
    EXPECT_EQ(raised,
              (Strings{fmt::format("LoadNextScene@{}", firstEnd - 2.0), fmt::format("SceneFinish@{}", firstEnd)}));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, fmt::format("Time jump to {}", firstEnd - 3.0)));
}

}  // namespace
