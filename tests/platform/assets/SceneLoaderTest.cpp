// Scene files into the world: round trips, references, lifecycle order, authored events.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/assets/SceneFile.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

namespace {

// Reads the whole file through its stream buffer. A file that can't be opened gives an empty
// string with no error raised here, so a wrong path first shows in what the caller does with the
// text.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Null stands for two cases: no object at the path, or an object there without a ProbeMover.
ProbeMover* MoverOf(World& world, const char* path) {
    GameObject* go = world.Find(path);
    return go ? go->GetComponent<ProbeMover>() : nullptr;
}

}  // namespace

TEST_F(ContentTest, SceneRoundTripsThroughReadAndWrite) {
    Open(FixtureEpisode());
    ContentDiagnostics d;
    Scene* scene = SceneLoader::Load(world, "scenes/Main", &d);
    ASSERT_NE(scene, nullptr);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(d.Empty()) << d.All().front().ToString();
    EXPECT_EQ(scene->GetName(), "Main");
    EXPECT_EQ(scene->GetPath(), "scenes/Main");

    const Json written = SceneFile::WriteScene(*scene, assets.get());
    const Json original = Json::parse(ReadFile(FixtureEpisode() / "scenes/Main.scene.json"));
    // Both sides are parsed Json, so spacing and line breaks in the fixture file play no part; a
    // field that the writer adds, drops or changes does.
    EXPECT_EQ(written, original) << written.dump(2);

    // What was written reads back to a scene that writes the same again.
    TempFolder copy;
    // The written scene goes into a full copy of the fixture, so that the assets and templates it
    // refers to are there for the second load as well.
    copy.CopyFixture();
    copy.Write("scenes/Again.scene.json", written.dump(2));
    AssetDatabase again(copy.Path());
    World second;
    // Load takes no database argument. The one over the copied folder has to be open by now, since
    // that is where "Again" was written.
    Scene* reread = SceneLoader::Load(second, "Again");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(SceneFile::WriteScene(*reread, &again), written);
}

TEST_F(ContentTest, ReferencesResolveAfterEveryObjectExistsAndBeforeAnyAwake) {
    Open(FixtureEpisode());
    ASSERT_NE(SceneLoader::Load(world, "Main"), nullptr);
    ProbeMover* stage = MoverOf(world, "Stage");
    ProbeMover* light = MoverOf(world, "Light");
    ASSERT_TRUE(stage && light);
    // Forward references: to descendants and to a later root.
    EXPECT_EQ(stage->target.Get(), world.Find("Stage/Drums/Snare"));
    EXPECT_EQ(stage->anchor.Get(), light->GetTransform());
    // Stage and Light refer to each other, so no creation order could satisfy both: references
    // need a pass of their own once all the objects exist.
    EXPECT_EQ(stage->buddy.Get(), light);
    EXPECT_EQ(light->buddy.Get(), stage);
    // ProbeMover::Awake stores the target's name, or "-" for an unset target. "Snare" therefore
    // proves that the reference was in place before the call, which a check after the load could
    // not tell.
    EXPECT_EQ(stage->seenAtAwake, "Snare") << "references are set when Awake runs";
    EXPECT_EQ(stage->nextScene.key, "scenes/Other");
    ASSERT_NE(stage->config.Get(), nullptr);
    EXPECT_EQ(stage->config->title, "first");
    // A reference into a template is its prototype's component; the prototype never woke.
    ASSERT_NE(stage->prefab.Get(), nullptr);
    EXPECT_TRUE(stage->prefab->GetGameObject()->GetScene()->IsPrototype());
    EXPECT_FALSE(stage->prefab->GetGameObject()->ActiveInHierarchy());

    GameObject* snare = world.Find("Stage/Drums/Snare");
    EXPECT_EQ(snare->GetLayer(), 4);
    EXPECT_EQ(snare->GetTag(), "Music");
    EXPECT_NEAR(stage->GetTransform()->Rotation().y, 0.70710677f, 1e-6);
    EXPECT_EQ(world.Find("Light")->GetTransform()->LocalScale().x, 2.0f);
}

