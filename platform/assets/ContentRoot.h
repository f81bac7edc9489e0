// ContentRoot: the folder of an episode, and the only place content is read from. Promises:
//  - a content path is relative, with "/" between its parts; empty paths, absolute paths, ".."
//    parts, backslashes and control characters are refused, and so is any path whose real place
//    (after following links) is outside the root — each with a clear error naming the path;
//  - keys are content paths without their extension: "assets/010_TownSchool" names
//    assets/010_TownSchool.asset.json. ResolveKey tries the key as it is, then with each content
//    extension in the order of CONTENT_EXTENSIONS;
//  - the object holds no open files and may be copied and used from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ContentRoot {
public:
    // The file extensions of content, in the order keys are tried.
    static constexpr const char* CONTENT_EXTENSIONS[] = {".asset.json", ".template.json", ".scene.json",
                                                        ".timeline.json", ".viewer.json", ".json"};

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
    // Checks the form of a content path (no "..", not absolute …); empty when fine, else the reason.
    static std::string CheckForm(std::string_view relative);
    bool Inside(const std::filesystem::path& canonical) const;

    std::filesystem::path root_;
};

}  // namespace Engine
