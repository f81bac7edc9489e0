/*
 * Turns content paths and keys into real files under one canonical root folder. Resolve is the
 * gate: it checks a path's form, then looks for links on the way, and reading, listing and key
 * lookup go through it. Key lookup adds a search over the content extensions and a memo, guarded
 * by a mutex, that copies of the object share. Failures come back as an empty result with a reason
 * in the optional error string.
 */
#include "platform/assets/ContentRoot.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/base/TextFile.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// With is_transparent here and std::equal_to<> in the map, find() takes a string_view without
// building a std::string for each lookup.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
}  // namespace

struct ContentRoot::KeyMemo {
    std::mutex mutex;
    std::unordered_map<std::string, FoundKey, TextHash, std::equal_to<>> keys;
};

// canonical() fails for a missing folder. Then root_ stays empty, which is what IsValid tests, and
// memo_ stays null, which is why its users test it first.
ContentRoot::ContentRoot(const fs::path& root) {
    std::error_code ec;
    fs::path canonical = fs::canonical(root, ec);
    if (!ec && fs::is_directory(canonical, ec)) {
        root_ = canonical;
        memo_ = std::make_shared<KeyMemo>();
    }
}

// The reason returned is worded to follow "is refused: " in Resolve's message.
std::string ContentRoot::CheckForm(std::string_view relative) {
    if (relative.empty()) return "it is empty";
    if (relative.front() == '/') return "it is an absolute path";
    for (char c : relative) {
        if (c == '\\') return "it contains a backslash (use \"/\")";
        // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
        // signed and would be refused.
        if (static_cast<unsigned char>(c) < 0x20) return "it contains a control character";
    }
    size_t start = 0;
    // Whole parts are compared, so "a..b" passes while "a/../b" is refused. With <=, the part
    // after a trailing slash is visited too: for "a/" the last round has start 2, equal to the
    // size, and sees an empty part.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return "it contains \"..\"";
        start = end + 1;
    }
    return {};
}

// Compared part by part rather than as text, so with the root /data/ep1 the path /data/ep10 is not
// inside. The root itself counts as inside.
bool ContentRoot::Inside(const fs::path& canonical) const {
    auto r = root_.begin();
    auto c = canonical.begin();
    for (; r != root_.end(); ++r, ++c)
        if (c == canonical.end() || *r != *c) return false;
    return true;
}

// Tests each prefix of the path in turn. The root needs no test because it is already canonical.
bool ContentRoot::HasLinkOnTheWay(std::string_view relative) const {
    std::string path = root_.native();
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        path += '/';
        path += part;
        struct stat info;
        // lstat describes a link itself; stat would follow it and the test below would not see it.
        if (::lstat(path.c_str(), &info) != 0) return false;  // nothing further exists to lead anywhere
        if (S_ISLNK(info.st_mode)) return true;
    }
    return false;
}

// Success does not mean that the file exists: a well-formed path to nothing still resolves, and
// callers test for existence or fail on reading.
std::optional<fs::path> ContentRoot::Resolve(std::string_view relative, std::string* error) const {
    if (!IsValid()) {
        SetError(error, fmt::format("cannot read '{0}': there is no episode folder", relative.substr(0, 200)));
        return std::nullopt;
    }
    if (std::string why = CheckForm(relative); !why.empty()) {
        SetError(error, fmt::format("the content path '{0}' is refused: {1}", relative.substr(0, 200), why));
        return std::nullopt;
    }
    // Well formed and without a link, the path cannot leave the root: no file-system lookup needed.
    fs::path path = root_ / fs::path(relative);
    if (!HasLinkOnTheWay(relative)) {
        path = path.lexically_normal();
        return path.has_filename() ? path : path.parent_path();  // "scenes/" is the folder "scenes"
    }
    std::error_code ec;
    // weakly_canonical follows links in the part that exists and appends the rest, so a missing
    // file behind a link still gets a place that Inside can judge.
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec || !Inside(real)) {
        SetError(error, fmt::format("the content path '{0}' is refused: it leads outside the episode folder",
                                    relative.substr(0, 200)));
        return std::nullopt;
    }
    return real;
}

const ContentRoot::FoundKey* ContentRoot::Remembered(std::string_view key) const {
    if (!memo_) return nullptr;
    std::lock_guard<std::mutex> lock(memo_->mutex);
    auto it = memo_->keys.find(key);
    // Entries are never removed, and unordered_map nodes never move: the pointer stays valid.
    return it == memo_->keys.end() ? nullptr : &it->second;
}

