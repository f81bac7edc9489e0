// The small episode the flow tests play: three story scenes of 10 s each on a generated master
// timeline (load-next signals 2 s before each end but the last), tiny scene files, packs of
// addressable assets, a menu scene with its pack, deterministic loading, and the application
// booted through its manager and machine builder. Frames last 0.25 s, so story times land on
// exact values.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "camera/CameraController.h"
#include "content/AddressableAsset.h"
#include "content/AssetManager.h"
#include "content/catalogue/EpisodeData.h"
#include "content/catalogue/EpisodeDataDrawer.h"
#include "content/catalogue/MasterTimelineSource.h"
#include "content/catalogue/SceneDataDrawer.h"
#include "content/loading/AddressableScene.h"
#include "content/loading/SceneManager.h"
#include "content/modules/SceneInitializer.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "core/ConfigurationLoader.h"
#include "core/flow/FSM.h"
#include "core/flow/FSMInitializer.h"
#include "core/flow/MenuState.h"
#include "core/flow/SubFSM.h"
#include "core/pause/PauseManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/headset/CompositorLayer.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/reflect/AuthoredEvent.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/NestedPlayerTrack.h"
#include "platform/sequencer/SignalReceiver.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/EditorMasterTimelineGenerator.h"
#include "timeline/MasterTimeline.h"
#include "timeline/MasterTimelineEvents.h"
#include "timeline/RuntimeMasterTimelineGenerator.h"
#include "ui/MenuManager.h"
#include "ui/VROverlay.h"

namespace EpisodeTests {

using namespace Velmora;
using Engine::LogLevel;
using Strings = std::vector<std::string>;
using Pipeline = ApplicationSettings::Pipeline;

// A power of two, so adding it up brings no rounding error: 32 frames make exactly 8.0, and
// journal times can be compared for equality.
constexpr double FRAME = 0.25;

// What the content was asked to do and what the hub announced, with the story time.
struct Journal {
    Strings entries;
    // Without a clock, entries are stamped with time 0.
    std::function<double()> clock;
    void Add(const std::string& what) { entries.push_back(fmt::format("{}@{}", what, clock ? clock() : 0.0)); }
    // Compares the whole entry, so the caller has to give the time after the @ as well.
    bool Has(const std::string& entry) const {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    // Counts entries by how they begin, whatever their time. The prefix "load " matches asset
    // loads too, as those begin with "load asset "; "load Story_" counts story scenes alone.
    size_t CountOf(const std::string& prefix) const {
        return std::count_if(entries.begin(), entries.end(),
                             [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
};

// A story scene that records its loads and unloads; a held load waits until the test lets it go.
class JournalScene : public SceneManagment::AddressableScene {
public:
    // Must be set before the first load or unload, as both write to it without a check.
    Journal* journal = nullptr;
    bool hold = false;
    std::function<void()> heldLoad;

    // The entry is written when the load is requested, not when it finishes, and a held load is
    // journaled as well. There is room for one held request.
    void LoadAsync(Engine::LoadSceneMode mode, std::function<void(Engine::Scene*)> onFinish) override {
        journal->Add("load " + sceneName);
        if (hold) {
            // Names the base method explicitly: a virtual call would come back here, be journaled
            // a second time and, with hold still set, be held again. The mode and the callback are
            // copied, since the caller's arguments are gone by the time of Release.
            heldLoad = [this, mode, onFinish] { AddressableScene::LoadAsync(mode, onFinish); };
            return;
        }
        AddressableScene::LoadAsync(mode, std::move(onFinish));
    }
    void UnloadAsync(std::function<void()> onFinish) override {
        journal->Add("unload " + sceneName);
        AddressableScene::UnloadAsync(std::move(onFinish));
    }
    void Release() {
        ASSERT_TRUE(heldLoad) << sceneName << " has no load held";
        // The request is taken out and the member cleared before it runs, so a load started from
        // inside it can be held in turn. The hold flag stays as it is, and later loads wait too
        // until the test clears it.
        auto load = std::move(heldLoad);
        heldLoad = nullptr;
        load();
    }
};

// An asset of a pack whose load can be held forever (a pack that is late).
class PackAsset : public AssetManagement::AddressableAsset {
public:
    Journal* journal = nullptr;
    // Affects loads that begin while it is set; clearing it does not bring back one already held.
    bool hold = false;
    int loads = 0;
    int unloads = 0;

    void LoadAsync(std::function<void()> onFinish) override {
        ++loads;
        journal->Add("load asset " + assetName);
        // The callback is dropped here, so whoever waits for this asset is never told that it
        // finished. The load still appears in the count and the journal.
        if (hold) return;
        AddressableAsset::LoadAsync(std::move(onFinish));
    }
    // Counts each call, including one for an asset whose load was held and never reached the base
    // class.
    void Unload() override {
        ++unloads;
        AddressableAsset::Unload();
    }
};

// Stands in for the initialisation state: straight into the episode, or to the menu.
class BootState : public ComponentState {
public:
    void OnStateEnter() override {
        // Reads the settings through the manager's instance, so the manager must exist when the
        // machine starts. It does, because its own first frame starts the machine.
        const bool menu = ApplicationManager::Instance()->Settings().startInMenu;
        // The texts must equal the keys that ToString gives for the ApplicationStates values.
        proxy.StateChangeRequest(menu ? "MenuState" : "PlayChapterState");
    }
    void OnStateUpdate(float) override {}
    void OnStateExit() override {}
};

struct TempEpisode : Testing::TempFolder {
    TempEpisode() : Testing::TempFolder("velmora-episode") {}
};

const SceneNames TOWN = SceneNames::Story_010_TownSchool;
const SceneNames LAKE = SceneNames::Story_020_Lake;
const SceneNames HOUSE = SceneNames::Story_030_TotoHouse;

// Builds the JSON of a scene with one root object that carries a timeline player and a scene
// initializer. The name is inserted without escaping, so it must not contain quotes or
// backslashes.
inline std::string SceneFile(const std::string& rootName) {
    return R"({"objects": [{"name": ")" + rootName +
           R"(", "components": [{"type": "TimelinePlayer", "playOnAwake": false}, {"type": "SceneInitializer"}]}]})";
}