TEST_F(ContentTest, InterfaceTypedListsPickTheFirstComponentOfTheirTypeOrTheNamedOne) {
    TempFolder ep;
    // "Both" lists a ProbeMover first, which is no IProbeInteraction, so an unnamed reference has
    // to pass over it and stop at the drum. Naming ProbeBell reaches past the drum. "Plain" has
    // only a mover, so nothing there fits.
    ep.Write("scenes/S.scene.json", R"({"objects": [
        {"name": "A", "components": [{"type": "ProbeMover", "interactions": [
            {"ref": "Both"}, {"ref": "Both", "component": "ProbeBell"}, {"ref": "OnlyBell"}, {"ref": "Plain"}]}]},
        {"name": "Both", "components": [{"type": "ProbeMover"}, {"type": "ProbeDrum"}, {"type": "ProbeBell"}]},
        {"name": "OnlyBell", "components": [{"type": "ProbeBell"}]},
        {"name": "Plain", "components": [{"type": "ProbeMover"}]}]})");
    Open(ep.Path());
    ContentDiagnostics d;
    ASSERT_NE(SceneLoader::Load(world, "S", &d), nullptr);
    ProbeMover* a = MoverOf(world, "A");
    // The entry that fails to resolve keeps its place as a null reference, so the list still has
    // four elements and the indices below match the order in the scene text.
    ASSERT_EQ(a->interactions.size(), 4u);
    EXPECT_EQ(a->interactions[0]->Kind(), "drum");
    EXPECT_EQ(a->interactions[1]->Kind(), "bell");
    EXPECT_EQ(a->interactions[2]->Kind(), "bell");
    EXPECT_EQ(a->interactions[3].Get(), nullptr);
    ASSERT_EQ(d.ErrorCount(), 1u);
    EXPECT_EQ(d.All()[0].pointer, "/objects/0/components/0/interactions/3/ref");
    EXPECT_NE(d.All()[0].message.find("the object 'Plain' has no component that is a AssetsTest::IProbeInteraction"),
              std::string::npos)
        << d.All()[0].message;
}

TEST_F(ContentTest, EveryAwakeAndOnEnableOfASceneComesBeforeAnyStart) {
    Open(FixtureEpisode());
    ASSERT_NE(SceneLoader::Load(world, "Main"), nullptr);
    // The inactive Bell does not wake; the rest in creation order, each Awake with its OnEnable.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Stage.Awake", "Stage.OnEnable", "Snare.Awake", "Snare.OnEnable",
                                                 "Light.Awake", "Light.OnEnable"}));
    // Emptied so that the next comparison holds only what the first Step adds.
    Calls().clear();
    world.Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Stage.Start", "Snare.Start", "Light.Start"}));
}

