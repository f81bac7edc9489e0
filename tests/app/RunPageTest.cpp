/*
 * Steps a small engine world frame by frame while a recorder and watches follow it, then checks
 * the HTML page made from them, mostly through the JSON embedded in it. Scenes, states and signals
 * are raised as events, packs are changed directly in the asset manager's cache, and each frame
 * ends with the recorder and then the watches taking their readings. The world's clock gives the
 * times the page is checked against. The tests that watch a value detach the watches at the final
 * time before they build the page. The asset manager is shared by the whole process, so it is
 * reset around each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Player.h"
#include "app/RunPage.h"
#include "app/RunRecorder.h"
#include "app/Watch.h"
#include "content/AssetManager.h"
#include "content/AssetPack.h"
#include "content/loading/SceneManager.h"
#include "core/ApplicationEvents.h"
#include "core/flow/StateChanges.h"
#include "core/flow/SubFSM.h"
#include "platform/base/Log.h"
#include "platform/render/Light.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

using namespace Velmora;
using namespace Velmora::App;
using nlohmann::json;

namespace {

struct RunPage : ::testing::Test {
    // Must stay declared before the recorder, which is built from it; members are destroyed in
    // reverse order, so the world also outlives the recorder.
    Engine::World world;
    RunRecorder recorder{world};
    // Only their addresses are used, to tell the state events which machine they belong to.
    SubFSM top, chapter;

    void SetUp() override { AssetManagement::AssetManager::Reset(); }
    void TearDown() override { AssetManagement::AssetManager::Reset(); }

    // The world steps first, so the recorder and the watches both read the clock at the end of the
    // new frame. No micros means that the frame was not timed; without watches the frame leaves no
    // sample.
    void Frame(std::optional<float> micros = std::nullopt, WatchRecord* watches = nullptr) {
        world.Step();
        recorder.OnFrameEnd(micros);
        if (watches) watches->Sample(world, world.GetClock().UnscaledTime(), recorder.StoryTime());
    }
    // Lets one frame pass between the start of the load and the scene's arrival, so the two times
    // differ by exactly one frame. That frame costs 1 microsecond and is not passed to any watch.
    Engine::Scene* Load(const char* name) {
        SceneManagment::SceneManager::OnLoadStarted.Raise(name);
        Frame(1.0f);
        Engine::Scene* scene = world.CreateScene(name);
        ApplicationEvents::OnSceneLoaded.Raise(scene);
        return scene;
    }
    RunSummary Summary(bool timed) const {
        RunSummary s;
        s.episode = "Test";
        s.frames = world.GetClock().FrameCount();
        s.simulatedSeconds = world.GetClock().UnscaledTime();
        s.storySeconds = s.simulatedSeconds;
        s.chapterFinished = true;
        s.timed = timed;
        // Set even for an untimed run, so that the test can show the page data leaves it out.
        s.wallSeconds = 0.5;
        if (timed) s.frameCost = recorder.FrameCostOfRun();
        return s;
    }
    static WatchTarget LampIntensity() {
        return {"Story_010_TownSchool/Lamp:Light.intensity", WatchTarget::Holder::Object,
                WatchTarget::Value::LightIntensity, "Story_010_TownSchool", "Story_010_TownSchool/Lamp"};
    }
    // The root object has the scene's name because the watched path, "Story_010_TownSchool/Lamp",
    // starts at the root.
    static Engine::Light* AddLamp(Engine::World& world, Engine::Scene* scene) {
        Engine::GameObject* root = world.CreateGameObject("Story_010_TownSchool", scene);
        return world.CreateGameObject("Lamp", scene, root->GetTransform())->AddComponent<Engine::Light>();
    }
};

// The data embedded in a page, as the page's script reads it.
json EmbeddedData(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"run-data\">";
    const size_t from = page.find(open);
    // The cut ends at the first closing tag after the data, as in a browser. A text that held a
    // raw closing tag would shorten the JSON and make the parser throw.
    const size_t to = page.find("</script>", from);
    EXPECT_NE(from, std::string::npos);
    return json::parse(page.substr(from + open.size(), to - from - open.size()));
}

std::vector<std::string> Names(const json& list, const char* member) {
    std::vector<std::string> out;
    for (const json& e : list) out.push_back(e[member]);
    return out;
}

}  // namespace

// A small run: a scene played twice (after a jump back) beside another, a pack loaded and one
// interrupted, states, a signal, notes, a warning, a lamp watched while its scene was there, and
// frame costs with one frame over the budget.
TEST_F(RunPage, HoldsTheScenesPacksMarksFrameCostsAndWatchCurvesOfTheRun) {
    WatchRecord watches({LampIntensity()});
    StateChanges::OnStateEntered.Raise(&top, "InitializationState");
    auto& cache = AssetManagement::AssetManager::OperationsCache();
    // Lives on the test's stack, and TearDown resets the cache only after it is gone; the Remove
    // further down takes it out of the cache before that.
    AssetManagement::AssetPack packA;
    packA.SetName("Pack_A");
    cache.loadingOperations.Set("Pack_A", nullptr);
    cache.loadingOperations.Set("Pack_B", nullptr);
    // The recorder sees the packs at the end of a frame, so this frame has to come between adding
    // the two loading entries and removing them.
    Frame(2.0f, &watches);
    // Pack_A moves from loading to loaded. Pack_B just leaves the loading list without arriving in
    // the other, which the page must show as interrupted.
    cache.loadingOperations.Remove("Pack_A");
    cache.loadedAssetPacks.Set("Pack_A", Engine::Ref<AssetManagement::AssetPack>(&packA));
    cache.loadingOperations.Remove("Pack_B");
    StateChanges::OnStateExited.Raise(&top, "InitializationState");
    StateChanges::OnStateEntered.Raise(&top, "PlayChapterState");
    StateChanges::OnStateEntered.Raise(&chapter, "LoadNextSceneState");

    Engine::Scene* town = Load("Story_010_TownSchool");
    Engine::Light* lamp = AddLamp(world, town);
    lamp->intensity = 1.0f;
    Frame(3.0f, &watches);
    ApplicationEvents::LoadNextScene.Raise();
    lamp->intensity = 2.5f;
    Frame(20000.0f, &watches);  // over the 13.9 ms budget
    Engine::Journal::Note("Story_010_TownSchool", "Drums", "Hit", {{"drum", 2}, {"hand", "Left"}});
    Engine::Log::Warning("Scene loaded after the signal");
    Engine::Scene* school = Load("Story_015_SchoolTransition");
    // The town goes only after the school has arrived. Both are in the world for a moment, so they
    // need separate lanes.
    world.UnloadSceneNow(town);
    Frame(4.0f, &watches);
    cache.loadedAssetPacks.Remove("Pack_A");
    world.UnloadSceneNow(school);
    Frame(5.0f, &watches);
    Load("Story_010_TownSchool");  // again, without its lamp
    Frame(6.0f, &watches);
    watches.Detach(world.GetClock().UnscaledTime());

    const std::string page = RunPageHtml(recorder, Summary(true), &watches);
    const json data = EmbeddedData(page);
    // The page and the plain JSON function must give the same data, so the checks below hold for
    // both.
    EXPECT_EQ(data, json::parse(RunPageDataJson(recorder, Summary(true), &watches)));
    EXPECT_EQ(data["format"], "velmora-run-page");
    EXPECT_EQ(data["end"], "the chapter finished");
    const double frame = world.GetClock().frameTime;

    // One stay per entry, a lane per scene name: the second stay of the town shares its lane.
    const json& scenes = data["scenes"];
    EXPECT_EQ(Names(scenes, "name"),
              (std::vector<std::string>{"Story_010_TownSchool", "Story_015_SchoolTransition", "Story_010_TownSchool"}));
    EXPECT_EQ(scenes[0]["lane"], 0);
    EXPECT_EQ(scenes[1]["lane"], 1);
    EXPECT_EQ(scenes[2]["lane"], 0);
    // The end of frame n is at n times the frame time. The town's load starts after frame 1 and it
    // arrives after frame 2, the one inside Load. Two more frames follow, the school's Load adds
    // the fifth, and then the town is unloaded.
    EXPECT_NEAR(scenes[0]["loadStarted"].get<double>(), 1 * frame, 1e-6);
    EXPECT_NEAR(scenes[0]["loaded"].get<double>(), 2 * frame, 1e-6);
    EXPECT_NEAR(scenes[0]["unloaded"].get<double>(), 5 * frame, 1e-6);
    EXPECT_TRUE(scenes[2]["unloaded"].is_null()) << "still in the world at the end";
    EXPECT_EQ(scenes[0]["frameCost"]["frames"], 0) << "the story never started the scene";

    const json& packs = data["packs"];
    EXPECT_EQ(Names(packs, "id"), (std::vector<std::string>{"Pack_A", "Pack_B"}));
    // Packs carry the time of the frame end at which the change was seen, not of the change
    // itself: Pack_A was cached after frame 1 and appears at 2, was dropped after frame 6 and
    // disappears at 7.
    EXPECT_NEAR(packs[0]["loaded"].get<double>(), 2 * frame, 1e-6);
    EXPECT_NEAR(packs[0]["unloaded"].get<double>(), 7 * frame, 1e-6);
    EXPECT_FALSE(packs[1]["interrupted"].is_null());
    // The page rounds times to six decimals, so the expected value is rounded the same way to
    // compare equal.
    EXPECT_EQ(data["counters"][0], (json{std::round(frame * 1e6) / 1e6, 0, 2, 0})) << "time, scenes, loading, resident";

    EXPECT_EQ(Names(data["states"], "name"),
              (std::vector<std::string>{"InitializationState", "PlayChapterState", "LoadNextSceneState"}));
    EXPECT_EQ(data["states"][2]["machine"], "chapter");
    EXPECT_EQ(Names(data["signals"], "name"), (std::vector<std::string>{"LoadNextScene"}));
    ASSERT_EQ(data["notes"].size(), 1u);
    EXPECT_EQ(data["notes"][0]["values"], (json{{"drum", 2}, {"hand", "Left"}}));
    EXPECT_EQ(data["notes"][0]["scene"], "Story_010_TownSchool");
    ASSERT_EQ(data["messages"].size(), 1u);
    EXPECT_EQ(data["messages"][0]["text"], "Scene loaded after the signal");

    // The lamp's curve: its changes while its scene was there, the span it was there, its extremes.
    const json& lampWatch = data["watches"][0];
    EXPECT_EQ(lampWatch["watch"], "Story_010_TownSchool/Lamp:Light.intensity");
    // Only changes are stored: 1.0 at frame 3 and 2.5 at frame 4. The later frames add none,
    // because the lamp is gone and the town comes back without it. The value is the third entry of
    // a sample.
    ASSERT_EQ(lampWatch["samples"].size(), 2u);
    EXPECT_EQ(lampWatch["samples"][0][2], 1.0);
    EXPECT_EQ(lampWatch["samples"][1][2], 2.5);
    ASSERT_EQ(lampWatch["present"].size(), 1u);
    EXPECT_NEAR(lampWatch["present"][0][0].get<double>(), 3 * frame, 1e-6);
    EXPECT_EQ(lampWatch["max"]["value"], 2.5);

    // Frame costs: each bucket's lowest and highest, the worst frames, the run's figures.
    const json& cost = data["frameCost"];
    ASSERT_TRUE(cost.is_object());
    EXPECT_EQ(cost["lowest"].size(), static_cast<size_t>(RUN_PAGE_BUCKETS));
    double highest = 0;
    int buckets = 0;
    for (size_t b = 0; b < cost["highest"].size(); ++b) {
        // The list has a fixed length, and a bucket in which no frame fell is null in it.
        if (cost["highest"][b].is_null()) continue;
        ++buckets;
        highest = std::max(highest, cost["highest"][b].get<double>());
        EXPECT_LE(cost["lowest"][b].get<double>(), cost["highest"][b].get<double>());
    }
    EXPECT_EQ(buckets, 9) << "nine frames, each in a bucket of its own";
    EXPECT_EQ(highest, 20000.0);
    EXPECT_EQ(cost["worst"][0]["micros"], 2.0) << "fewer frames than are kept: all of them, in time order";
    EXPECT_EQ(cost["run"]["overBudget"], 1);
    EXPECT_EQ(data["frameBudgetMicros"], 13888.9);

    // Untimed, the page holds no wall-clock figure.
    const std::string untimed = RunPageHtml(recorder, Summary(false), &watches);
    EXPECT_TRUE(EmbeddedData(untimed)["frameCost"].is_null());
    EXPECT_FALSE(EmbeddedData(untimed)["scenes"][0].contains("frameCost"));
    EXPECT_EQ(RunPageDataJson(recorder, Summary(false), &watches).find("wallSeconds"), std::string::npos);
}

// Names and texts come from content and viewers: none can end the data's script element, open a
// comment or change what the page runs, and each reads back as it was.
TEST_F(RunPage, ContentTextsStayTextInsideThePage) {
    // Closing tags in both cases and with a space before the '>', since HTML accepts all these
    // forms, then a comment opener, an ampersand and the UTF-8 bytes of U+2028 and U+2029, which
    // older JavaScript takes for line ends inside a string.
    const std::string hostile = "</script><script>alert(1)</script><!-- & \xE2\x80\xA8 \xE2\x80\xA9 </SCRIPT >";
    Engine::Journal::Note("", "Subtitles", "Shown", {{"text", hostile.c_str()}});
    // The bytes FF and FE occur nowhere in valid UTF-8, and the JSON library's dump throws on such
    // text unless told to replace or ignore it.
    Engine::Log::Error("bad text: \xFF\xFE");  // not UTF-8
    Frame();
    RunSummary summary = Summary(false);
    summary.episode = "<b>Episode</b> & \"more\"";

    const std::string page = RunPageHtml(recorder, summary);
    size_t closing = 0;
    // Counts the closing tags in either spelling; 8 is the length of "</script".
    for (size_t at = 0; (at = page.find("</", at)) != std::string::npos; ++at)
        if (page.compare(at, 8, "</script") == 0 || page.compare(at, 8, "</SCRIPT") == 0) ++closing;
    EXPECT_EQ(closing, 2u) << "only the page's own two script elements end";
    const std::string inData =
        page.substr(page.find("id=\"run-data\">"), page.find("</script>") - page.find("id=\"run-data\">"));
    // The search starts at 14, the length of id="run-data">, to skip the '>' of the page's own
    // tag.
    for (const char* absent : {"<", ">", "&", "\xE2\x80\xA8", "\xE2\x80\xA9"})
        EXPECT_EQ(inData.find(absent, 14), std::string::npos) << "unescaped " << absent;
    EXPECT_NE(page.find("<title>Velmora run: &lt;b&gt;Episode&lt;/b&gt; &amp; &quot;more&quot;</title>"),
              std::string::npos);

    // Whole as written: nothing to fetch, and a policy that lets the browser fetch nothing.
    for (const char* fetching : {"src=", "href=", "@import", "url(http", "<link", "<iframe"})
        EXPECT_EQ(page.find(fetching), std::string::npos) << fetching;
    EXPECT_NE(page.find("content=\"default-src 'none';"), std::string::npos);

    const json data = EmbeddedData(page);
    EXPECT_EQ(data["notes"][0]["values"]["text"], hostile);
    EXPECT_EQ(data["episode"], summary.episode);
    // rfind with position 0 tests for the prefix only, as the replacements for the bad bytes are
    // left open.
    EXPECT_EQ(data["messages"][0]["text"].get<std::string>().rfind("bad text: ", 0), 0u)
        << "bytes that are no UTF-8 are replaced, not a failure";
}

// A long run keeps the page's size bounded: frame costs in buckets with the worst frames kept, a
// watch that changed every frame reduced to what a pixel column shows, its extremes included.
TEST_F(RunPage, ALongRunIsBucketedKeepingTheWorstFramesAndTheExtremes) {
    WatchRecord watches({LampIntensity()});
    Engine::Light* lamp = AddLamp(world, world.CreateScene("Story_010_TownSchool"));
    constexpr int FRAMES = 30000;
    for (int i = 0; i < FRAMES; ++i) {
        // The value runs from 0 to 96 and starts again, so it differs from the one before in every
        // frame and each frame counts as a change. Frame 12345 alone stands out: 12345 % 97 is 26,
        // which makes 1026.
        lamp->intensity = static_cast<float>(i % 97) + (i == 12345 ? 1000.0f : 0.0f);
        // Every thousandth frame is dear: i = 999 costs 15999, i = 1999 costs 16999, up to 44999
        // for the last. That makes 30 such frames; the others cost 5 to 11.
        Frame(i % 1000 == 999 ? 15000.0f + static_cast<float>(i) : static_cast<float>(5 + i % 7), &watches);
    }
    watches.Detach(world.GetClock().UnscaledTime());
    const std::string page = RunPageHtml(recorder, Summary(true), &watches);
    EXPECT_LT(page.size(), 400u * 1024u) << "30,000 frames and changes make a page of " << page.size() << " bytes";

    const json data = EmbeddedData(page);
    const json& worst = data["frameCost"]["worst"];
    ASSERT_EQ(worst.size(), static_cast<size_t>(RUN_PAGE_WORST_FRAMES));
    for (size_t i = 0; i < worst.size(); ++i) {
        // The dear frames grow with time, so the ones kept are the latest of the 30. For the last
        // entry the bracket comes to 29, giving 15999 + 29000 = 44999.
        EXPECT_EQ(worst[i]["micros"], 15000.0 + 999 + 1000.0 * static_cast<double>(i + 30 - RUN_PAGE_WORST_FRAMES))
            << "the worst frames, in time order";
    }
    const json& samples = data["watches"][0]["samples"];
    // Counts the changes before the samples are reduced, so it stays at the full 30000.
    EXPECT_EQ(data["watches"][0]["changes"], FRAMES);
    EXPECT_LE(samples.size(), 4u * RUN_PAGE_BUCKETS);
    EXPECT_GE(samples.size(), 2u * RUN_PAGE_BUCKETS) << "each bucket still shows its lowest and highest";
    // Starting last at -1 lets a first sample at time 0 pass; after that the times must strictly
    // rise, so no two samples share one.
    double lowest = INFINITY, highest = -INFINITY, last = -1;
    for (const json& s : samples) {
        EXPECT_GT(s[0].get<double>(), last) << "in time order";
        last = s[0];
        lowest = std::min(lowest, s[2].get<double>());
        highest = std::max(highest, s[2].get<double>());
    }
    EXPECT_EQ(lowest, 0.0);
    EXPECT_EQ(highest, 12345 % 97 + 1000.0);
    // The last value is 29999 % 97 = 26, which need not be the lowest or highest of its bucket, so
    // keeping the extremes alone would not be enough.
    EXPECT_EQ(samples.back()[2], (FRAMES - 1) % 97) << "the last value is kept";
}