// A run session over an episode folder that the test writes before the first load (loads take two
// frames).
struct EpisodeFixture : ::testing::Test {
    // Declared before the session: what its world's teardown may still reach.
    Engine::CaptureSink log;
    Journal journal;
    int scenesLoadedEvents = 0;
    TempEpisode episode;
    // Owns the catalogue objects made by Own, while the members below and the objects themselves
    // refer to them by plain pointer. Entries are never removed during a test.
    std::vector<std::unique_ptr<Engine::Asset>> owned;
    // Keeps the signals alive for the receiver, which is given their plain addresses.
    std::vector<std::unique_ptr<Engine::SignalAsset>> signals;
    std::shared_ptr<SettingsHolder> holder = std::make_shared<SettingsHolder>();
    std::shared_ptr<Engine::TimelineAsset> source = std::make_shared<Engine::TimelineAsset>("MasterTimeline");
    App::RunSession session{
        App::RunServices{episode.Path(), FRAME, Engine::AddressablesOptions{Engine::LoadLatency::Deterministic, 2, 1}}};
    Engine::World& world = session.World();

    // The pointers from here on are null, and the maps empty, until Build fills them. What they
    // point to belongs either to the owned list or to the world, so nothing is deleted through
    // them.
    EpisodeData* episodeData = nullptr;
    std::map<SceneNames, JournalScene*> scenes;
    std::map<SceneNames, AssetManagement::AssetPack*> packs;
    std::map<SceneNames, std::vector<PackAsset*>> packAssets;
    MasterTimeline* master = nullptr;
    SceneDataDrawer* sceneData = nullptr;
    EpisodeDataDrawer* episodeDrawer = nullptr;
    PauseManager* pause = nullptr;
    FSM* fsm = nullptr;
    FSMInitializer* initializer = nullptr;
    MenuState* menuState = nullptr;
    AssetManagement::AssetPack* menuPack = nullptr;
    ApplicationManager* manager = nullptr;

