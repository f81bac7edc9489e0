// Shared pieces of the master-timeline tests: a scene registry the tests fill by hand, and a world
// with the master timeline object as the boot scene carries it (player, receiver wired to
// MasterTimelineEvents, MasterTimeline), whose hub events are recorded with the story time.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/RunSession.h"
#include "content/catalogue/ISceneRegistry.h"
#include "core/ApplicationEvents.h"
#include "platform/base/Log.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/scene/World.h"
#include "platform/sequencer/GroupTrack.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/NestedPlayerTrack.h"
#include "platform/sequencer/SignalEmitter.h"
#include "platform/sequencer/SignalReceiver.h"
#include "platform/sequencer/SignalTrack.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/MasterTimeline.h"
#include "timeline/MasterTimelineEvents.h"
#include "timeline/RuntimeMasterTimelineGenerator.h"
#include "timeline/TimelinePlayerAsset.h"

namespace TimelineTest {

using namespace Velmora;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::PlayState;
using Engine::SignalAsset;
using Engine::TimelineAsset;
using Engine::TimelinePlayer;
using Strings = std::vector<std::string>;

// Authored reactions call Record on this component (registered in TimelineTestKit.cpp).
class SignalLog : public Engine::Component {
public:
    Strings* out = nullptr;
    void Record(std::string text) {
        if (out) out->push_back(std::move(text));
    }
};

// The loaded-scene registry as the scene catalogue keeps it: times per scene, players of loaded scenes.
class FakeSceneRegistry : public ISceneRegistry {
public:
    std::map<SceneNames, SceneTimes> times;
    std::map<SceneNames, Engine::Ref<TimelinePlayer>> loaded;
    int directorLookups = 0;

    FakeSceneRegistry() { SetInstance(this); }
    ~FakeSceneRegistry() override { ClearInstance(this); }

    std::optional<SceneTimes> GetSceneTimes(SceneNames scene) override {
        auto it = times.find(scene);
        if (it == times.end()) {
            Engine::Log::Error("There are no times registered for scene {0}", ToString(scene));
            return std::nullopt;
        }
        return it->second;
    }
    bool IsSceneDataLoaded(SceneNames scene) const override { return loaded.count(scene) != 0; }
    TimelinePlayer* GetSceneDirector(SceneNames scene) override {
        ++directorLookups;
        auto it = loaded.find(scene);
        return it == loaded.end() ? nullptr : it->second.Get();
    }
};

// A source track's clips as (start, duration).
using Spans = std::vector<std::pair<double, double>>;

// A run session whose world holds the master timeline object; frames last exactly 0.25 s.
struct MasterFixture : ::testing::Test {
    static constexpr double FRAME = 0.25;
    // What the world's teardown may still touch is declared before the session.
    Engine::CaptureSink logs;
    Strings raised;  // "SceneFinish@100": hub event and story time when raised
    std::vector<std::unique_ptr<SignalAsset>> signalAssets;
    std::shared_ptr<TimelineAsset> source = std::make_shared<TimelineAsset>("MasterTimeline");
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, FRAME, {}}};
    Engine::World& world = session.World();
    // After the session, whose start forgets any registry of the process.
    FakeSceneRegistry registry;
    GameObject* masterObject = nullptr;
    TimelinePlayer* player = nullptr;
    Engine::SignalReceiver* receiver = nullptr;
    MasterTimeline* master = nullptr;
    SignalAsset* sceneFinish = nullptr;
    SignalAsset* chapterFinish = nullptr;
    SignalAsset* loadNextScene = nullptr;
    Engine::SignalTrack* signalTrack = nullptr;
    std::vector<Engine::EventToken> tokens;

    MasterFixture() {
        masterObject = world.CreateGameObject("MasterTimeline");
        player = masterObject->AddComponent<TimelinePlayer>();
        player->playOnAwake = false;
        receiver = masterObject->AddComponent<Engine::SignalReceiver>();
        auto* events = masterObject->AddComponent<MasterTimelineEvents>();
        sceneFinish = Signal(MasterTimeline::SCENE_FINISH_SIGNAL_NAME, events, "OnSceneFinish");
        chapterFinish = Signal(MasterTimeline::CHAPTER_FINISH_SIGNAL_NAME, events, "OnChapterFinish");
        loadNextScene = Signal(MasterTimeline::LOAD_NEXT_SCENE_SIGNAL_NAME, events, "LoadNextScene");
        player->SetTimeline(source);
        master = masterObject->AddComponent<MasterTimeline>();

        tokens.push_back(ApplicationEvents::OnSceneFinish.Subscribe([this] { Record("SceneFinish"); }));
        tokens.push_back(ApplicationEvents::OnChapterFinish.Subscribe([this] { Record("ChapterFinish"); }));
        tokens.push_back(ApplicationEvents::LoadNextScene.Subscribe([this] { Record("LoadNextScene"); }));
    }
    ~MasterFixture() override {
        ApplicationEvents::OnSceneFinish.Unsubscribe(tokens[0]);
        ApplicationEvents::OnChapterFinish.Unsubscribe(tokens[1]);
        ApplicationEvents::LoadNextScene.Unsubscribe(tokens[2]);
    }

    void Record(const char* what) { raised.push_back(fmt::format("{}@{}", what, master->Controller()->CurrentTime())); }

    SignalAsset* Signal(const char* name, MasterTimelineEvents* events, const char* method) {
        signalAssets.push_back(std::make_unique<SignalAsset>(name));
        Engine::AuthoredEvent reaction;
        EXPECT_TRUE(reaction.AddCall(events, method));
        receiver->SetReaction(signalAssets.back().get(), reaction);
        return signalAssets.back().get();
    }

    // A scene track of the source as the authors lay it out: nested-player clips keyed by its name.
    Engine::NestedPlayerTrack* SourceTrack(const std::string& name, const Spans& clips) {
        auto* track = source->CreateTrack<Engine::NestedPlayerTrack>(name);
        for (const auto& [start, duration] : clips) {
            auto* clip = track->CreateClip<Engine::NestedPlayerClip>(start, duration, name);
            clip->GetAsset<Engine::NestedPlayerClip>()->sourceGameObject.exposedName = name;
        }
        return track;
    }
    // Scenes ending at 100, 250 and 400, the audio track over all of them.
    void ThreeScenes() {
        SourceTrack("Story_010_TownSchool", {{0, 100}});
        SourceTrack("Story_020_Lake", {{100, 150}});
        SourceTrack("Audio_Track", {{0, 400}});
        SourceTrack("Story_030_TotoHouse", {{250, 150}});
    }
    // Generates the build timeline from the player's source, installs it and registers the scene
    // times as the catalogue caches them.
    void Install(double offset = 2.0) {
        RuntimeMasterTimelineGenerator generator(offset);
        std::shared_ptr<TimelineAsset> generated;
        ASSERT_TRUE(generator.GenerateTimeline(master->MasterTimelineAsset(), master->SignalReceiver(), generated,
                                               signalTrack));
        master->SetMasterTimeline(generated, signalTrack);
        for (const MasterTimeline::SceneTrack& t : master->GetSceneTracks()) registry.times[t.sceneName] = t.times;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    // Plays frames until the story time reaches t (frames are 0.25 s, so t on that grid is hit exactly).
    void PlayUntil(double t) {
        for (int guard = 0; player->GetTime() < t && guard < 100000; ++guard) world.Step();
    }
    double Time() const { return master->Controller()->CurrentTime(); }
};

}  // namespace TimelineTest