std::optional<fs::path> ContentRoot::ResolveKey(std::string_view key, std::string* foundRelative,
                                                std::string* error) const {
    if (const FoundKey* found = Remembered(key)) {
        if (foundRelative) *foundRelative = found->relative;
        return found->path;
    }
    std::string relative;
    // The lock is not held during the search, so two threads may look for the same new key at
    // once.
    auto path = FindKey(key, &relative, error);
    if (!path) return std::nullopt;
    if (memo_) {
        std::lock_guard<std::mutex> lock(memo_->mutex);
        // try_emplace leaves an existing entry alone, so one that another thread may be reading
        // through a pointer from Remembered is not overwritten. The entry copies relative, which
        // is moved from only afterwards.
        memo_->keys.try_emplace(std::string(key), FoundKey{*path, relative});
    }
    if (foundRelative) *foundRelative = std::move(relative);
    return path;
}

bool ContentRoot::HasKey(std::string_view key, std::string* error) const {
    return Remembered(key) || ResolveKey(key, nullptr, error).has_value();
}

std::optional<fs::path> ContentRoot::FindKey(std::string_view key, std::string* foundRelative,
                                             std::string* error) const {
    std::string why;
    // The bare key is checked first, so a malformed one is reported once and no extension is
    // tried. On success why stays empty and is free to hold a link's refusal from tryPath.
    if (!Resolve(key, &why)) {
        SetError(error, why);
        return std::nullopt;
    }
    std::error_code ec;
    auto tryPath = [&](const std::string& rel) -> std::optional<fs::path> {
        std::string ignored;
        auto p = Resolve(rel, &ignored);
        // Anything but a folder is taken: a special file in its place is refused when it is read.
        if (p && fs::exists(*p, ec) && !fs::is_directory(*p, ec)) {
            if (foundRelative) *foundRelative = rel;
            return p;
        }
        // A link out of the root is reported as such rather than as a missing key.
        if (!p && !ignored.empty() && fs::is_symlink(root_ / rel, ec)) why = ignored;
        return std::nullopt;
    };
    const std::string k(key);
    // For "scenes/Town" this tries scenes/Town.asset.json, then .template.json, then .scene.json;
    // the first file found wins, so the order of the list decides between files that share a key.
    for (const char* ext : CONTENT_EXTENSIONS)
        if (auto p = tryPath(k + ext)) return p;
    if (auto p = tryPath(k)) return p;
    if (!why.empty()) SetError(error, why);
    else SetError(error, fmt::format("no content has the key '{0}'", std::string(key.substr(0, 200))));
    return std::nullopt;
}

std::optional<std::string> ContentRoot::ReadText(std::string_view relative, std::string* error) const {
    auto path = Resolve(relative, error);
    if (!path) return std::nullopt;
    TextFileFailure failure;
    std::optional<std::string> text = ReadTextFile(*path, &failure);
    if (!text) SetError(error, fmt::format("cannot read '{0}': {1}", relative, failure.reason));
    return text;
}

std::vector<std::string> ContentRoot::List(std::string_view folder, std::string_view suffix) const {
    std::vector<std::string> out;
    auto dir = Resolve(folder);
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return out;
    // Built from the folder as given, not from the resolved path, so the results begin with the
    // caller's folder and can be passed back to ReadText. For "sound", the file sound/a/b.bnk
    // under the root is listed as "sound/a/b.bnk".
    const fs::path base = root_ / fs::path(std::string(folder));
    // Links to folders are not descended into, since the option to follow them is not set.
    for (fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::error_code fe;
        if (it->is_directory(fe)) continue;
        out.push_back(std::string(folder) + "/" + p.lexically_relative(base).generic_string());
    }
    // Directory order is unspecified; sorting gives the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// At most one extension is cut. ".json" has to stay last in the list: tried first, it would turn
// "a.asset.json" into "a.asset" instead of "a". A path that is nothing but an extension is kept
// whole.
std::string ContentRoot::KeyOf(std::string_view relative) {
    for (const char* ext : CONTENT_EXTENSIONS) {
        const std::string_view e(ext);
        if (relative.size() > e.size() && relative.substr(relative.size() - e.size()) == e)
            return std::string(relative.substr(0, relative.size() - e.size()));
    }
    return std::string(relative);
}

std::string ContentRoot::NameOf(std::string_view keyOrRelative) {
    const std::string key = KeyOf(keyOrRelative);
    const size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

}  // namespace Engine
