// The bundled episode's subtitles: shown in the settings' language along the whole story, printed
// by --subtitles, and a broken subtitle file reported by the content check with its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "audio/SRTSubtitleParser.h"
#include "platform/assets/ContentCheck.h"
#include "platform/base/Log.h"

using namespace Velmora::App;
using Block = Velmora::SRTSubtitleParser::SRTSubtitleBlock;

namespace {

// Compares the subtitles a run showed with the blocks of the bundled .srt file, and checks how
// broken files are reported. ShownSubtitles turns the recorder's notes into plain records, while
// BundledBlocks reads the file of the same language with the parser itself, so the two lists can
// be matched index by index. Tests that need other settings or damaged files edit an EpisodeCopy,
// and do so before the Player or the content check that reads it.
PlayOptions Quiet() {
    PlayOptions o;
    o.console = false;
    o.progress = false;
    o.printSummary = false;
    return o;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes are decoded before parsing, and the parser returns either blocks or something else.
// ASSERT macros can't be used in a function that returns a value, so a failed parse is recorded
// with EXPECT and gives an empty list.
std::vector<Block> BundledBlocks(const std::string& language) {
    const std::string text = ReadFile(BundledEpisode() / "subtitles" / ("Episode01_" + language + ".srt"));
    auto result = Velmora::SRTSubtitleParser::ReadBlocks(Engine::DecodeUtf8(text).text);
    EXPECT_TRUE(std::holds_alternative<std::vector<Block>>(result)) << language;
    return std::holds_alternative<std::vector<Block>>(result) ? std::get<std::vector<Block>>(result)
                                                              : std::vector<Block>{};
}

struct Shown {
    std::string scene, language, text;
    double storyTime = 0;
};

// Keeps the order of the notes. The cleared count is added to and not reset, so the caller starts
// it at 0; with a null pointer those notes are passed over.
std::vector<Shown> ShownSubtitles(const RunRecorder& r, int* cleared = nullptr) {
    std::vector<Shown> out;
    for (const RunRecorder::NoteRecord& n : r.Notes()) {
        if (n.subsystem != "Subtitles") continue;
        if (n.what == "Cleared" && cleared) ++*cleared;
        if (n.what != "Shown") continue;
        Shown s{n.scene, "", "", 0};
        // The values are looked up by name, so their order doesn't matter. One of another type
        // makes std::get throw, which fails the test.
        for (const auto& [name, value] : n.values) {
            if (name == "language") s.language = std::get<std::string>(value);
            if (name == "text") s.text = std::get<std::string>(value);
            if (name == "storyTime") s.storyTime = std::get<double>(value);
        }
        out.push_back(s);
    }
    return out;
}

// A copy of the bundled episode that a test can change.
struct EpisodeCopy {
    std::filesystem::path root;
    EpisodeCopy() {
        // The test's name and the process id keep tests running side by side out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() /
               ("velmora-subtitles-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, since the copy below
        // fails on files that already exist.
        std::filesystem::remove_all(root);
        std::filesystem::copy(BundledEpisode(), root, std::filesystem::copy_options::recursive);
    }
    ~EpisodeCopy() { std::filesystem::remove_all(root); }
    // Straight to the story, with a viewer that does nothing: the settings alone choose.
    void WithoutTheMenu() const {
        const std::filesystem::path settings = root / "resources" / "SettingsHolder.asset.json";
        // The file is read completely before the stream below truncates it. That stream is a
        // temporary, closed at the end of its statement, so the new text is on disk when the
        // method returns.
        const std::string text =
            std::regex_replace(ReadFile(settings), std::regex("\"startInMenu\": true"), "\"startInMenu\": false");
        std::ofstream(settings, std::ios::binary) << text;
        std::ofstream(root / "viewers" / "still.viewer.json", std::ios::binary) << "{}\n";
    }
    void SetSubtitleLanguage(const std::string& language) const {
        const std::filesystem::path settings = root / "resources" / "SettingsHolder.asset.json";
        std::string text = ReadFile(settings);
        // Matches whichever language is set, so it can be called again on the same copy, as from
        // "Spanish" to "None".
        text = std::regex_replace(text, std::regex("\"subtitleLanguage\": \"[A-Za-z]+\""),
                                  "\"subtitleLanguage\": \"" + language + "\"");
        std::ofstream(settings, std::ios::binary) << text;
    }
};

}  // namespace

// The default viewer chooses Spanish subtitles in the main menu (the settings say English).
TEST(Subtitles, TheDefaultRunShowsEverySubtitleOfTheLanguageChosenInTheMenuOnceInStoryOrderAndPrintsIt) {
    Engine::CaptureSink log;
    // The run prints into this unnamed file; the test rewinds it to read the text back, and
    // closing it deletes it.
    std::FILE* printed = std::tmpfile();
    ASSERT_NE(printed, nullptr);
    PlayOptions options = Quiet();
    options.printSubtitles = true;
    options.subtitleStream = printed;
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);

    int cleared = 0;
    const std::vector<Shown> shown = ShownSubtitles(*player.Record(), &cleared);
    const std::vector<Block> blocks = BundledBlocks("Spanish");
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(shown.size(), blocks.size());
    // In the menu: choosing opens (its moment begins), the hand resting in the start zone enables
    // the buttons, and only then does the press on a language count.
    std::vector<std::string> chosen, menu;
    for (const RunRecorder::NoteRecord& n : player.Record()->Notes()) {
        // Notes from the menu and from the subtitles go into one list, so the comparison below
        // also fixes the order between the two: the language is noted before the menu's own
        // "Chose".
        if (n.scene == "MenuScene" && (n.what == "MomentBegun" || n.what == "ButtonsEnabled" || n.what == "Chose"))
            menu.push_back(n.what);
        if (n.subsystem == "Subtitles" && n.what == "LanguageChosen") {
            EXPECT_EQ(n.scene, "MenuScene");
            menu.push_back(n.what);
            for (const auto& [name, value] : n.values)
                if (name == "language") chosen.push_back(std::get<std::string>(value));
        }
    }
    EXPECT_EQ(chosen, std::vector<std::string>{"Spanish"});
    EXPECT_EQ(menu, (std::vector<std::string>{"MomentBegun", "ButtonsEnabled", "LanguageChosen", "Chose"}));
    EXPECT_EQ(cleared, static_cast<int>(blocks.size())) << "every block has a gap after it";
    std::vector<std::string> scenes;
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].language, "Spanish");
        EXPECT_EQ(shown[i].text, blocks[i].Text());
        // Shown within a frame of its block's start (the printer reads the time before the frame's
        // evaluation moves it on).
        EXPECT_GE(shown[i].storyTime, blocks[i].FromTime());
        // One frame lasts 1/72 s, about 0.0139 s, and the half frame on top absorbs rounding: a
        // block that starts at 3.000 s must be shown before about 3.0208 s.
        EXPECT_LT(shown[i].storyTime, blocks[i].FromTime() + 1.5 / 72.0);
        // Only a change of scene adds a name, so a scene that came back later would be listed
        // twice and push the count past 16.
        if (scenes.empty() || scenes.back() != shown[i].scene) scenes.push_back(shown[i].scene);
    }
    EXPECT_EQ(scenes.size(), 16u) << "subtitles in every story scene, scene after scene";

    // The printed lines: time, language and the text's first line, then its other lines below it.
    std::rewind(printed);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, printed)) > 0;) out.append(buffer, n);
    std::fclose(printed);
    // The text starts in column 22, after the time and the language, and a block's further lines
    // are indented by as many spaces.
    const std::string head =
        "    3.000 s  Spanish  \u00a1La campana! \u00a1La \u00faltima campana del a\u00f1o!\n"
        "    8.000 s  Spanish  Toto, espera. Tu dibujo del lago\n"
        "                      sigue en mi mesa.\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    size_t heads = 0;
    // Only a block's first line carries the time and the language, so this counts blocks and not
    // lines. Moving one character past each match lets the search go on.
    for (size_t at = 0; (at = out.find(" s  Spanish  ", at)) != std::string::npos; ++at) ++heads;
    EXPECT_EQ(heads, blocks.size());
}

