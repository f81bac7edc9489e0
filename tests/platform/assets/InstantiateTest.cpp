// Copies of templates and of live objects.
#include <gtest/gtest.h>

#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

// Makes copies of live objects, templates and loaded resources with Instantiate, and checks where
// their references point, when their components wake and when copying is refused. The tests open
// an asset database first, because SceneLoader::Load and Resources are not handed one and still
// need its content. A copy wakes inside the Instantiate call and starts on the next World::Step,
// so Calls() is cleared between phases to keep the callbacks of each apart. References inside the
// copied subtree move to the copy, and those that lead out of it stay.
TEST_F(ContentTest, CopyOfALiveSubtreeRemapsInternalReferencesAndKeepsExternalOnes) {
    Open(FixtureEpisode());
    ASSERT_NE(SceneLoader::Load(world, "Main"), nullptr);
    // Lets the loaded objects start now. Otherwise their Start calls would show up after the later
    // Step, mixed with those of the copy.
    world.Step();
    GameObject* stage = world.Find("Stage");
    ProbeMover* original = stage->GetComponent<ProbeMover>();
    Calls().clear();

    Transform* parent = world.Find("Light")->GetTransform();
    GameObject* copy = Instantiate(stage, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, stage);
    EXPECT_EQ(copy->GetName(), "Stage");
    EXPECT_EQ(copy->GetTransform()->Parent(), parent);
    ProbeMover* m = copy->GetComponent<ProbeMover>();
    GameObject* snareCopy = copy->GetTransform()->Find("Drums/Snare")->GetGameObject();
    GameObject* bellCopy = copy->GetTransform()->Find("Drums/Bell")->GetGameObject();
    EXPECT_NE(snareCopy, world.Find("Stage/Drums/Snare"));
    // Inside the subtree: remapped.
    EXPECT_EQ(m->target.Get(), snareCopy);
    EXPECT_EQ(m->interactions[0].Get(), bellCopy->GetComponent<ProbeBell>());
    EXPECT_EQ(m->interactions[1].Get(), snareCopy->GetComponent<ProbeDrum>());
    // This Calls() is the event's own list of stored calls, not the callback record of the same
    // name. Their targets are remapped like plain reference fields, whether they hold a component
    // (entry 0) or an object (entry 6).
    EXPECT_EQ(m->onArrive.Calls()[0].target.Get(), snareCopy->GetComponent<ProbeDrum>());
    EXPECT_EQ(m->onArrive.Calls()[6].target.Get(), bellCopy);
    // Outside it: kept.
    EXPECT_EQ(m->anchor.Get(), original->anchor.Get());
    EXPECT_EQ(m->buddy.Get(), original->buddy.Get());
    EXPECT_EQ(m->config.Get(), original->config.Get());
    // An object passed as a call's argument follows the same rule as a target; this one lies
    // outside the subtree.
    EXPECT_EQ(m->onArrive.Calls()[4].argument.objectValue.Get(),
              original->onArrive.Calls()[4].argument.objectValue.Get());
    EXPECT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->nextScene.key, "scenes/Other");
    // Flags, layers, tags and poses come along.
    EXPECT_FALSE(bellCopy->ActiveSelf());
    EXPECT_FALSE(bellCopy->GetComponent<ProbeBell>()->IsEnabled());
    EXPECT_EQ(snareCopy->GetLayer(), 4);
    EXPECT_EQ(snareCopy->GetTag(), "Music");
    EXPECT_EQ(copy->GetTransform()->LocalPosition().y, 2.0f);

    // Woken at once (the inactive Bell not), started on the next frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Stage.Awake", "Stage.OnEnable", "Snare.Awake", "Snare.OnEnable"}));
    // The name recorded during Awake is that of the remapped target, so references must be in
    // place before the copy wakes.
    EXPECT_EQ(m->seenAtAwake, "Snare");
    Calls().clear();
    world.Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Stage.Start", "Snare.Start"}));

    // Copies of a component give the copy's counterpart.
    ProbeDrum* drum = world.Find("Stage/Drums/Snare")->GetComponent<ProbeDrum>();
    // Copying a component copies its whole object and returns the matching component. No parent is
    // passed, so the copy has none, although the original sits under Drums.
    ProbeDrum* drumCopy = Instantiate(drum);
    ASSERT_NE(drumCopy, nullptr);
    EXPECT_NE(drumCopy, drum);
    EXPECT_EQ(drumCopy->GetGameObject()->GetName(), "Snare");
    EXPECT_EQ(drumCopy->GetGameObject()->GetTransform()->Parent(), nullptr);
}