TEST_F(ContentTest, AuthoredEventsCallTheirMethodsInOrderWithTheirArguments) {
    Open(FixtureEpisode());
    ASSERT_NE(SceneLoader::Load(world, "Main"), nullptr);
    ProbeMover* stage = MoverOf(world, "Stage");
    // Six of the calls are methods that log themselves. The seventh activates the Bell's object
    // and shows in the list only through the Awake it causes.
    ASSERT_EQ(stage->onArrive.Count(), 7u);
    Calls().clear();
    stage->onArrive.Invoke();
    // The Bell's component is disabled and its object inactive: its method is still called; the
    // last call activates the object, which wakes its component (disabled, so no OnEnable).
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Snare.Hit(3)", "Bell.Ring", "Snare.SetLabel(loud)", "Snare.SetMood(7)",
                                        "Snare.Aim(Light)", "Snare.Tap(0.25)", "Bell.Awake"}));
    EXPECT_TRUE(world.Find("Stage/Drums/Bell") != nullptr);
    EXPECT_EQ(world.Find("Stage/Drums/Snare")->GetComponent<ProbeDrum>()->hits, 3);

    // A destroyed target is skipped with a warning; the other calls still run.
    world.DestroyImmediate(world.Find("Stage/Drums/Bell"));
    Calls().clear();
    stage->onArrive.Invoke();
    // Two of the seven calls were aimed at the Bell, its Ring and the activation of its object,
    // which leaves the five on the Snare.
    EXPECT_EQ(Calls().size(), 5u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Authored event: the target of ProbeBell.Ring is missing; the call is skipped"));

    // Calls can be made in code too, by method name.
    AuthoredEvent e;
    EXPECT_TRUE(e.AddCall(world.Find("Stage/Drums/Snare")->GetComponent<ProbeDrum>(), "Hit", AuthoredArgument::Int(2)));
    // Hit is registered for ProbeDrum and not for ProbeMover, so the call is refused with a logged
    // error and nothing is added: the event still holds one call.
    EXPECT_FALSE(e.AddCall(stage, "Hit"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ProbeMover has no registered method 'Hit'"));
    Calls().clear();
    e.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Snare.Hit(2)"}));

    // Copies share their calls until one changes: the other keeps what it had.
    AuthoredEvent copy = e;
    EXPECT_TRUE(
        copy.AddCall(world.Find("Stage/Drums/Snare")->GetComponent<ProbeDrum>(), "Hit", AuthoredArgument::Int(3)));
    // The copy's first call goes from 2 to 4 while e keeps 2. Invoking e and then the copy gives
    // Hit(2), followed by Hit(4) and Hit(3).
    copy.MutableCalls().front().argument = AuthoredArgument::Int(4);
    EXPECT_EQ(e.Count(), 1u);
    Calls().clear();
    e.Invoke();
    copy.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Snare.Hit(2)", "Snare.Hit(4)", "Snare.Hit(3)"}));
}

TEST_F(ContentTest, AuthoredEventCallsNameTheirMistakes) {
    TempFolder ep;
    ep.Write("scenes/S.scene.json", R"({"objects": [
        {"name": "A", "components": [{"type": "ProbeMover", "onArrive": [
            {"target": {"ref": "A"}, "component": "ProbeDrum", "method": "Hit", "argument": 1},
            {"target": {"ref": "B"}, "component": "ProbeDrum", "method": "Boom"},
            {"target": {"ref": "B"}, "component": "ProbeDrum", "method": "Hit", "argument": "two"},
            {"target": {"ref": "B"}, "component": "ProbeDrum", "method": "SetMood", "argument": "Happy"},
            {"target": {"ref": "B"}, "component": "ProbeDrum", "method": "Hit", "argument": 4}]}]},
        {"name": "B", "components": [{"type": "ProbeDrum"}]}]})");
    Open(ep.Path());
    ContentDiagnostics d;
    ASSERT_NE(SceneLoader::Load(world, "S", &d), nullptr);
    const std::string at = "/objects/0/components/0/onArrive/";
    struct Expect {
        std::string pointer, message;
    };
    // Wrong methods and arguments are reported first, in the order of the calls. The missing
    // component of call 0 comes last, because it is found only when references are resolved. The
    // method names follow the order of the VELMORA_METHOD lines in TestTypes.cpp, with SetEnabled
    // after them, so registering another method on ProbeDrum changes this text.
    const std::vector<Expect> expected = {
        {at + "1/method",
         "ProbeDrum has no method 'Boom' that content may call (it has: Hit, SetLabel, SetMood, Aim, Tap, SetEnabled)"},
        {at + "2/argument", "expected a whole number from -2147483648 to 2147483647, got the text \"two\""},
        {at + "3/argument", "expected one of Calm, Angry, Sleepy, got the text \"Happy\""},
        {at + "0/target/ref", "the object 'A' has no component ProbeDrum"},
    };
    // Stops the test on a different count, as the loop indexes both lists with the same i.
    ASSERT_EQ(d.All().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.All()[i].pointer, expected[i].pointer);
        EXPECT_EQ(d.All()[i].message, expected[i].message);
    }
    // The good call is kept; a call whose target did not resolve does nothing.
    Calls().clear();
    MoverOf(world, "A")->onArrive.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B.Hit(4)"}));
}

TEST_F(ContentTest, ParseTouchesNoWorldAndBuildCanComeLater) {
    Open(FixtureEpisode());
    auto data = SceneLoader::Parse(assets->Root(), "scenes/Main");
    ASSERT_TRUE(data->readable);
    // The list is flat with parents before their children: Stage is 0, Stage/Drums is 1 and
    // Stage/Drums/Snare is 2.
    EXPECT_EQ(data->objects.size(), 5u);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(data->objects[2].path, "Stage/Drums/Snare");
    Scene* a = SceneLoader::Build(world, *data);
    // The parsed data is built from twice, so a build must leave it as it was. The world holds
    // both scenes although they come from the same file.
    Scene* b = SceneLoader::Build(world, *data);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->RootCount(), 2u);
    EXPECT_EQ(b->RootCount(), 2u);
    // Each build resolves its references within itself.
    ProbeMover* inA = a->GetRootGameObjects()[0]->GetComponent<ProbeMover>();
    ProbeMover* inB = b->GetRootGameObjects()[0]->GetComponent<ProbeMover>();
    // Both scenes have a Stage as root 0 and a Light as root 1. A lookup by path across the whole
    // world could give the second Stage the first scene's Light, so each buddy is compared with
    // the root of its own scene.
    EXPECT_EQ(inA->buddy->GetGameObject(), a->GetRootGameObjects()[1]);
    EXPECT_EQ(inB->buddy->GetGameObject(), b->GetRootGameObjects()[1]);
}