TEST(Subtitles, TheSettingsLanguageIsTheOneShownAndNoneShowsNothing) {
    EpisodeCopy copy;
    copy.WithoutTheMenu();
    copy.SetSubtitleLanguage("Spanish");
    PlayOptions options = Quiet();
    options.episode = copy.root;
    options.viewer = copy.root / "viewers" / "still.viewer.json";
    // Only the start of the story is played, so the test asks for at least nine subtitles and
    // matches them with the first blocks of the file.
    options.seconds = 70.0;
    {
        // The braces end this sink and Player before the second run, whose own sink then counts
        // from zero.
        Engine::CaptureSink log;
        Player player(options);
        ASSERT_EQ(player.Run(), 0);
        const std::vector<Shown> shown = ShownSubtitles(*player.Record());
        const std::vector<Block> blocks = BundledBlocks("Spanish");
        ASSERT_GE(shown.size(), 9u);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].language, "Spanish");
            EXPECT_EQ(shown[i].text, blocks[i].Text());
        }
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    }
    copy.SetSubtitleLanguage("None");
    {
        Engine::CaptureSink log;
        // The options haven't changed; a new Player picks up the edited settings from the same
        // folder.
        Player player(options);
        ASSERT_EQ(player.Run(), 0);
        EXPECT_TRUE(ShownSubtitles(*player.Record()).empty());
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
        // "None" is a valid choice, so the run must be silent about it and not warn of a missing
        // language.
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
    }
}

