// Text files as assets: what an editor saved becomes UTF-8 text, and content refers to the file by
// its path like to any asset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/TextAsset.h"
#include "platform/reflect/Registry.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

namespace TextAssetTest {

class Captions final : public Asset {
public:
    // Typed as TextAsset, so the reference in content has to lead to a text file.
    Ref<TextAsset> file;
    template <class V>
    void Visit(V& v) {
        v("file", file);
    }
};

}  // namespace TextAssetTest

VELMORA_ASSET(TextAssetTest::Captions);

TEST(DecodeUtf8, KeepsWellFormedTextAndReplacesEachBadStretchOnce) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        // Line and column count from 1 and give the first bad stretch; both are 0 when nothing was
        // replaced.
        size_t replaced;
        int line, column;
    };
    const std::vector<Case> cases = {
        {"ASCII and line ends", "a\r\nb\rc\n", "a\r\nb\rc\n", 0, 0, 0},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xB5", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xB5", 0,
         0, 0},
        {"a byte-order mark is dropped", "\xEF\xBB\xBFhi", "hi", 0, 0, 0},
        {"only the first mark", "\xEF\xBB\xBF\xEF\xBB\xBFhi", "\xEF\xBB\xBFhi", 0, 0, 0},
        {"a stray continuation byte",
         "a\x80"
         "b",
         "a" + R + "b", 1, 1, 2},
        {"Latin-1 text", "caf\xE9 ol\xE9", "caf" + R + " ol" + R, 2, 1, 4},
        {"a sequence cut short by the end", "ok\xE4\xB8", "ok" + R, 1, 1, 3},
        {"a sequence cut short by a line end", "x\n\xE4\xB8\ny", "x\n" + R + "\ny", 1, 2, 1},
        {"an overlong form", "\xC0\xAF", R + R, 2, 1, 1},
        {"a surrogate", "\xED\xA0\x80", R + R + R, 3, 1, 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R, 4, 1, 1},
        {"a lead byte that never starts a sequence", "\xFF\xFE", R + R, 2, 1, 1},
        {"lines counted with every kind of end", "1\r\n2\r3\n\r\n\xFF", "1\r\n2\r3\n\r\n" + R, 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Text decoded = DecodeUtf8(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.replaced, c.replaced);
        EXPECT_EQ(decoded.firstBadLine, c.line);
        EXPECT_EQ(decoded.firstBadColumn, c.column);
    }
}

TEST_F(ContentTest, ATextFileIsAnAssetReadOnceByItsPathAndReferredToLikeOne) {
    TempFolder folder;
    // The mark is dropped and E9 follows the eight characters of "line caf" on the second line,
    // hence 2:9 in the warning.
    folder.Write("subtitles/Captions.srt",
                 "\xEF\xBB\xBF"
                 "1\r\nline caf\xE9\r\n");
    folder.Write("assets/Captions.asset.json", R"({"type": "Captions", "file": {"asset": "subtitles/Captions.srt"}})");
    Open(folder.Path());

    auto* captions = assets->Load<TextAssetTest::Captions>("assets/Captions");
    ASSERT_NE(captions, nullptr);
    ASSERT_NE(captions->file.Get(), nullptr);
    EXPECT_EQ(captions->file->Text(), "1\r\nline caf\xEF\xBF\xBD\r\n");
    // The key and the name keep the extension, unlike assets/Captions, which is loaded without its
    // .asset.json.
    EXPECT_EQ(captions->file->GetKey(), "subtitles/Captions.srt");
    EXPECT_EQ(captions->file->GetName(), "Captions.srt");
    // The same pointer by path and by reference shows that there is one copy. The warning list
    // below holds a single entry, so the file was decoded once.
    EXPECT_EQ(assets->Load<TextAsset>("subtitles/Captions.srt"), captions->file.Get());
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              std::vector<std::string>{"subtitles/Captions.srt:2:9: not UTF-8: 1 stretch(es) of bytes replaced by "
                                       "U+FFFD, the first here"});

    // A missing file gives null and an error that names the path.
    EXPECT_EQ(assets->Load<TextAsset>("subtitles/Missing.srt"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "subtitles/Missing.srt"));
}