TEST_F(ContentTest, TemplatesAreInactivePrototypesWhoseCopiesWakeAtOnce) {
    Open(FixtureEpisode());
    Template* ball = assets->LoadTemplate("Ball");
    ASSERT_NE(ball, nullptr);
    // The short name and the full key give the same Template object, so it is loaded once and
    // shared.
    EXPECT_EQ(assets->LoadTemplate("templates/Ball"), ball);
    GameObject* prototype = ball->Prototype(world);
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetName(), "Ball") << "named after its file";
    // The prototype's own flag stays on and it is inactive through its place in the hierarchy.
    // Were its own flag off, copies would inherit that and not wake when placed.
    EXPECT_TRUE(prototype->ActiveSelf());
    EXPECT_FALSE(prototype->ActiveInHierarchy());
    EXPECT_TRUE(Calls().empty()) << "prototypes never wake";
    EXPECT_EQ(world.Find("Ball"), nullptr);
    EXPECT_TRUE(world.FindObjectsOfType<ProbeMover>(true).empty());
    EXPECT_TRUE(world.LoadedScenes().empty());
    // Its fields are read and its references resolved, so it can be looked at before copying.
    ProbeMover* protoMover = prototype->GetComponent<ProbeMover>();
    EXPECT_EQ(protoMover->speed, 4.0f);
    EXPECT_EQ(protoMover->target->GetName(), "Core");
    EXPECT_EQ(protoMover->config->title, "second");

    // Loading a template creates no scene, so one is needed here to receive the copies.
    Scene* scene = world.CreateScene("Play");
    GameObject* a = Instantiate(ball, Vector3(5, 0, 0), Quaternion::Identity());
    GameObject* b = Instantiate(ball);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetScene(), scene);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->GetTransform()->Position().x, 5.0f);
    ProbeMover* ma = a->GetComponent<ProbeMover>();
    ProbeMover* mb = b->GetComponent<ProbeMover>();
    GameObject* coreA = a->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_EQ(ma->target.Get(), coreA);
    EXPECT_EQ(ma->buddy.Get(), ma) << "a reference to the template's own root is the copy";
    EXPECT_EQ(ma->interactions[0].Get(), coreA->GetComponent<ProbeDrum>());
    EXPECT_EQ(mb->target.Get(), b->GetTransform()->GetChild(0)->GetGameObject());
    // The config is an asset outside the template, so prototype and copies share one object; a
    // change to it through one is seen by the others.
    EXPECT_EQ(ma->config.Get(), protoMover->config.Get());
    EXPECT_EQ(coreA->GetTransform()->LocalPosition().y, 1.0f);
    // Two blocks of four, one for each Instantiate call. No Step has run, so waking happened
    // inside those calls.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ball.Awake", "Ball.OnEnable", "Core.Awake", "Core.OnEnable",
                                                 "Ball.Awake", "Ball.OnEnable", "Core.Awake", "Core.OnEnable"}));
    EXPECT_EQ(ma->seenAtAwake, "Core");
    Calls().clear();
    // Fires the event on the first copy alone. Its Core goes from 5 hits to 6 while the second
    // copy's Core stays at 5, so neither the call's target nor the drum's state is shared.
    ma->onArrive.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Core.Hit(1)"}));
    EXPECT_EQ(coreA->GetComponent<ProbeDrum>()->hits, 6);
    EXPECT_EQ(b->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ProbeDrum>()->hits, 5);
}

