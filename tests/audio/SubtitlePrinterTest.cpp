/*
 * Drives a subtitle printer along a story timeline and checks what its two labels show and which
 * notes it leaves in the journal. The fixture builds the master timeline, a collection of three
 * languages and the printer; a test then raises the language event, moves story time by playing or
 * jumping, and compares labels and notes. The printer keeps no clock of its own here: what it
 * shows follows from the chosen language and the story time. A last test, apart from the fixture,
 * checks the buttons that store a language in the settings without raising that event.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "audio/SRTSubtitleParser.h"
#include "audio/SubtitleCollection.h"
#include "audio/SubtitleLanguageSetter.h"
#include "audio/TimelineSubtitlePrinter.h"
#include "core/ApplicationEvents.h"
#include "core/ApplicationManager.h"
#include "platform/base/Log.h"
#include "platform/panels/Text.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/MasterTimeline.h"
#include "timeline/TimelineController.h"
#include "ui/ISelectableButton.h"

using namespace Velmora;

namespace {

// "Shown English 'Hello\r\n' @2" / "Cleared English @4.75".
class SubtitleNotes final : public Engine::IJournalSink {
public:
    // One entry per subtitle note in order of arrival, so comparing the whole vector also proves
    // that no extra note was written.
    std::vector<std::string> lines;
    void OnNote(const Engine::JournalNote& note) override {
        // Notes of other subsystems are dropped, which keeps the exact comparisons independent of
        // what else the session records.
        if (note.subsystem != "Subtitles") return;
        std::string line(note.what);
        for (const Engine::JournalValue& v : note.values) {
            // The values are appended in the order the note holds them. A whole number prints
            // without a decimal part, hence "@2" and not "@2.0"; a number under another name is
            // left out.
            if (v.name == "storyTime") line += fmt::format(" @{}", v.number);
            else if (v.name == "text") line += fmt::format(" '{}'", v.text);
            else if (v.isText) line += fmt::format(" {}", v.text);
        }
        lines.push_back(line);
    }
};

// Block 1 ends at 4.5 and block 2 starts at 6, which leaves a gap where the labels must be
// cleared; blocks 2 and 3 touch at 8, so no clear may come between them. Lines end in \n here,
// while the labels are expected to hold \r\n after each line.
const char* const ENGLISH =
    "1\n00:00:02,000 --> 00:00:04,500\nHello\n\n"
    "2\n00:00:06,000 --> 00:00:08,000\nSecond\nline\n\n"
    "3\n00:00:08,000 --> 00:00:09,000\nRight after\n";
// Overlaps the first English block, so at 3 seconds both languages have text and a switch shows at
// once.
const char* const SPANISH = "1\n00:00:01,000 --> 00:00:05,000\nHola\n";

// A world with the master timeline as the boot scene holds it (a 60-second story) and a printer
// over a collection of two languages, writing to a panel label and a label in the scene.
struct PrinterFixture : ::testing::Test {
    // A quarter second is exact in binary, so times summed from frames hit 4.5 or 6 exactly and
    // can be compared as printed text.
    static constexpr double FRAME = 0.25;
    // Members are built in this order and destroyed in reverse: the log capture and the journal
    // sink stand before the session starts and outlast it, and notes must exist before the scope
    // takes its address.
    Engine::CaptureSink logs;
    SubtitleNotes notes;
    Engine::JournalSinkScope journal{&notes};
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, FRAME, {}}};
    Engine::World& world = session.World();
    std::shared_ptr<Engine::TimelineAsset> story = std::make_shared<Engine::TimelineAsset>("MasterTimeline");
    Engine::TextAsset englishFile{ENGLISH}, spanishFile{SPANISH},
        brokenFile{"1\n00:00:01,000 --> 00:00:02,000\nA\n\nB2\n"};
    // One parser per language, as a parser holds the blocks it has read. SubtitleBlocks() stays
    // null until then, which the test of the destroyed printer relies on.
    SRTSubtitleParser englishParser, spanishParser, brokenParser;
    SubtitleCollection collection;
    MasterTimeline* master = nullptr;
    TimelineSubtitlePrinter* printer = nullptr;
    Engine::Text* panelLabel = nullptr;
    Engine::TextMesh* sceneLabel = nullptr;

    PrinterFixture() {
        auto* masterObject = world.CreateGameObject("MasterTimeline");
        auto* player = masterObject->AddComponent<Engine::TimelinePlayer>();
        // Keeps story time still until a test plays or jumps.
        player->playOnAwake = false;
        story->SetFixedDuration(60.0);
        player->SetTimeline(story);
        master = masterObject->AddComponent<MasterTimeline>();

        // The entries point at the fixture's own files and parsers. Chinese must stay last,
        // because one test removes it with pop_back.
        collection.subtitles = {Subtitle{SubtitleLanguage::English, &englishFile, &englishParser},
                                Subtitle{SubtitleLanguage::Spanish, &spanishFile, &spanishParser},
                                Subtitle{SubtitleLanguage::Chinese, &brokenFile, &brokenParser}};
        panelLabel = world.CreateGameObject("Panel")->AddComponent<Engine::Text>();
        sceneLabel = world.CreateGameObject("Label")->AddComponent<Engine::TextMesh>();
        auto* object = world.CreateGameObject("Subtitles");
        printer = object->AddComponent<TimelineSubtitlePrinter>();
        printer->subtitleCollection = &collection;
        printer->textUICanvas = panelLabel;
        printer->textUI = sceneLabel;
    }

    // Puts the story at t and lets a frame pass; the printer reads the time in its update.
    void At(double t) {
        master->Controller()->JumpTo(t);
        world.Step();
    }
    void ExpectShowing(const std::string& text) {
        EXPECT_EQ(panelLabel->text, text);
        EXPECT_EQ(sceneLabel->text, text);
    }
};

}  // namespace

TEST_F(PrinterFixture, PlayingTheStoryShowsEachBlockInTurnAndClearsBetween) {
    // Raised at time 0, before the first block begins at 2, so it leaves no note itself.
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::English);
    master->Play();
    while (master->Controller()->CurrentTime() < 12.0) world.Step();
    // A block still shows at exactly its end time and is cleared one frame later: 4.5 + 0.25 =
    // 4.75 and 9 + 0.25 = 9.25. At 8 the ending and the beginning block both match, and the later
    // one is shown without a clear.
    EXPECT_EQ(notes.lines, (std::vector<std::string>{
                               "Shown English 'Hello\r\n' @2",
                               "Cleared English @4.75",
                               "Shown English 'Second\r\nline\r\n' @6",
                               "Shown English 'Right after\r\n' @8",
                               "Cleared English @9.25",
                           }));
    ExpectShowing("");
}

TEST_F(PrinterFixture, ShowsAndClearsAlongStoryTimeAlsoAfterSeeksBothWays) {
    At(3.0);
    ExpectShowing("");  // no language yet: nothing is written
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::English);
    ExpectShowing("Hello\r\n");  // at once, without waiting for a frame

    for (double t : {4.0, 4.5}) At(t);
    ExpectShowing("Hello\r\n");
    At(4.75);
    ExpectShowing("");
    At(6.0);
    ExpectShowing("Second\r\nline\r\n");
    At(8.0);  // the next block begins where this one ends: the next one shows
    ExpectShowing("Right after\r\n");
    At(2.5);  // backwards across two blocks
    ExpectShowing("Hello\r\n");
    At(30.0);  // forwards past the end
    ExpectShowing("");
    At(7.0);
    ExpectShowing("Second\r\nline\r\n");

    // A note marks a change of text, not a frame: the jumps to 4 and 4.5 added none. The first one
    // carries time 3 because the event itself wrote it. Going from one block straight into
    // another, as from 8 back to 2.5, notes no clear.
    EXPECT_EQ(notes.lines, (std::vector<std::string>{
                               "Shown English 'Hello\r\n' @3",
                               "Cleared English @4.75",
                               "Shown English 'Second\r\nline\r\n' @6",
                               "Shown English 'Right after\r\n' @8",
                               "Shown English 'Hello\r\n' @2.5",
                               "Cleared English @30",
                               "Shown English 'Second\r\nline\r\n' @7",
                           }));
    EXPECT_TRUE(logs.Messages(Engine::LogLevel::Error).empty());
}

TEST_F(PrinterFixture, ANewLanguageReplacesTheOldOneAndNoneOrAMissingOneLeavesTheLabels) {
    At(3.0);
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::English);
    // Time 3 lies inside the Spanish block, 1 to 5, so the text is replaced within the call.
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::Spanish);
    ExpectShowing("Hola\r\n");

    // None: no subtitle and no message; the labels keep their text and nothing more is noted.
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::None);
    EXPECT_EQ(printer->CurrentSubtitle(), nullptr);
    // Past the end of the English and the Spanish blocks: a printer still following either would
    // clear the labels here.
    At(10.0);
    ExpectShowing("Hola\r\n");
    EXPECT_TRUE(logs.Messages(Engine::LogLevel::Error).empty());

    collection.subtitles.pop_back();
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::Chinese);
    EXPECT_EQ(logs.Messages(Engine::LogLevel::Error),
              std::vector<std::string>{"Subtitle not found for language Chinese."});
    // Time 2 is inside the Spanish block, so the labels alone could not tell a stopped printer
    // from one still showing Spanish; the note list without a third entry does.
    At(2.0);
    ExpectShowing("Hola\r\n");
    EXPECT_EQ(notes.lines, (std::vector<std::string>{"Shown English 'Hello\r\n' @3", "Shown Spanish 'Hola\r\n' @3"}));
}

TEST_F(PrinterFixture, ALanguageWhoseFileCannotBeReadShowsNothingAtAll) {
    // Inside the broken file's first block, 1 to 2. Blocks read before the error must not be used,
    // or "A" would show.
    At(1.5);
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::Chinese);
    EXPECT_EQ(logs.Messages(Engine::LogLevel::Error),
              std::vector<std::string>{"Subtitle file format unreadable. Index couldn't be parsed on line B2."});
    for (double t : {1.5, 1.0, 2.0}) {
        At(t);
        ExpectShowing("");
    }
    EXPECT_TRUE(notes.lines.empty());
}

TEST_F(PrinterFixture, APrinterThatIsGoneNoLongerHearsTheLanguage) {
    world.Destroy(printer->GetGameObject());
    world.Step();
    ApplicationEvents::OnSetSubtitlesLanguage.Raise(SubtitleLanguage::English);
    // The printer has a language's file parsed when it hears the event, so blocks that are still
    // null prove that nothing listened.
    EXPECT_EQ(englishParser.SubtitleBlocks(), nullptr);
}

namespace {

// Records each state it is given, so the expectations check the number of calls as well as the
// value.
class StandInButton final : public Engine::Component, public ISelectableButton {
public:
    std::vector<bool> states;
    void ChangeState(bool selected) override { states.push_back(selected); }
};

}  // namespace

TEST(SubtitleLanguageSetter, StoresItsLanguageWithoutAnnouncingItAndShowsWhetherItIsTheStoredOne) {
    Engine::CaptureSink logs;
    Velmora::App::RunSession session{Velmora::App::RunServices{}};
    Engine::World& world = session.World();
    ApplicationManager* application = world.CreateGameObject("ApplicationManager")->AddComponent<ApplicationManager>();
    application->Settings().subtitleLanguage = SubtitleLanguage::Spanish;

    // Declared before the subscription, whose callback writes to it by reference.
    std::vector<SubtitleLanguage> announced;
    Engine::Subscription listening(ApplicationEvents::OnSetSubtitlesLanguage,
                                   [&announced](SubtitleLanguage l) { announced.push_back(l); });
    struct Button {
        SubtitleLanguageSetter* setter;
        StandInButton* button;
    };
    std::vector<Button> buttons;
    for (SubtitleLanguage language : {SubtitleLanguage::English, SubtitleLanguage::Spanish, SubtitleLanguage::None}) {
        auto* object = world.CreateGameObject(ToString(language));
        // Added before the setter, so it is already on the object whenever the setter looks for
        // it.
        auto* button = object->AddComponent<StandInButton>();
        auto* setter = object->AddComponent<SubtitleLanguageSetter>();
        setter->subtitleLanguage = language;
        buttons.push_back({setter, button});
    }
    // Called by hand because this test never steps the world; by now each setter has its language
    // and Spanish is the stored one.
    for (Button& b : buttons) b.setter->Start();
    EXPECT_EQ(buttons[0].button->states, std::vector<bool>{false});
    EXPECT_EQ(buttons[1].button->states, std::vector<bool>{true});
    EXPECT_EQ(buttons[2].button->states, std::vector<bool>{false});

    buttons[2].setter->SetSubtitleLanguage();
    EXPECT_EQ(application->Settings().subtitleLanguage, SubtitleLanguage::None);
    buttons[0].setter->SetSubtitleLanguage();
    EXPECT_EQ(application->Settings().subtitleLanguage, SubtitleLanguage::English);
    EXPECT_TRUE(announced.empty());
}