TEST(Subtitles, TheContentCheckNamesTheFileAndLineOfABrokenSubtitleFile) {
    EpisodeCopy copy;
    {
        std::ofstream(copy.root / "subtitles" / "Episode01_Spanish.srt", std::ios::binary)
            << "1\r\n00:00:01,000 --> 00:00:02,000\r\nHola\r\n\r\nDos\r\n00:00:03,000 --> 00:00:04,000\r\n";
        std::ofstream(copy.root / "subtitles" / "Episode01_Chinese.srt", std::ios::binary)
            << "1\n00:00:01,000 --> 00:00:02,000\nOK\n\n2\n00:00:03,000 --> 00:00:04,000\n\xFF\xFEtext\n";
    }
    const Engine::ContentCheckResult check = Engine::CheckEpisode(copy.root);
    std::vector<std::string> messages;
    for (const Engine::Diagnostic& d : check.diagnostics.All()) messages.push_back(d.ToString());
    // Exactly one error: the undecodable bytes in the other file count only as a warning.
    EXPECT_EQ(check.diagnostics.ErrorCount(), 1u) << testing::PrintToString(messages);
    EXPECT_TRUE(check.diagnostics.Contains(
        Engine::DiagnosticSeverity::Error,
        "subtitles/Episode01_Spanish.srt:5:1: Subtitle file format unreadable. Index couldn't be parsed on line Dos."))
        << testing::PrintToString(messages);
    // Bytes that are not UTF-8 are shown as U+FFFD, with a warning at their place.
    EXPECT_TRUE(check.diagnostics.Contains(Engine::DiagnosticSeverity::Warning,
                                           "subtitles/Episode01_Chinese.srt:7:1: not UTF-8"))
        << testing::PrintToString(messages);

    // And `velmora play` refuses the episode, as for any content error.
    Engine::CaptureSink log;
    PlayOptions options = Quiet();
    options.episode = copy.root;
    Player player(options);
    EXPECT_NE(player.Run(), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "subtitles/Episode01_Spanish.srt:5:1"));
}