    // The manager works on this same object once it has loaded its configuration, so a change made
    // here during a test reaches the application too.
    GameSettings& Settings() { return holder->gameSettings; }

    void SetUp() override {
        // The subscriptions can fire before Build has made the master timeline; such entries get
        // time 0.
        journal.clock = [this] { return master ? master->Controller()->CurrentTime() : 0.0; };
        // The default is true. A test that wants the menu sets it back before its first frame,
        // when BootState reads it.
        Settings().startInMenu = false;
        ConfigurationLoader::Install([this](const std::string&) { return holder; },
                                     [](const std::string&) { return std::make_shared<BuildPipeline::BuildOutput>(); });
        Subscribe();
    }
    // The session's end forgets these subscriptions.
    void Subscribe() {
        ApplicationEvents::OnSceneLoaded.Subscribe([this](Engine::Scene* s) {
            // Counted so that the language entries below can say how many scenes had loaded by
            // then: "after 0 scene loads" means the language was announced before the first scene
            // arrived, "after 1" that it came later.
            ++scenesLoadedEvents;
            journal.Add("OnSceneLoaded " + (s ? s->GetName() : std::string("null")));
        });
        ApplicationEvents::onSceneUnloaded.Subscribe(
            [this](SceneNames s) { journal.Add("onSceneUnloaded " + ToString(s)); });
        ApplicationEvents::OnChapterFinish.Subscribe([this] { journal.Add("OnChapterFinish"); });
        ApplicationEvents::OnSetAudioLanguage.Subscribe([this](AudioLanguage language) {
            journal.Add(fmt::format("OnSetAudioLanguage {} after {} scene loads", static_cast<int>(language),
                                    scenesLoadedEvents));
        });
        ApplicationEvents::OnSetSubtitlesLanguage.Subscribe([this](SubtitleLanguage language) {
            journal.Add(fmt::format("OnSetSubtitlesLanguage {} after {} scene loads", static_cast<int>(language),
                                    scenesLoadedEvents));
        });
        ApplicationEvents::OnSceneFinish.Subscribe([this] { journal.Add("SceneFinish"); });
        ApplicationEvents::LoadNextScene.Subscribe([this] { journal.Add("LoadNextScene"); });
    }

    // T must derive from Engine::Asset and have a default constructor. The fixture keeps
    // ownership, and the returned pointer is valid until the fixture ends.
    template <class T>
    T* Own(const std::string& name) {
        owned.push_back(std::make_unique<T>());
        owned.back()->SetName(name);
        // The list stores base pointers; the cast back is exact because the element was created as
        // T just above.
        return static_cast<T*>(owned.back().get());
    }

