// AssetDatabase: the configuration assets and templates of an episode, by key and by name.
// Promises:
//  - a key is a content path without its extension ("assets/010_TownSchool"); a name (text without
//    "/") is a file's base name ("010_TownSchool") and stands for the one asset, template or record
//    file of that name anywhere under assets/, resources/, templates/ and timelines/ (the index of
//    names is made on first use); a name two files share is refused as ambiguous, naming both keys;
//  - an asset is read once, on first request, and the same object is handed out for the run (the
//    database owns it). A load that fails is remembered and not retried;
//  - an asset file is {"type": "RegisteredAssetType", fields…}; its asset references are resolved
//    as it is read (so assets may refer to each other, cycles included), then OnLoaded is called;
//  - a text file (platform/assets/TextAsset.h: subtitles/*.srt …) is a TextAsset, keyed by its
//    whole content path; what is not UTF-8 in it is a warning naming the file and the line;
//  - every problem is a diagnostic naming the file and the place; diagnostics are logged (unless
//    turned off) and also added to the collector a caller passes;
//  - main thread only, except Parse, which touches nothing but files.
// The newest database alive is the current one (Resources and the loaders use it).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/assets/Asset.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneFile.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/reflect/JsonReader.h"
#include "platform/reflect/TypeRegistry.h"

namespace Engine {

class Template;

// An asset or template file read and parsed, not yet made into an asset (see AssetDatabase::Parse).
struct AssetFile {
    std::string key;
    std::string file;                            // content path, for messages
    std::shared_ptr<const Json> json;            // an asset file
    std::shared_ptr<const ObjectTreeData> tree;  // a template file
    std::shared_ptr<const std::string> text;     // a text file (TextAsset::IsTextFile), decoded
    ContentDiagnostics diagnostics;              // what reading and parsing found
    bool readable = false;
};

class AssetDatabase final : public IContentLinks {
public:
    explicit AssetDatabase(ContentRoot root);
    explicit AssetDatabase(const std::filesystem::path& root) : AssetDatabase(ContentRoot(root)) {}
    ~AssetDatabase() override;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    static AssetDatabase* Current();

    const ContentRoot& Root() const { return root_; }

    // Whether diagnostics are written to the log (on by default; content checks turn it off).
    void SetLogDiagnostics(bool on) { logDiagnostics_ = on; }

    // A configuration asset or template by key or name; null with a diagnostic when it cannot be
    // loaded.
    Asset* Load(std::string_view keyOrName, ContentDiagnostics* diagnostics = nullptr);
    template <class T>
    T* Load(std::string_view keyOrName, ContentDiagnostics* diagnostics = nullptr) {
        Asset* a = Load(keyOrName, diagnostics);
        if (!a) return nullptr;
        if (T* t = dynamic_cast<T*>(a)) return t;
        WrongType(a, TypeDisplayName(typeid(T)), diagnostics);
        return nullptr;
    }
    Template* LoadTemplate(std::string_view keyOrName, ContentDiagnostics* diagnostics = nullptr);

    // The same in two steps, for loads that read files on worker threads: Parse only reads and
    // parses the file a key names (no world, no log, no database state); Adopt, on the main thread,
    // makes the asset from it (or gives the one already loaded for the key).
    static std::shared_ptr<const AssetFile> Parse(const ContentRoot& root, std::string_view key);
    Asset* Adopt(const AssetFile& file, ContentDiagnostics* diagnostics = nullptr);

    // Files a loader has already read and parsed (on a loading worker), by key. While a UseParsed
    // lives, an asset whose key is among them is made from its parsed file instead of reading the
    // file again; nothing else changes (same order, same messages).
    using ParsedFiles = std::unordered_map<std::string, std::shared_ptr<const AssetFile>>;
    class UseParsed {
    public:
        UseParsed(AssetDatabase* database, const ParsedFiles* files);
        ~UseParsed();
        UseParsed(const UseParsed&) = delete;
        UseParsed& operator=(const UseParsed&) = delete;

    private:
        AssetDatabase* database_;
        const ParsedFiles* saved_;
    };
    // FindAsset for a key already resolved from the text of a reference (ContentRoot::ResolveKey,
    // as FindKey does for a text with "/", e.g. on a loading worker).
    AssetTarget FindResolvedAsset(const std::string& key, std::string& error);

    // A plain record file (a type that is no Asset, e.g. a settings record): read once, then shared.
    // When the file gives "type", it must be T's registered name.
    template <class T>
    std::shared_ptr<T> LoadRecord(std::string_view keyOrName, ContentDiagnostics* diagnostics = nullptr);