TEST_F(ContentTest, ResourcesLoadByNameFromTheResourcesFolder) {
    Open(FixtureEpisode());
    auto settings = Resources::LoadRecord<ProbeSettings>("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->startInMenu);
    EXPECT_EQ(settings->pixelDensity, 0.8f);
    EXPECT_EQ(Resources::LoadRecord<ProbeSettings>("Settings"), settings) << "shared";

    GameObject* hand = Resources::Load<GameObject>("Hand");
    ASSERT_NE(hand, nullptr);
    // The root's name differs from the key "Hand" it was loaded by, unlike Ball above, which takes
    // its file's name.
    EXPECT_EQ(hand->GetName(), "HandModel");
    ProbeDrum* drum = Resources::Load<ProbeDrum>("Hand");
    ASSERT_NE(drum, nullptr);
    EXPECT_EQ(drum->label, "hand");
    ProbeDrum* copy = Instantiate(drum, world.CreateGameObject("Left")->GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->label, "hand");
    EXPECT_EQ(copy->GetGameObject()->GetTransform()->Parent()->GetGameObject()->GetName(), "Left");

    // The file exists but lacks the component asked for. The result is null and the error names
    // the object, which separates this from the missing key below.
    EXPECT_EQ(Resources::Load<ProbeBell>("Hand"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Resources: 'Hand': the object 'HandModel' has no component that is a ProbeBell"));
    EXPECT_EQ(Resources::Load<ProbeConfig>("Missing"), nullptr);
    // The message shows the key as looked up, with the "resources/" folder put in front of the
    // name given.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no content has the key 'resources/Missing'"));
}

// A copy whose creation copies what is still being created would never end: the inner copy is
// refused with the template files (or objects) on the way, and nesting has a bound.
TEST_F(ContentTest, CopiesThatWouldCopyThemselvesWithoutEndAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* copy;     // the template copied, or empty to load scenes/S and let it copy
        size_t objects;       // objects of the active scene afterwards
        const char* message;  // in the one error
    };
    // Writes a template whose spawner names the next one as a string. With "templates/B" the
    // component reads "spawnTemplate": "templates/B". Such a name is followed when the copy is
    // created, unlike the "spawn" asset reference, whose cycles are found while the template is
    // built.
    auto spawning = [](const std::string& next) {
        return R"({"components": [{"type": "ProbeSpawner", "spawnTemplate": ")" + next + R"("}]})";
    };
    std::vector<std::pair<std::string, std::string>> chain;
    // Chain0 to Chain39 each name the next. Chain39 names a Chain40 that is not written, but the
    // bound of 32 stops the copying long before that. The chain has to stay longer than
    // MAX_NESTED_COPIES for this case to reach the bound.
    for (int i = 0; i < 40; ++i)
        chain.push_back({"templates/Chain" + std::to_string(i) + ".template.json",
                         spawning("templates/Chain" + std::to_string(i + 1))});
    // The counts include the outer copies that were made before the refusal. Loop leaves 1 object;
    // A and B leave 2; the scene leaves S and one copy, whose own reference now points at itself.
    // The chain leaves Chain0 to Chain31, which is 32, and Chain32 is refused. The last message
    // spells out 32, so it has to change together with MAX_NESTED_COPIES.
    const Case cases[] = {
        {"a template that copies itself by name",
         {{"templates/Loop.template.json", spawning("templates/Loop")}},
         "templates/Loop",
         1,
         "templates/Loop.template.json: Instantiate: a copy of this copies it again while it is created "
         "(templates/Loop.template.json -> templates/Loop.template.json), which would never end; the inner copy is not "
         "made"},
        {"two templates that copy each other",
         {{"templates/A.template.json", spawning("templates/B")},
          {"templates/B.template.json", spawning("templates/A")}},
         "templates/A",
         2,
         "templates/A.template.json: Instantiate: a copy of this copies it again while it is created "
         "(templates/A.template.json -> templates/B.template.json -> templates/A.template.json)"},
        {"a scene object whose copy copies itself (its reference to itself is the copy)",
         {{"scenes/S.scene.json",
           R"({"objects": [{"name": "S", "components": [{"type": "ProbeSpawner", "spawn": {"ref": "S"}}]}]})"}},
         "",
         2,
         "'S': Instantiate: a copy of this copies it again while it is created ('S' -> 'S')"},
        {"a chain of different templates deeper than the bound", chain, "templates/Chain0", MAX_NESTED_COPIES,
         "templates/Chain0.template.json: Instantiate: copies made while copies are created are 32 deep "
         "(templates/Chain0.template.json -> templates/Chain1.template.json -> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder ep;
        for (const auto& [file, text] : c.files) ep.Write(file, text);
        // The log belongs to the fixture and outlives a case, so it is emptied for the count of
        // one error below.
        log.Clear();
        {
            // World and database live in this inner block and are gone before the log is read, so
            // errors from taking them down would be counted too. The database goes first, then the
            // world, and the folder after both.
            World w;
            AssetDatabase db(ep.Path());
            Scene* scene = nullptr;
            if (*c.copy) {
                scene = w.CreateScene("Play");
                // Refusal applies to the inner copy; the caller of the outer one still gets its
                // object.
                EXPECT_NE(Instantiate(db.LoadTemplate(c.copy)), nullptr) << "the outer copy is made";
            } else {
                scene = SceneLoader::Load(w, "scenes/S");
            }
            ASSERT_NE(scene, nullptr);
            // The copies are made without a parent, so counting the scene's roots counts them.
            EXPECT_EQ(scene->GetRootGameObjects().size(), c.objects);
        }
        const auto errors = log.Messages(LogLevel::Error);
        // Exactly one error is expected: a refusal must not be reported again by each copy it
        // passes through on the way out. The message guards back(), since the list may be empty
        // when this fails.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.back());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}