    // A scene of the episode: its file, its pack of `assets` addressable assets, its description
    // and its track on the source master timeline over [start, start + 10).
    void AddScene(SceneNames name, double start, int assets = 2) {
        // The steps below rely on names of the form Story_010_TownSchool. Characters 6 to 8 give
        // the number "010", and everything from character 9 on gives "_TownSchool", so the
        // representation is called "010_TownSchool".
        const std::string sceneName = ToString(name);
        const std::string number = sceneName.substr(6, 3);
        episode.Write("scenes/" + sceneName + ".scene.json", SceneFile(sceneName));
        auto* pack = Own<AssetManagement::AssetPack>("Pack_" + number);
        for (int i = 0; i < assets; ++i) {
            const std::string assetName = fmt::format("Prop_{}_{}", number, i);
            episode.Write("assets/Streamed/" + assetName + ".asset.json", R"({"type": "SignalAsset"})");
            auto* asset = Own<PackAsset>(assetName);
            // The key is the file's path without its ending: "assets/Streamed/Prop_010_0" for
            // Prop_010_0.asset.json. Scene keys leave out ".scene.json" in the same way.
            asset->Setup(assetName, Engine::AddressableKey{"assets/Streamed/" + assetName});
            asset->journal = &journal;
            pack->assets.emplace_back(asset);
            packAssets[name].push_back(asset);
        }
        auto* scene = Own<JournalScene>(sceneName);
        scene->Setup(sceneName, Engine::AddressableKey{"scenes/" + sceneName});
        scene->journal = &journal;
        auto* representation = Own<SceneManagment::SceneRepresentation>(number + sceneName.substr(9));
        representation->scene = scene;
        representation->sceneName = name;
        representation->sceneAssetPack = pack;
        // Both lists grow together, so that one index means the same scene in each of them.
        episodeData->sceneRepresentations.emplace_back(representation);
        episodeData->scenes.push_back(name);
        scenes[name] = scene;
        packs[name] = pack;

        auto* track = source->CreateTrack<Engine::NestedPlayerTrack>(sceneName);
        // The exposed name repeats the name that SceneFile gave to the scene's root object, so a
        // change to either must be made in both.
        track->CreateClip<Engine::NestedPlayerClip>(start, 10.0, sceneName)
            ->GetAsset<Engine::NestedPlayerClip>()
            ->sourceGameObject.exposedName = sceneName;
    }

    // The boot scene as the build has it: catalogue, pause manager, master timeline, machine and
    // manager (the manager's first frame starts the machine).
    void Build(std::vector<SceneNames> order = {TOWN, LAKE, HOUSE}) {
        // Comes before the loop, because AddScene appends to it.
        episodeData = Own<EpisodeData>("Episode01");
        double start = 0.0;
        for (SceneNames name : order) {
            // Start times follow the position in the list and not the scene's number: the default
            // order gives 0, 10 and 20, and in the order {LAKE, TOWN} the lake starts at 0.
            AddScene(name, start);
            start += 10.0;
        }
        world.CreateScene("Boot");

        Engine::GameObject* catalogue = world.CreateGameObject("SceneCatalogue");
        episodeDrawer = catalogue->AddComponent<EpisodeDataDrawer>();
        episodeDrawer->episodeData = episodeData;
        sceneData = catalogue->AddComponent<SceneDataDrawer>();
        pause = world.CreateGameObject("PauseManager")->AddComponent<PauseManager>();
        // Must follow the loop, since the timeline is generated from the tracks that AddScene put
        // on the source; a scene added later would not be in it.
        BuildMasterTimeline();

        Engine::GameObject* machine = world.CreateGameObject("GameFSM");
        fsm = machine->AddComponent<FSM>();
        initializer = machine->AddComponent<FSMInitializer>();
        initializer->initializationState = world.CreateGameObject("Initialization")->AddComponent<BootState>();
        menuState = world.CreateGameObject("Menu")->AddComponent<MenuState>();
        menuState->menuSceneRepresentation = AddMenu();
        initializer->menuState = menuState;
        manager = world.CreateGameObject("ApplicationManager")->AddComponent<ApplicationManager>();
        // Without this the manager logs an error in its first frame and leaves the machine
        // unstarted.
        manager->gameFSMInitializer = initializer;
    }

