// ContentRoot: the folder of an episode, and the only place content is read from. Promises:
//  - a content path is relative, with "/" between its parts; empty paths, absolute paths, ".."
//    parts, backslashes and control characters are refused, and so is any path whose real place
//    (after following links) is outside the root — each with a clear error naming the path;
//  - keys are content paths without their extension: "assets/010_TownSchool" names
//    assets/010_TownSchool.asset.json. ResolveKey tries the key with each content extension in
//    the order of CONTENT_EXTENSIONS, then as it is;
//  - the root is made canonical once; a path is checked by its form (lexically) and only a path
//    with a link on its way is followed through the file system to see where it really leads;
//  - a key found once is remembered (content does not move during a run), so asking again costs a
//    lookup and no file-system call; keys not found are looked for again each time;
//  - the object holds no open files and may be copied and used from any thread (copies share
//    what they remember).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ContentRoot {
public:
    // The file extensions of content, in the order keys are tried.
    static constexpr const char* CONTENT_EXTENSIONS[] = {".asset.json",    ".template.json", ".scene.json",
                                                         ".timeline.json", ".viewer.json",   ".json"};

    ContentRoot() = default;
    // The root is made canonical; an empty root (IsValid() false) is kept when the folder is missing.
    explicit ContentRoot(const std::filesystem::path& root);

    bool IsValid() const { return !root_.empty(); }
    const std::filesystem::path& Path() const { return root_; }

    // The file a content path names, or nothing with error set.
    std::optional<std::filesystem::path> Resolve(std::string_view relative, std::string* error = nullptr) const;
    // The file a key names (see the top), and the content path found (key plus extension).
    std::optional<std::filesystem::path> ResolveKey(std::string_view key, std::string* foundRelative = nullptr,
                                                    std::string* error = nullptr) const;
    // Whether a key names a file (as ResolveKey), without making its path.
    bool HasKey(std::string_view key, std::string* error = nullptr) const;
    // The whole text of a content file, read through ReadTextFile (platform/base/TextFile.h): what is
    // not a regular file, or is too large, is refused.
    std::optional<std::string> ReadText(std::string_view relative, std::string* error = nullptr) const;

    // Content paths of the files under folder (recursively, in sorted order) whose names end with
    // suffix. Links are listed as they are; reading one that leads out of the root is refused.
    std::vector<std::string> List(std::string_view folder, std::string_view suffix) const;

    // "assets/010_TownSchool.asset.json" -> key "assets/010_TownSchool", name "010_TownSchool".
    static std::string KeyOf(std::string_view relative);
    static std::string NameOf(std::string_view keyOrRelative);

private:
    struct KeyMemo;
    struct FoundKey {
        std::filesystem::path path;
        std::string relative;
    };

    // Checks the form of a content path (no "..", not absolute …); empty when fine, else the reason.
    static std::string CheckForm(std::string_view relative);
    bool Inside(const std::filesystem::path& canonical) const;
    // Whether some part of the (well-formed) relative path is a link.
    bool HasLinkOnTheWay(std::string_view relative) const;
    // The remembered key, or nothing.
    const FoundKey* Remembered(std::string_view key) const;
    std::optional<std::filesystem::path> FindKey(std::string_view key, std::string* foundRelative,
                                                 std::string* error) const;

    std::filesystem::path root_;
    std::shared_ptr<KeyMemo> memo_;  // shared by copies; there while the root is valid
};

}  // namespace Engine
