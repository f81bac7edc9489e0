// Checking a whole episode.
#include <gtest/gtest.h>

#include "platform/assets/ContentCheck.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Template.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

// Runs CheckEpisode over whole episode folders and compares the diagnostics it returns, text and
// order included, with fixed lists. The folders are the bundled fixture, a changed copy of it, or
// a few files written into a TempFolder. Two records show that a check has no side effects:
// Calls(), which collects component callbacks and is cleared around each test by the fixture, and
// the captured log. The cycle test then opens the same folder for a real run, to show that
// building the template meets the same problem. The last test adds a scene rule, which stays
// registered for the rest of the process.
TEST_F(ContentTest, CheckingAnEpisodeListsEveryProblemAndRunsNothing) {
    ContentCheckResult clean = CheckEpisode(FixtureEpisode());
    // The streamed text is evaluated when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(clean.diagnostics.Empty()) << clean.diagnostics.All().front().ToString();
    EXPECT_EQ(clean.filesChecked, 7u);

    TempFolder ep;
    ep.CopyFixture();
    // Two faults in one object: the unknown type at components/0 must not stop components/1 from
    // being read, so this file gives two diagnostics.
    ep.Write("scenes/Bad.scene.json",
             R"({"objects": [{"name": "X", "components": [{"type": "Nope"}, {"type": "ProbeMover", "speed": "x"}]}]})");
    ep.Write("scenes/Broken.scene.json", "{");
    ep.Write("templates/Odd.template.json", R"({"components": [{"type": "ProbeDrum", "hits": true}]})");
    ep.Write("assets/Wrong.asset.json", R"({"type": "Nope"})");
    ep.Write("timelines/Main.timeline.json", R"({"type": "ProbeConfig", "levle": 2})");
    ContentCheckResult result = CheckEpisode(ep.Path());
    std::vector<std::string> got;
    for (const Diagnostic& d : result.diagnostics.All()) got.push_back(d.ToString());
    // The comparison is exact, so order matters: assets, templates, timelines, then scenes, which
    // is not the order the files were written in above.
    EXPECT_EQ(
        got, (std::vector<std::string>{
                 "assets/Wrong.asset.json: /type: unknown asset type 'Nope'",
                 "templates/Odd.template.json: /components/0/hits: expected a whole number from -2147483648 to "
                 "2147483647, got true",
                 "timelines/Main.timeline.json: /levle: unknown field of ProbeConfig (ignored)",
                 "scenes/Bad.scene.json: /objects/0/components/0/type: unknown component type 'Nope'; the component is "
                 "left out",
                 "scenes/Bad.scene.json: /objects/0/components/1/speed: expected a number within the float range, got "
                 "the text \"x\"",
                 "scenes/Broken.scene.json:1:2: malformed JSON: syntax error while parsing object key - unexpected "
                 "end of input; expected string literal",
             }));
    // Six diagnostics are listed but five count as errors, so a problem can be reported without
    // being an error.
    EXPECT_EQ(result.diagnostics.ErrorCount(), 5u);
    EXPECT_TRUE(Calls().empty()) << "no component woke";
    EXPECT_TRUE(log.Messages().empty()) << "a check logs nothing itself";
}

// A template that refers to itself, directly or through another, is reported where the reference
// closes the cycle, at check time and when a run builds it; the reference is left out.
TEST_F(ContentTest, TemplatesThatReferToThemselvesAreReportedWithTheCycle) {
    TempFolder ep;
    ep.Write("templates/Self.template.json",
             R"({"components": [{"type": "ProbeSpawner", "spawn": {"asset": "templates/Self"}}]})");
    // A names its target by the bare name "B", while B answers with the full key "templates/A".
    // Both spellings have to lead to the same file for the cycle to be seen.
    ep.Write("templates/A.template.json", R"({"components": [{"type": "ProbeSpawner", "spawn": {"asset": "B"}}]})");
    // The way back to A sits in a child object and in another component type, so the search has to
    // follow references at any depth of a template.
    ep.Write(
        "templates/B.template.json",
        R"({"children": [{"name": "Inner", "components": [{"type": "ProbeMover", "target": {"asset": "templates/A"}}]}]})");
    const std::string why = ": a copy that copies what it refers to while it is created would copy itself without end";
    ContentCheckResult result = CheckEpisode(ep.Path());
    std::vector<std::string> got;
    for (const Diagnostic& d : result.diagnostics.All()) got.push_back(d.ToString());
    // The cycle through A and B is reported once, in B: starting from A, the reference in B is the
    // one that arrives back at A.
    EXPECT_EQ(got,
              (std::vector<std::string>{
                  "templates/B.template.json: /children/0/components/0/target/asset: a template may not refer to "
                  "itself, directly or through other templates (templates/A.template.json -> "
                  "templates/B.template.json -> templates/A.template.json)" +
                      why,
                  "templates/Self.template.json: /components/0/spawn/asset: a template may not refer to itself, "
                  "directly or through other templates (templates/Self.template.json -> templates/Self.template.json)" +
                      why,
              }));

    // A run meets it when it first builds the template; the copy is made without the reference.
    Open(ep.Path());
    world.CreateScene("Play");
    GameObject* copy = Instantiate(assets->LoadTemplate("Self"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<ProbeSpawner>()->spawn.Get(), nullptr);
    // The check above logs nothing itself, so the single error counted here comes from the run.
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        errors[0].find("templates/Self.template.json: /components/0/spawn/asset: a template may not refer to itself"),
        std::string::npos)
        << errors[0];
}

// Rules about a whole scene see each built scene, unwoken, and report into the check.
TEST_F(ContentTest, SceneRulesLookAtEveryBuiltSceneBeforeItGoes) {
    // Static because the rule outlives this test body: it has no captures and may be called by
    // later checks in the same process.
    static std::vector<std::string> seen;
    static bool registered = false;
    // Guards against a second registration when the test is repeated in one process; with two
    // rules each scene would be seen twice.
    if (!registered) {
        registered = true;
        RegisterSceneRule([](Scene& scene, ContentDiagnostics& d) {
            for (GameObject* root : scene.GetRootGameObjects())
                if (root->GetName() == "RuleProbe") {
                    seen.push_back(scene.GetName());
                    if (!root->GetComponent<ProbeBell>())
                        d.Error(scene.GetName(), "/objects/0", "a rule probe rings a bell");
                }
        });
    }
    TempFolder ep;
    ep.Write("scenes/Good.scene.json",
             R"({"objects": [{"name": "RuleProbe", "components": [{"type": "ProbeBell"}]}]})");
    ep.Write("scenes/Quiet.scene.json",
             R"({"objects": [{"name": "RuleProbe", "components": [{"type": "ProbeDrum"}]}]})");
    // The list survives a repeated run, so names left from the previous one have to go first.
    seen.clear();
    ContentCheckResult result = CheckEpisode(ep.Path());
    EXPECT_EQ(seen, (std::vector<std::string>{"Good", "Quiet"}));
    ASSERT_EQ(result.diagnostics.All().size(), 1u);
    // The text before the first colon is what the rule passed as its place, here the scene's name
    // and not a file path.
    EXPECT_EQ(result.diagnostics.All()[0].ToString(), "Quiet: /objects/0: a rule probe rings a bell");
    EXPECT_TRUE(Calls().empty()) << "nothing woke";
}