    // The main menu's scene: its manager (a 1-second unload delay) and initializer, and a pack of
    // one asset.
    SceneManagment::SceneRepresentation* AddMenu() {
        // The delay of 1 second lasts four frames of 0.25 s.
        episode.Write("scenes/MenuScene.scene.json", R"({"objects": [{"name": "MenuScene", "components": [
            {"type": "MenuManager", "delayBeforeMenuIsUnloaded": 1}, {"type": "SceneInitializer"}]}]})");
        episode.Write("assets/Streamed/Menu_0.asset.json", R"({"type": "SignalAsset"})");
        auto* asset = Own<AssetManagement::AddressableAsset>("Menu_0");
        asset->Setup("Menu_0", Engine::AddressableKey{"assets/Streamed/Menu_0"});
        menuPack = Own<AssetManagement::AssetPack>("Pack_Menu");
        menuPack->assets.emplace_back(asset);
        // The menu uses the plain scene and asset classes, so its loads leave no "load" entries in
        // the journal and do not disturb counts of story content.
        auto* scene = Own<SceneManagment::AddressableScene>("MenuScene");
        scene->Setup("MenuScene", Engine::AddressableKey{"scenes/MenuScene"});
        // Not added to the episode data and given no scene name, as the menu has no place in the
        // order of the story.
        auto* representation = Own<SceneManagment::SceneRepresentation>("MenuScene");
        representation->scene = scene;
        representation->sceneAssetPack = menuPack;
        return representation;
    }

    // What the menu's scene selector does when the viewer picks an entry, then the menu's timeline
    // playing out (the manager's unload announcement).
    void ChooseInMenu(std::optional<SceneNames> scene, double offset = 0.0) {
        // Without a scene, the starting scene stays as it was and the offset alone is set. Both
        // choices are made before the menu is told to end, so they are in place when the episode
        // starts.
        if (scene) episodeDrawer->OverrideStartingScene(*scene);
        Settings().startOffset = offset;
        // Needs a menu that is loaded; MenuShown tells when that is so, and a test waits for it
        // first.
        MenuManager::Instance()->EndMainMenu();
        MenuManager::Instance()->UnloadMenu();
    }
    bool MenuShown() { return MenuManager::Instance() != nullptr; }

    // The flag picks the generator; the rest of the setup is the same for both. Build uses the
    // default, the runtime one.
    void BuildMasterTimeline(bool editor = false) {
        Engine::GameObject* object = world.CreateGameObject("MasterTimeline");
        auto* player = object->AddComponent<Engine::TimelinePlayer>();
        player->playOnAwake = false;
        auto* receiver = object->AddComponent<Engine::SignalReceiver>();
        auto* events = object->AddComponent<MasterTimelineEvents>();
        for (auto [signal, method] : {std::pair{MasterTimeline::SCENE_FINISH_SIGNAL_NAME, "OnSceneFinish"},
                                      std::pair{MasterTimeline::LOAD_NEXT_SCENE_SIGNAL_NAME, "LoadNextScene"}}) {
            signals.push_back(std::make_unique<Engine::SignalAsset>(signal));
            Engine::AuthoredEvent reaction;
            // Methods are bound by their names as text, so a renamed method shows up here as a
            // failed expectation and not as a compile error.
            EXPECT_TRUE(reaction.AddCall(events, method));
            receiver->SetReaction(signals.back().get(), reaction);
        }
        player->SetTimeline(source);
        // Added once the object has its player, timeline and receiver; the generators below take
        // their source and receiver from it.
        master = object->AddComponent<MasterTimeline>();
        std::shared_ptr<Engine::TimelineAsset> generated;
        Engine::SignalTrack* signalTrack = nullptr;
        if (editor) {
            EditorMasterTimelineGenerator generator;
            // A failed ASSERT_TRUE leaves this method alone. Build carries on after it, so the
            // first failure reported is the one to read.
            ASSERT_TRUE(generator.GenerateTimeline(master->MasterTimelineAsset(), master->SignalReceiver(), generated,
                                                   signalTrack));
        } else {
            // The argument is the lead of the load-next signal in seconds: scenes that end at 10
            // and 20 signal at 8 and 18, and the last one, ending at 30, has no such signal.
            RuntimeMasterTimelineGenerator generator(2.0);
            ASSERT_TRUE(generator.GenerateTimeline(master->MasterTimelineAsset(), master->SignalReceiver(), generated,
                                                   signalTrack));
        }
        master->SetMasterTimeline(generated, signalTrack);
        // The master timeline is what the catalogue reads the order and the clock from.
        EXPECT_EQ(MasterTimelineSource::Timeline(), generated.get());
    }

    // Needs the master timeline, so unlike the journal's clock it can be called only after Build.
    double Now() const { return master->Controller()->CurrentTime(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    // Runs frames until the condition holds (at most `limit` frames).
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step. The default limit of 2000 frames is 500 s of game time,
        // well beyond the 30 s of the default episode.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.Step();
        }
        return done();
    }
    bool RunUntilLogged(const std::string& message, int limit = 2000) {
        // Looks at everything captured so far: a message already logged at an earlier scene
        // boundary ends the wait at once, unless the test clears the log first.
        return RunUntil([&] { return log.Contains(message); }, limit);
    }
    Strings Infos() const { return log.Messages(LogLevel::Info); }
};

