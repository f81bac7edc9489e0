// Checking a whole episode.
#include <gtest/gtest.h>

#include "platform/assets/ContentCheck.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

TEST_F(ContentTest, CheckingAnEpisodeListsEveryProblemAndRunsNothing) {
    ContentCheckResult clean = CheckEpisode(FixtureEpisode());
    EXPECT_TRUE(clean.diagnostics.Empty()) << clean.diagnostics.All().front().ToString();
    EXPECT_EQ(clean.filesChecked, 7u);

    TempFolder ep;
    ep.CopyFixture();
    ep.Write("scenes/Bad.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}, {"type": "ProbeMover", "speed": "x"}]}]})");
    ep.Write("scenes/Broken.scene.json", "{");
    ep.Write("templates/Odd.template.json", R"({"components": [{"type": "ProbeDrum", "hits": true}]})");
    ep.Write("assets/Wrong.asset.json", R"({"type": "Nope"})");
    ep.Write("timelines/Main.timeline.json", R"({"type": "ProbeConfig", "levle": 2})");
    ContentCheckResult result = CheckEpisode(ep.Path());
    std::vector<std::string> got;
    for (const Diagnostic& d : result.diagnostics.All()) got.push_back(d.ToString());
    EXPECT_EQ(got, (std::vector<std::string>{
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
    EXPECT_EQ(result.diagnostics.ErrorCount(), 5u);
    EXPECT_TRUE(Calls().empty()) << "no component woke";
    EXPECT_TRUE(log.Messages().empty()) << "a check logs nothing itself";
}
