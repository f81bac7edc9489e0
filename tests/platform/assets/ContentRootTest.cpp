// Confinement of content paths to the episode folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/ContentRoot.h"
#include "tests/platform/assets/ContentFixture.h"

using namespace Engine;
using namespace AssetsTest;

// Builds an episode folder with symbolic links that stay inside it or lead to a second folder,
// then asks ContentRoot for paths and keys and checks what it accepts, what it refuses and the
// reason it gives. A table drives Resolve; ReadText, ResolveKey and HasKey are then held to the
// same refusals. Files and links are made before the root is constructed. Key lookups are repeated
// on the same object and on a copy of it, because remembered keys must not change an answer.
TEST(ContentRoot, RefusesPathsThatCouldLeaveTheRoot) {
    TempFolder outside;
    // The file exists and can be read, so a refusal of a link to it cannot be mistaken for a
    // missing file.
    outside.Write("secret.json", "{}");
    TempFolder ep;
    ep.Write("scenes/A.scene.json", "{}");
    ep.Write("assets/sub/B.asset.json", "{}");
    std::filesystem::create_symlink(outside.Path() / "secret.json", ep.Path() / "assets/Out.asset.json");
    std::filesystem::create_directory_symlink(outside.Path(), ep.Path() / "away");
    std::filesystem::create_symlink(ep.Path() / "scenes/A.scene.json", ep.Path() / "assets/In.asset.json");
    // Links deeper down, relative ones, and one that leaves and comes back in.
    std::filesystem::create_directory_symlink("../../scenes", ep.Path() / "assets/sub/inner");
    std::filesystem::create_directory_symlink(outside.Path(), ep.Path() / "assets/sub/far");
    std::filesystem::create_symlink("../" + ep.Path().filename().string() + "/scenes/A.scene.json",
                                    ep.Path() / "assets/Back.asset.json");
    // The first hop stays in the assets folder and the second, through Out, leaves the root.
    // Looking at one link alone would accept this path.
    std::filesystem::create_symlink("Out.asset.json", ep.Path() / "assets/Chain.asset.json");
    ContentRoot root(ep.Path());
    ASSERT_TRUE(root.IsValid());
    struct Case {
        const char* path;
        const char* why;  // empty: accepted
    };
    // Any ".." is refused from the text of the path, even where it would land inside:
    // "scenes/../scenes/A.scene.json" names an existing file. That test comes before links are
    // followed, so the last case reports the ".." and not the outside folder. Doubled slashes and
    // "." parts are accepted.
    const Case cases[] = {
        {"scenes/A.scene.json", ""},
        {"./scenes/A.scene.json", ""},
        {"assets/In.asset.json", ""},
        {"scenes/../scenes/A.scene.json", "it contains \"..\""},
        {"..", "it contains \"..\""},
        {"/etc/passwd", "it is an absolute path"},
        {"scenes\\A.scene.json", "it contains a backslash (use \"/\")"},
        {"", "it is empty"},
        {"assets/Out.asset.json", "it leads outside the episode folder"},
        {"away/secret.json", "it leads outside the episode folder"},
        {"assets/sub/inner/A.scene.json", ""},
        {"assets/Back.asset.json", ""},
        {"assets//sub/./B.asset.json", ""},
        {"assets/sub/far/secret.json", "it leads outside the episode folder"},
        {"assets/Chain.asset.json", "it leads outside the episode folder"},
        {"assets/sub/../../away/secret.json", "it contains \"..\""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from one case cannot satisfy the next.
        std::string error;
        auto p = root.Resolve(c.path, &error);
        if (!*c.why) {
            EXPECT_TRUE(p.has_value()) << c.path << ": " << error;
        } else {
            EXPECT_FALSE(p.has_value()) << c.path;
            EXPECT_EQ(error, "the content path '" + std::string(c.path) + "' is refused: " + c.why) << c.path;
        }
    }
    std::string error;
    EXPECT_FALSE(root.ReadText("assets/Out.asset.json", &error));
    EXPECT_NE(error.find("leads outside"), std::string::npos);
    // Keys take the content extensions in order; a link out of the root is named as such.
    std::string found;
    EXPECT_TRUE(root.ResolveKey("assets/sub/B", &found));
    EXPECT_EQ(found, "assets/sub/B.asset.json");
    // The message names the file that the key led to, extension included. Compare the key below
    // that matches nothing, which gets a different message: a refused file is not reported as
    // missing.
    EXPECT_FALSE(root.ResolveKey("assets/Out", nullptr, &error));
    EXPECT_NE(error.find("'assets/Out.asset.json' is refused: it leads outside"), std::string::npos) << error;
    EXPECT_FALSE(root.ResolveKey("assets/Nope", nullptr, &error));
    EXPECT_EQ(error, "no content has the key 'assets/Nope'");
    // Asked again (keys found are remembered), the answers stay the same, refusals included.
    EXPECT_TRUE(root.ResolveKey("assets/sub/B", &found));
    EXPECT_EQ(found, "assets/sub/B.asset.json");
    // A remembered key must give the same real path as resolving the full file path does.
    EXPECT_EQ(*root.ResolveKey("assets/sub/B"), *root.Resolve("assets/sub/B.asset.json"));
    EXPECT_FALSE(root.ResolveKey("assets/Out", nullptr, &error));
    EXPECT_FALSE(root.HasKey("assets/Chain", &error));
    EXPECT_NE(error.find("leads outside"), std::string::npos) << error;
    EXPECT_TRUE(ContentRoot(root).HasKey("assets/sub/B"));
    // Paths read the same as the file system's real place for them.
    EXPECT_EQ(*root.Resolve("./scenes/A.scene.json"), std::filesystem::canonical(ep.Path() / "scenes/A.scene.json"));
    EXPECT_EQ(*root.Resolve("assets/sub/inner/A.scene.json"),
              std::filesystem::canonical(ep.Path() / "scenes/A.scene.json"));
    // Path comparison tells "scenes/" from "scenes", so this also checks that the trailing slash
    // is dropped.
    EXPECT_EQ(*root.Resolve("scenes/"), std::filesystem::canonical(ep.Path() / "scenes"));
    // Listing is by name and sorted. It includes Out and Chain, which Resolve refuses, so a listed
    // path still has to be resolved before use.
    EXPECT_EQ(root.List("assets", ".asset.json"),
              (std::vector<std::string>{"assets/Back.asset.json", "assets/Chain.asset.json", "assets/In.asset.json",
                                        "assets/Out.asset.json", "assets/sub/B.asset.json"}));
    // Both parts of ".asset.json" are dropped; KeyOf keeps the folders and NameOf keeps the last
    // part alone.
    EXPECT_EQ(ContentRoot::KeyOf("assets/sub/B.asset.json"), "assets/sub/B");
    EXPECT_EQ(ContentRoot::NameOf("assets/sub/B.asset.json"), "B");
    // A missing folder gives an object that reports itself invalid, so callers have to ask
    // IsValid.
    EXPECT_FALSE(ContentRoot(ep.Path() / "missing").IsValid());
}
