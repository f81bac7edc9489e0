/*
 * Checks a text reader that returns the contents of a regular file, or nothing together with a
 * failure kind and a readable reason. Pipes, folders and devices must be refused without waiting,
 * since opening a pipe for reading normally blocks until a writer appears. Size limits are checked
 * at the exact boundary and with a huge sparse file. The files live in temporary folders made for
 * each test.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/TextFile.h"
#include "tests/support/PipeWatchdog.h"
#include "tests/support/TempFolder.h"

using namespace Engine;

TEST(TextFile, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
    Testing::TempFolder folder("velmora-textfile");
    const std::filesystem::path dir = folder.Path();
    folder.Write("plain.json", "{\"a\": 1}\n");
    folder.Write("empty.json", "");
    // Nobody opens this pipe for writing in the test, so a plain blocking open would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.json");
    // A link is judged by what it points to, so this one is refused as a pipe.
    std::filesystem::create_symlink(dir / "pipe.json", dir / "link-to-pipe.json");

    using Kind = TextFileFailure::Kind;
    // In rows with text the kind and reason are placeholders, as the loop skips those checks after
    // a successful read.
    struct Case {
        std::filesystem::path path;
        std::optional<std::string> text;  // what is read, or nothing
        Kind kind;
        std::string reason;
    };
    // A path below a plain file counts as missing, just like an absent one. /dev/zero would never
    // reach an end if it were read.
    const std::vector<Case> cases = {
        {dir / "plain.json", "{\"a\": 1}\n", Kind::Missing, ""},
        {dir / "empty.json", "", Kind::Missing, ""},
        {dir / "absent.json", std::nullopt, Kind::Missing, "no such file"},
        {dir / "plain.json" / "below", std::nullopt, Kind::Missing, "no such file"},
        {dir / "pipe.json", std::nullopt, Kind::NotRegular, "it is a named pipe, not a regular file"},
        {dir / "link-to-pipe.json", std::nullopt, Kind::NotRegular, "it is a named pipe, not a regular file"},
        {dir / "folder.json", std::nullopt, Kind::NotRegular, "it is a folder, not a regular file"},
        {"/dev/zero", std::nullopt, Kind::NotRegular, "it is a character device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // Made anew for each case, so a reason cannot carry over from the one before.
        TextFileFailure failure;
        std::optional<std::string> text;
        EXPECT_TRUE(Testing::ReturnsWithoutWaiting([&] { text = ReadTextFile(c.path, &failure); }, {dir / "pipe.json"}))
            << "the read waited for a writer";
        EXPECT_EQ(text, c.text);
        if (c.text) continue;
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(failure.reason, c.reason);
    }
}

TEST(TextFile, RefusesFilesLargerThanTheCap) {
    Testing::TempFolder folder("velmora-textfile");
    folder.Write("small.json", std::string(100, 'x'));
    TextFileFailure failure;
    EXPECT_EQ(ReadTextFile(folder.Path() / "small.json", &failure, 100), std::string(100, 'x'))
        << "the cap itself is allowed";
    // The file has 100 bytes, one more than this cap.
    EXPECT_FALSE(ReadTextFile(folder.Path() / "small.json", &failure, 99));
    EXPECT_EQ(failure.kind, TextFileFailure::Kind::TooLarge);
    EXPECT_EQ(failure.reason, "it is larger than 99 bytes");

    // A sparse file past the default cap is refused from its size, without reading it.
    const std::filesystem::path huge = folder.Path() / "huge.json";
    folder.Write("huge.json", "");
    // Grows the empty file to one byte over the default cap; the added part reads as zeros and
    // usually takes no disk space.
    std::filesystem::resize_file(huge, MAX_TEXT_FILE_BYTES + 1);
    EXPECT_FALSE(ReadTextFile(huge, &failure));
    EXPECT_EQ(failure.kind, TextFileFailure::Kind::TooLarge);
    EXPECT_EQ(failure.reason, "it is larger than 256 MiB");
}
