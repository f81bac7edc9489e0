/*
 * Tests that the engine reads only below its sound root, whatever way a path tries to leave it:
 * parent steps, absolute paths, symbolic links or a sibling folder with a similar name. The
 * fixture builds these traps on disk, with real files behind them, so a refusal cannot be mistaken
 * for a missing file. Base paths, package files and bank names are then tried in turn, and the
 * lists of open packages and loaded banks must show that nothing from outside got in.
 */
#include "platform/sound/SoundEngine.h"

#include "SoundTestFolder.h"

#include <gtest/gtest.h>

using namespace Engine::Sound;
using SoundTests::SoundTestFolder;

namespace fs = std::filesystem;

namespace {

// A sound root with a sub-folder, a link leading out of the root, and a package outside the root
// that the engine must never open.
class SoundPathTest : public ::testing::Test {
protected:
    SoundPathTest() {
        folder.MakeFolder("obb/sub");
        folder.WriteOutside("Evil.pck", R"({"banks": [{"name": "Init"}]})");
        folder.WriteOutside("Evil.bnk", R"({"events": [{"name": "Evil_Event"}]})");
        fs::create_directory_symlink(folder.Outside(), folder.Root() / "linkout");
        fs::create_symlink(folder.Outside() / "Evil.pck", folder.Root() / "obb" / "Linked.pck");
        fs::create_symlink(folder.Outside() / "Evil.bnk", folder.Root() / "obb" / "Linked.bnk");
        // A sibling whose name starts like the root's is still outside it.
        fs::create_directories(folder.Root().string() + "-evil");
        // A link that stays inside the root is fine.
        fs::create_directory_symlink(folder.Root() / "obb" / "sub", folder.Root() / "linkin");
    }

    // Must stay declared before the engine, whose initializer asks it for the root. It is also
    // destroyed after the engine.
    SoundTestFolder folder;
    SoundEngine engine{folder.Root()};
};

}  // namespace

TEST_F(SoundPathTest, BasePathsMustStayInsideTheContentRoot) {
    const std::string outside = folder.Outside().string();
    const std::string root = fs::canonical(folder.Root()).string();
    struct Case {
        std::string path;
        SoundResult expected;
    };
    // The rows share one engine, so accepted folders add up. "linkin" resolves to obb/sub, which
    // the row before it added, so it succeeds without a new entry. "../sound-evil" would pass a
    // plain text prefix check, because the root's path ends in "sound". "../../outside" climbs
    // over "sound" and "episode" to a folder that does exist, hence InvalidPath and not
    // PathNotFound.
    const Case cases[] = {
        {"obb", SoundResult::Success},
        {".", SoundResult::Success},
        {root + "/obb/sub", SoundResult::Success},
        {"linkin", SoundResult::Success},
        {"..", SoundResult::InvalidPath},
        {"../sound-evil", SoundResult::InvalidPath},
        {root + "-evil", SoundResult::InvalidPath},
        {"../../outside", SoundResult::InvalidPath},
        {"obb/../../../outside", SoundResult::InvalidPath},
        {outside, SoundResult::InvalidPath},
        {"/", SoundResult::InvalidPath},
        {"linkout", SoundResult::InvalidPath},
        {"linkout/.", SoundResult::InvalidPath},
        {"missing", SoundResult::PathNotFound},
        {"obb/Linked.pck", SoundResult::PathNotFound},  // a file, not a folder
        {"", SoundResult::PathNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine.AddBasePath(c.path), c.expected);
    }
    // Only the accepted folders are searched, each once, in the order added.
    const std::vector<fs::path> expected{fs::path(root) / "obb", fs::path(root), fs::path(root) / "obb" / "sub"};
    EXPECT_EQ(engine.BasePaths(), expected);
    // rfind with position 0 can match only at the start, so this checks that the path begins with
    // the root.
    for (const fs::path& base : engine.BasePaths()) EXPECT_EQ(base.string().rfind(root, 0), 0u) << base;
    // A refusal says which path and why.
    bool named = false;
    for (const SoundDiagnostic& d : engine.Diagnostics())
        named = named || (d.code == SoundResult::InvalidPath && d.message.find("'linkout'") != std::string::npos);
    EXPECT_TRUE(named);
}

TEST_F(SoundPathTest, PackageAndBankFilesMustStayInsideTheContentRoot) {
    ASSERT_EQ(engine.AddBasePath("obb"), SoundResult::Success);
    EXPECT_EQ(engine.LoadFilePackage("../../outside/Evil.pck"), SoundResult::InvalidPath);
    // Seen from "obb", the text of this path stays below the root. Only following the link shows
    // that it leaves.
    EXPECT_EQ(engine.LoadFilePackage("../linkout/Evil.pck"), SoundResult::InvalidPath);
    EXPECT_EQ(engine.LoadFilePackage((folder.Outside() / "Evil.pck").string()), SoundResult::InvalidPath);
    // The link itself lies inside the root, so the check has to be on its target.
    EXPECT_EQ(engine.LoadFilePackage("Linked.pck"), SoundResult::InvalidPath);
    EXPECT_TRUE(engine.OpenPackages().empty());

    folder.Write("Init.bnk", "{}");
    ASSERT_EQ(engine.LoadInitBank(), SoundResult::Success);
    EXPECT_EQ(engine.LoadBank("Linked"), SoundResult::InvalidPath);
    // Names with path parts are refused as names, while "Linked" is a valid name whose file leads
    // outside. The backslash is refused too, although it is an ordinary file name character on
    // POSIX systems.
    EXPECT_EQ(engine.LoadBank("../../outside/Evil"), SoundResult::InvalidName);
    EXPECT_EQ(engine.LoadBank("..\\Evil"), SoundResult::InvalidName);
    EXPECT_EQ(engine.LoadBank(""), SoundResult::InvalidName);
    EXPECT_FALSE(engine.IsEventKnown("Evil_Event"));
    // The one loaded bank is Init.
    EXPECT_EQ(engine.LoadedBanks().size(), 1u);
}

TEST(SoundRootTest, AMissingRootReadsNothing) {
    SoundTestFolder folder;
    // Building an engine on a missing root does not fail. The calls made on it afterwards report
    // PathNotFound, even for a package file, where an existing root would give FileNotFound.
    SoundEngine engine(folder.Root() / "missing");
    EXPECT_EQ(engine.AddBasePath("."), SoundResult::PathNotFound);
    EXPECT_EQ(engine.LoadFilePackage("Nimbrel_Ep01.pck"), SoundResult::PathNotFound);
    EXPECT_EQ(engine.LoadInitBank(), SoundResult::PathNotFound);
    ASSERT_FALSE(engine.Diagnostics().empty());
    EXPECT_EQ(engine.Diagnostics()[0].code, SoundResult::PathNotFound);
}