// The log lines of the states and of what they drive, from the start to the cycle.
inline Strings EpisodeStart(const std::string& scene, double jumpTarget) {
    // The pixel density line fits the default settings on a Quest2. A test that changes the
    // density or the headset model needs a list of its own.
    return {"InitializeEpisodeState OnStateEnter",
            "SceneDataDrawer.CacheScenesTimes",
            "EpisodeDataDrawer.CacheScenes",
            "Pixel Density set to 0.8 in Quest2.",
            "Loading first scene assets",
            "Loading first scene",
            fmt::format("Time jump to {}", jumpTarget),
            "SceneInitializer InitializeScene: " + scene,
            "The queue execution finished with result: Success",
            "InitializeEpisodeState OnStateExit"};
}
// One scene boundary with the next scene's pack in before its signal.
inline Strings Boundary(const std::string& current, const std::string& next) {
    // The next scene is loaded and initialised before the previous one is unloaded, so for part of
    // this sequence two story scenes are in the world. The list holds if no other Info lines come
    // in between.
    return {"LoadNextSceneAssetsState OnStateEnter",
            "Started loading next scene " + next + " assets",
            "Finished loading next scene assets",
            "LoadNextSceneAssetsState OnStateExit",
            "LoadNextSceneState OnStateEnter, loading : " + next,
            "Scene " + next + " loaded successfully",
            "LoadNextSceneState OnStateExit",
            "ShutdownCurrentSceneState OnStateEnter",
            "Scene Finished",
            "ShutdownCurrentSceneState OnStateExit",
            "InitializeSceneState OnStateEnter",
            "SceneInitializer InitializeScene: " + next,
            "The queue execution finished with result: Success",
            "InitializeSceneState OnStateExit",
            "UnloadPreviousSceneState OnStateEnter",
            "Unloading previous scene: " + current,
            "Unloading previous scene: " + current + " assets",
            "Scene unloaded successfully",
            "UnloadPreviousSceneState OnStateExit"};
}
// With no scene to follow, the assets state ends without loading anything and the machine goes
// straight to the shutdown. The load, initialise and unload states do not appear.
const Strings LAST_SCENE = {"LoadNextSceneAssetsState OnStateEnter", "LoadNextSceneAssetsState OnStateExit",
                            "ShutdownCurrentSceneState OnStateEnter", "Scene Finished"};

// Joins the lists into one expected log. The default three scenes take one start, two boundaries
// and the last scene: 10 + 19 + 19 + 4 = 52 lines.
inline Strings Concat(std::initializer_list<Strings> parts) {
    Strings all;
    for (const Strings& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline int StoryScenesLoaded(Engine::World& world) {
    int count = 0;
    // Each comparison adds 0 or 1. Scenes such as Boot and MenuScene lack the prefix and are not
    // counted.
    for (Engine::Scene* scene : world.LoadedScenes()) count += scene->GetName().rfind("Story_", 0) == 0;
    return count;
}

}  // namespace EpisodeTests