    bool IsLoaded(std::string_view keyOrName) const;
    // Whether a key (as FindKey gives it) was loaded already, or failed: no work is left for it.
    bool Knows(const std::string& key) const { return assets_.count(key) != 0; }
    // The key a key or name stands for, or nothing with error set (missing, ambiguous, refused).
    std::optional<std::string> FindKey(std::string_view keyOrName, std::string* error = nullptr) const;
    // The same for scenes (scenes/**/NAME.scene.json).
    std::optional<std::string> FindSceneKey(std::string_view keyOrName, std::string* error = nullptr) const;

    // Forgets every asset (their objects are deleted; references to them read null).
    void Clear();

    // ---- IContentLinks
    AssetTarget FindAsset(std::string_view keyOrName, std::string& error) override;
    bool KeyExists(std::string_view key, std::string& error) override;
    std::string KeyOf(const Object* object) const override;

    // Reports diagnostics the way this database does (log, when on, and the caller's collector).
    void Report(ContentDiagnostics&& diagnostics, ContentDiagnostics* caller) const;

    // While one lives, assets and templates that get loaded on the way (by references) report into
    // the given collector instead of on their own; loaders use it so a file's messages stay together.
    class CollectInto {
    public:
        CollectInto(AssetDatabase* database, ContentDiagnostics* diagnostics);
        ~CollectInto();
        CollectInto(const CollectInto&) = delete;
        CollectInto& operator=(const CollectInto&) = delete;

    private:
        AssetDatabase* database_;
        ContentDiagnostics* saved_;
    };
    ContentDiagnostics* ActiveCollector() const { return active_; }

    // Used by Template: where a prototype root came from.
    void NotePrototype(const GameObject* root, const Template* owner);

private:
    struct Entry {
        std::unique_ptr<Asset> asset;
        bool failed = false;
    };
    struct RecordEntry {
        std::type_index type = typeid(void);
        std::shared_ptr<void> record;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    template <class V>
    using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

    void BuildNameIndex() const;
    // The asset a key or name stands for when it is loaded already (no file-system call), else null.
    Asset* FindLoaded(std::string_view keyOrName) const;
    Asset* LoadKey(const std::string& key, ContentDiagnostics& diagnostics);
    // LoadCollected once the key is known.
    Asset* LoadResolved(const std::string& key, ContentDiagnostics* caller);
    Asset* Make(const AssetFile& file, ContentDiagnostics& diagnostics);
    // Loads into the active collector, or into a collector of its own that is reported at once.
    Asset* LoadCollected(std::string_view keyOrName, ContentDiagnostics* caller);
    void WrongType(const Asset* asset, const std::string& wanted, ContentDiagnostics* diagnostics) const;
    // Reads and parses a record file; the content path found in relative.
    std::optional<Json> ReadRecordJson(const std::string& key, std::string& relative, ContentDiagnostics& diagnostics);
    bool CheckRecordType(const Json& json, std::type_index type, const std::string& relative,
                         ContentDiagnostics& diagnostics) const;

    ContentRoot root_;
    TextMap<Entry> assets_;
    std::unordered_map<std::string, RecordEntry> records_;
    std::unordered_map<int32_t, const Template*> prototypes_;  // by the root's instance id
    ContentDiagnostics* active_ = nullptr;
    const ParsedFiles* parsed_ = nullptr;
    mutable bool indexed_ = false;
    mutable TextMap<std::vector<std::string>> names_;                               // name -> keys
    mutable std::unordered_map<std::string, std::vector<std::string>> sceneNames_;  // name -> keys
    bool logDiagnostics_ = true;
};

template <class T>
std::shared_ptr<T> AssetDatabase::LoadRecord(std::string_view keyOrName, ContentDiagnostics* diagnostics) {
    ContentDiagnostics local;
    std::string error;
    auto key = FindKey(keyOrName, &error);
    if (!key) {
        local.Error(std::string(keyOrName), "", error);
        Report(std::move(local), diagnostics);
        return nullptr;
    }
    if (auto it = records_.find(*key); it != records_.end()) {
        if (it->second.type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(it->second.record);
        local.Error(
            *key, "",
            "the record was loaded as " + TypeDisplayName(it->second.type) + ", not as " + TypeDisplayName(typeid(T)));
        Report(std::move(local), diagnostics);
        return nullptr;
    }
    std::string relative;
    std::optional<Json> json = ReadRecordJson(*key, relative, local);
    std::shared_ptr<T> record;
    if (json && CheckRecordType(*json, typeid(T), relative, local)) {
        record = std::make_shared<T>();
        ReadContext context;
        context.file = relative;
        context.diagnostics = &local;
        context.links = this;
        JsonReader reader(context);
        reader.ReadObject(*json, *record, RESERVE_TYPE);
        records_[*key] = {typeid(T), record};
    }
    Report(std::move(local), diagnostics);
    return record;
}

}  // namespace Engine
