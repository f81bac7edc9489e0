#include <algorithm>
// The sound side of the bundled run: the settings' audio language reaches the sound engine before
// the banks load and is confirmed at the episode start, and the interactive sound is set up in the
// sections scene and the strings scene.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"
#include "platform/base/Log.h"

using namespace Velmora::App;

TEST(InteractiveAudioRun, TheLanguageIsInForceBeforeTheBanksAndEachStringsSceneSetsUpItsSound) {
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    ASSERT_NE(player.Record(), nullptr);

    std::vector<std::string> languageSet, ready, touchSounds;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        if (n.subsystem == "Sound" && n.what == "EventPosted" && n.Text("event") == "SC_160_Line_Touch")
            touchSounds.push_back(n.Text("emitter"));
        if (n.subsystem != "Audio") continue;
        if (n.what == "LanguageSet") {
            EXPECT_EQ(n.scene, "Boot");
            languageSet.push_back(n.Text("language") + " " + n.Text("result") + " " + n.Text("inForce"));
        } else if (n.what == "InteractiveSoundReady") {
            ready.push_back(n.scene);
        }
    }
    EXPECT_EQ(languageSet, (std::vector<std::string>{"English Success English", "English Success English"}))
        << "on the boot scene's first frame, then at the episode start";
    EXPECT_EQ(ready, (std::vector<std::string>{"Story_040_HillDrive", "Story_160_Orchestra"}));
    // Each string the viewer touches sounds once, on the hand sound nearer to it.
    EXPECT_EQ(touchSounds.size(), 4u);
    EXPECT_EQ(std::count(touchSounds.begin(), touchSounds.end(), "LeftHandSound"), 2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u)
        << (log.Messages(Engine::LogLevel::Error).empty() ? "" : log.Messages(Engine::LogLevel::Error).front());
}
