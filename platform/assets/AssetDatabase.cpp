/*
 * Turns the keys and names of content files into shared objects and keeps the maps that own them.
 * A request is first resolved to one canonical key, then answered from the map of loaded assets or
 * made from a parsed file. Reading an asset's fields calls back in through FindAsset, so one
 * request can load a whole graph of assets; the active collector then gathers the messages of the
 * nested loads for the outermost one to report. Records take a shorter way of their own:
 * LoadRecord in the header uses the two helpers at the end and keeps its results in a separate
 * map.
 */
#include "platform/assets/AssetDatabase.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/assets/Template.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

// Databases alive, in the order they were made. Being a local static, the list exists as soon as
// the first constructor asks for it, even during static initialisation.
std::vector<AssetDatabase*>& Databases() {
    static std::vector<AssetDatabase*> all;
    return all;
}

// The size test must come first: with a shorter text the unsigned subtraction would wrap round and
// substr would throw.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// ContentRoot::KeyOf without making a string.
std::string_view KeyView(std::string_view relative) {
    for (const char* ext : ContentRoot::CONTENT_EXTENSIONS) {
        const std::string_view e(ext);
        // Strictly longer, so a text that is nothing but an extension stays whole instead of
        // becoming an empty key. The first extension that fits wins, so the order of the list
        // counts.
        if (relative.size() > e.size() && EndsWith(relative, e)) return relative.substr(0, relative.size() - e.size());
    }
    return relative;
}

// Where names are looked for, and the files that count there.
struct NamedFolder {
    const char* folder;
    const char* suffix;
};
// One row is one listing of one folder for one suffix, which is why "resources" stands here twice.
constexpr NamedFolder NAMED_FOLDERS[] = {
    {"assets", ".asset.json"},       {"resources", ".asset.json"},    {"resources", ".template.json"},
    {"templates", ".template.json"}, {"timelines", ".timeline.json"},
};

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

}  // namespace

AssetDatabase::AssetDatabase(ContentRoot root) : root_(std::move(root)) {
    // From here on this database is the current one, until a newer one is made or this one goes.
    Databases().push_back(this);
    TypeRegistry::Instance().ReportProblemsOnce();
}

AssetDatabase::~AssetDatabase() {
    // The assets go while this database is still in the list, so code run by their destructors can
    // still find one through Current().
    Clear();
    auto& all = Databases();
    // Removes this entry wherever it stands, so databases may end in any order; when the newest
    // ends, the one made before it becomes current again.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AssetDatabase* AssetDatabase::Current() { return Databases().empty() ? nullptr : Databases().back(); }

// Remembers the collector in force so that scopes can nest, and must therefore end in reverse
// order. Without a database it does nothing; without a collector it leaves the present one in
// place.
AssetDatabase::CollectInto::CollectInto(AssetDatabase* database, ContentDiagnostics* diagnostics)
    : database_(database), saved_(database ? database->active_ : nullptr) {
    if (database_ && diagnostics) database_->active_ = diagnostics;
}

AssetDatabase::CollectInto::~CollectInto() {
    if (database_) database_->active_ = saved_;
}

// The caller's collector receives each diagnostic whether or not logging is on. The list is
// emptied at the end, so reporting it again would add nothing.
void AssetDatabase::Report(ContentDiagnostics&& diagnostics, ContentDiagnostics* caller) const {
    for (const Diagnostic& d : diagnostics.All()) {
        if (logDiagnostics_)
            Log::Write(d.severity == DiagnosticSeverity::Error ? LogLevel::Error : LogLevel::Warning, d.ToString());
        if (caller) caller->Add(d);
    }
    diagnostics.Clear();
}

void AssetDatabase::Clear() {
    // Assets may point at each other; all of them go at once, after which references read null.
    auto assets = std::move(assets_);
    // A moved-from map is valid but its content is unspecified; clearing it makes sure that
    // lookups made during the deletions below find no entry. Failed entries go too, so a key that
    // failed can be tried again afterwards.
    assets_.clear();
    assets.clear();
    records_.clear();
    // These are plain pointers to the templates just deleted, so they may not outlive them. The
    // name index stays, since it describes files and not loaded objects.
    prototypes_.clear();
}

// ---------------------------------------------------------------- names and keys

void AssetDatabase::BuildNameIndex() const {
    if (indexed_) return;
    // The folders are listed once for the life of the database, so a file added later is not found
    // by its bare name.
    indexed_ = true;
    for (const NamedFolder& f : NAMED_FOLDERS)
        for (const std::string& rel : root_.List(f.folder, f.suffix)) {
            auto& keys = names_[ContentRoot::NameOf(rel)];
            const std::string key = ContentRoot::KeyOf(rel);
            // Two files that differ only in their extension share one key. Adding it once keeps
            // the name unambiguous, because callers take a name only when it has exactly one key.
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    // Scene names have a map of their own, so a scene and an asset may share a base name without
    // either becoming ambiguous.
    for (const std::string& rel : root_.List("scenes", ".scene.json"))
        sceneNames_[ContentRoot::NameOf(rel)].push_back(ContentRoot::KeyOf(rel));
}

Asset* AssetDatabase::FindLoaded(std::string_view keyOrName) const {
    // Keys of loaded assets are always well formed, so text that is not one of them finds nothing
    // here and takes the checked way.
    const std::string* key = nullptr;
    // Drops an extension without making a string; the asset map hashes string views, so looking up
    // a loaded key allocates nothing.
    std::string_view lookup = KeyView(keyOrName);
    if (keyOrName.find('/') == std::string_view::npos) {
        if (keyOrName.empty()) return nullptr;
        BuildNameIndex();
        auto named = names_.find(keyOrName);
        // Unknown and ambiguous names both give null here. The caller then goes through FindKey,
        // which words the error.
        if (named == names_.end() || named->second.size() != 1) return nullptr;
        key = &named->second.front();
        lookup = *key;
    }
    auto it = assets_.find(lookup);
    // An entry whose load failed holds no asset, so it reads as null, just like a key that was
    // never asked for.
    return it != assets_.end() ? it->second.asset.get() : nullptr;
}

std::optional<std::string> AssetDatabase::FindKey(std::string_view keyOrName, std::string* error) const {
    // Messages quote at most 200 characters of the request, however long the text in a content
    // file is.
    const std::string shown(keyOrName.substr(0, 200));
    if (keyOrName.empty()) {
        if (error) *error = "an empty asset key or name";
        return std::nullopt;
    }
    if (keyOrName.find('/') == std::string_view::npos) {
        BuildNameIndex();
        auto it = names_.find(keyOrName);
        if (it != names_.end() && it->second.size() == 1) return it->second.front();
        if (it != names_.end()) {
            if (error)
                *error = fmt::format("the name '{0}' is ambiguous: it is the name of {1}; use a key", shown,
                                     JoinKeys(it->second));
            return std::nullopt;
        }
    }
    // Reached by text with a "/", and by a name the index lacks, which is tried as a path from the
    // root before it is refused.
    std::string relative, why;
    if (!root_.ResolveKey(keyOrName, &relative, &why)) {
        if (error) {
            if (keyOrName.find('/') == std::string_view::npos)
                *error = fmt::format(
                    "no asset, template or record has the name '{0}' (looked in assets/, resources/, "
                    "templates/ and timelines/)",
                    shown);
            else *error = why;
        }
        return std::nullopt;
    }
    // The key is taken from the path that was found, not from the text given, so that requests
    // with and without an extension meet in the same entry.
    return ContentRoot::KeyOf(relative);
}

std::optional<std::string> AssetDatabase::FindSceneKey(std::string_view keyOrName, std::string* error) const {
    const std::string shown(keyOrName.substr(0, 200));
    if (keyOrName.find('/') == std::string_view::npos && !keyOrName.empty()) {
        BuildNameIndex();
        // This map, unlike the one for assets, has no string view lookup, hence the temporary
        // string.
        auto it = sceneNames_.find(std::string(keyOrName));
        if (it != sceneNames_.end() && it->second.size() == 1) return it->second.front();
        if (error)
            *error = it != sceneNames_.end()
                         ? fmt::format("the scene name '{0}' is ambiguous: {1}; use a key", shown, JoinKeys(it->second))
                         : fmt::format("no scene has the name '{0}' (looked in scenes/)", shown);
        // A scene name is settled by the index alone; it is not tried as a path the way FindKey
        // does it.
        return std::nullopt;
    }
    // Any extension is dropped before ".scene.json" is added, so a request may give the key or the
    // whole file path. An empty text also comes this way.
    std::string key = ContentRoot::KeyOf(keyOrName);
    std::string why;
    auto path = root_.Resolve(key + ".scene.json", &why);
    std::error_code ec;
    // The error_code overloads do not throw; a path that cannot be examined counts as missing.
    if (!path || !std::filesystem::exists(*path, ec) || std::filesystem::is_directory(*path, ec)) {
        if (error) *error = path ? fmt::format("no scene has the key '{0}'", shown) : why;
        return std::nullopt;
    }
    return key;
}

// An asset whose load failed is not loaded, although Knows answers true for it. Records count as
// well as assets.
bool AssetDatabase::IsLoaded(std::string_view keyOrName) const {
    auto key = FindKey(keyOrName);
    if (!key) return false;
    auto it = assets_.find(*key);
    return (it != assets_.end() && it->second.asset) || records_.count(*key);
}

bool AssetDatabase::KeyExists(std::string_view key, std::string& error) { return root_.HasKey(key, &error); }

std::string AssetDatabase::KeyOf(const Object* object) const {
    // An asset made in code answers with an empty key. A null object fails each cast below and
    // ends in the empty result too.
    if (auto* asset = dynamic_cast<const Asset*>(object)) return asset->GetKey();
    const auto* component = dynamic_cast<const Component*>(object);
    const GameObject* go = component ? component->GetGameObject() : dynamic_cast<const GameObject*>(object);
    // Only objects in a prototype scene can stand for a template; an ordinary copy in a running
    // scene has no key. Of those, only objects noted by NotePrototype are found, and a component
    // answers for its game object.
    if (!go || !go->GetScene() || !go->GetScene()->IsPrototype()) return {};
    auto it = prototypes_.find(go->GetInstanceID());
    return it == prototypes_.end() ? std::string() : it->second->GetKey();
}

void AssetDatabase::NotePrototype(const GameObject* root, const Template* owner) {
    if (root) prototypes_[root->GetInstanceID()] = owner;
}

// ---------------------------------------------------------------- loading

Asset* AssetDatabase::Load(std::string_view keyOrName, ContentDiagnostics* diagnostics) {
    return LoadCollected(keyOrName, diagnostics);
}

Template* AssetDatabase::LoadTemplate(std::string_view keyOrName, ContentDiagnostics* diagnostics) {
    return Load<Template>(keyOrName, diagnostics);
}

Asset* AssetDatabase::LoadCollected(std::string_view keyOrName, ContentDiagnostics* caller) {
    // Loaded assets are found without touching the file system.
    if (keyOrName.find('/') != std::string_view::npos)
        if (Asset* loaded = FindLoaded(keyOrName)) return loaded;
    std::string error;
    // A request that cannot be resolved to a key leaves no entry behind, so unlike a failed load
    // it is looked up again next time.
    if (auto key = FindKey(keyOrName, &error)) return LoadResolved(*key, caller);
    // A load on the way of another one reports with it; a load of its own reports at once.
    ContentDiagnostics local;
    (active_ ? *active_ : local).Error(std::string(keyOrName.substr(0, 200)), "", error);
    if (!active_) Report(std::move(local), caller);
    return nullptr;
}

Asset* AssetDatabase::LoadResolved(const std::string& key, ContentDiagnostics* caller) {
    if (auto it = assets_.find(key); it != assets_.end() && it->second.asset) return it->second.asset.get();
    ContentDiagnostics local;
    ContentDiagnostics& into = active_ ? *active_ : local;
    const bool own = !active_;
    // Must be read before LoadKey, which itself marks the entry as failed while working; read
    // afterwards, a first failure would also get the "see the first message" line. The count test
    // keeps the index operator from creating an entry.
    const bool failedBefore = assets_.count(key) && assets_[key].failed;
    Asset* asset = nullptr;
    {
        // Makes this load's collector the active one, so assets loaded through references write
        // into it. The scope closes before the report below, which empties the list.
        CollectInto scope(this, &into);
        asset = LoadKey(key, into);
    }
    if (!asset && failedBefore) into.Error(key, "", "the asset could not be loaded (see the first message about it)");
    if (own) Report(std::move(local), caller);
    return asset;
}

// The asset itself stays loaded; only this request gets null. A template that the type registry
// does not know is described by a plain word instead.
void AssetDatabase::WrongType(const Asset* asset, const std::string& wanted, ContentDiagnostics* diagnostics) const {
    ContentDiagnostics local;
    const TypeInfo* t = TypeRegistry::Instance().FindFor(asset);
    local.Error(asset->GetKey(), "",
                fmt::format("the asset is a {0}, not a {1}",
                            t ? t->name : (dynamic_cast<const Template*>(asset) ? "template" : "?"), wanted));
    Report(std::move(local), diagnostics);
}

// The result is never null: a problem is written into the file's own diagnostics and readable
// stays false. Because it uses only its arguments and a fresh object, it can run on a worker
// thread and be handed to Adopt or UseParsed later.
std::shared_ptr<const AssetFile> AssetDatabase::Parse(const ContentRoot& root, std::string_view key) {
    auto out = std::make_shared<AssetFile>();
    out->key = ContentRoot::KeyOf(key);
    // Until the path is known, the key stands in for it in messages.
    out->file = out->key;
    std::string relative, error;
    if (!root.ResolveKey(out->key, &relative, &error)) {
        out->diagnostics.Error(out->key, "", error);
        return out;
    }
    out->file = relative;
    if (EndsWith(relative, ".scene.json")) {
        out->diagnostics.Error(relative, "", "this is a scene, not an asset; scenes are loaded by the scene loader");
        return out;
    }
    if (EndsWith(relative, ".template.json")) {
        auto tree = std::make_shared<ObjectTreeData>(SceneFile::ParseTemplate(root, relative));
        // The tree's messages move to the file, so Make has a single list to pass on for each kind
        // of file.
        out->diagnostics.Append(std::move(tree->diagnostics));
        out->readable = tree->readable;
        out->tree = std::move(tree);
        return out;
    }
    auto text = root.ReadText(relative, &error);
    if (!text) {
        out->diagnostics.Error(relative, "", error);
        return out;
    }
    // Text files are picked out before the JSON parser, which would reject them.
    if (TextAsset::IsTextFile(relative)) {
        Utf8Text decoded = DecodeUtf8(*text);
        // Replaced bytes are only a warning: the file still counts as readable, and the place
        // given is the first bad one.
        if (decoded.replaced > 0)
            out->diagnostics.Add({DiagnosticSeverity::Warning, relative, "", decoded.firstBadLine,
                                  decoded.firstBadColumn,
                                  fmt::format("not UTF-8: {0} stretch(es) of bytes replaced by U+FFFD, the first here",
                                              decoded.replaced)});
        out->text = std::make_shared<const std::string>(std::move(decoded.text));
        out->readable = true;
        return out;
    }
    auto json = ParseJson(*text, relative, out->diagnostics);
    if (!json) return out;
    if (!json->is_object()) {
        out->diagnostics.Error(relative, "",
                               "expected an asset object {\"type\": …, fields…}, got " + DescribeJson(*json));
        return out;
    }
    out->json = std::make_shared<const Json>(std::move(*json));
    out->readable = true;
    return out;
}

// If the key already has an entry, the parsed file is ignored along with its diagnostics. That
// covers a failed entry too, which gives null.
Asset* AssetDatabase::Adopt(const AssetFile& file, ContentDiagnostics* diagnostics) {
    ContentDiagnostics local;
    ContentDiagnostics& into = active_ ? *active_ : local;
    const bool own = !active_;
    Asset* asset = nullptr;
    if (auto it = assets_.find(file.key); it != assets_.end()) {
        asset = it->second.asset.get();
    } else {
        CollectInto scope(this, &into);
        asset = Make(file, into);
    }
    if (own) Report(std::move(local), diagnostics);
    return asset;
}

Asset* AssetDatabase::LoadKey(const std::string& key, ContentDiagnostics& diagnostics) {
    // An entry found here may be a failed one, whose null is returned without reading the file
    // again.
    if (auto it = assets_.find(key); it != assets_.end()) return it->second.asset.get();
    if (parsed_)
        if (auto it = parsed_->find(key); it != parsed_->end() && it->second) return Make(*it->second, diagnostics);
    // The temporary file object lives until Make has returned, so passing a reference to it is
    // enough.
    return Make(*Parse(root_, key), diagnostics);
}

// Keeps only a pointer, so the map must outlive this scope. An inner scope replaces the outer map
// rather than adding to it, and the destructor brings the outer one back.
AssetDatabase::UseParsed::UseParsed(AssetDatabase* database, const ParsedFiles* files)
    : database_(database), saved_(database ? database->parsed_ : nullptr) {
    if (database_ && files) database_->parsed_ = files;
}

AssetDatabase::UseParsed::~UseParsed() {
    if (database_) database_->parsed_ = saved_;
}

// Makes the asset and its entry in one go. The entry exists and counts as failed from the start,
// so each early return leaves a remembered failure that LoadKey will not retry.
Asset* AssetDatabase::Make(const AssetFile& file, ContentDiagnostics& diagnostics) {
    // Copied, not moved, because the parsed file is const and may be shared.
    for (const Diagnostic& d : file.diagnostics.All()) diagnostics.Add(d);
    Entry& entry = assets_[file.key];
    entry.failed = true;  // until it has loaded
    if (!file.readable) return nullptr;
    if (file.tree) {
        auto t = std::make_unique<Template>(file.tree, this);
        t->key_ = file.key;
        t->SetName(ContentRoot::NameOf(file.key));
        entry.asset = std::move(t);
        entry.failed = false;
        return entry.asset.get();
    }
    if (file.text) {
        auto t = std::make_unique<TextAsset>();
        t->SetDecoded(*file.text);
        t->key_ = file.key;
        t->SetName(ContentRoot::NameOf(file.key));
        entry.asset = std::move(t);
        entry.failed = false;
        return entry.asset.get();
    }
    const Json& json = *file.json;
    const std::string& relative = file.file;
    auto type = json.find("type");
    if (type == json.end() || !type->is_string()) {
        diagnostics.Error(relative, "/type",
                          "expected the asset's type name, got " +
                              (type == json.end() ? std::string("nothing") : DescribeJson(*type)));
        return nullptr;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    // Three separate refusals, tested in the order the message below picks them: an unregistered
    // type, a registered type of another kind, and an asset type without a factory.
    if (!info || info->kind != TypeKind::Asset || !info->create) {
        diagnostics.Error(relative, "/type",
                          !info ? fmt::format("unknown asset type '{0}'", typeName)
                          : info->kind != TypeKind::Asset
                              ? fmt::format("'{0}' is not a configuration asset type", typeName)
                              : fmt::format("the asset type '{0}' cannot be made (it is abstract)", typeName));
        return nullptr;
    }
    // The registry hands out an untyped pointer to the concrete type. It is turned into a base
    // pointer only through asObject, since casting it straight to a base could give a wrong
    // address; raw itself is kept for the read call below.
    void* raw = info->create();
    auto* asset = dynamic_cast<Asset*>(info->asObject(raw));
    asset->key_ = file.key;
    asset->SetName(ContentRoot::NameOf(file.key));
    // The entry owns the asset from here on.
    entry.asset.reset(asset);
    entry.failed = false;
    // Stored before its fields are read, so assets that refer back to it find it. The document is
    // held for the read: the file may be shared with a loader that lets go of it.
    std::shared_ptr<const Json> document = file.json;
    ReadContext context;
    context.file = relative;
    context.diagnostics = &diagnostics;
    // References met while reading come back to this database through FindAsset, which may start
    // further loads before this read ends.
    context.links = this;
    JsonReader reader(context);
    info->read(raw, reader, *document, RESERVE_TYPE);
    // Runs after the fields are read, but in a cycle not before others have seen the asset. If A
    // refers to B and B back to A, loading A makes B in the middle of A's read, and B's OnLoaded
    // runs while A is still partly filled. Errors found in the fields do not undo the load: they
    // are reported and the asset is kept.
    asset->OnLoaded();
    return asset;
}

IContentLinks::AssetTarget AssetDatabase::FindAsset(std::string_view keyOrName, std::string& error) {
    // A reference to a loaded asset (the common case: assets are shared) costs two lookups.
    if (Asset* loaded = FindLoaded(keyOrName)) return FindResolvedAsset(loaded->GetKey(), error);
    auto key = FindKey(keyOrName, &error);
    if (!key) return {};
    return FindResolvedAsset(*key, error);
}

IContentLinks::AssetTarget AssetDatabase::FindResolvedAsset(const std::string& key, std::string& error) {
    // There is no caller's collector here; messages go to the active one, or are reported on their
    // own when there is none.
    Asset* asset = LoadResolved(key, nullptr);
    if (!asset) {
        error = fmt::format("the asset '{0}' could not be loaded", key);
        return {};
    }
    AssetTarget target{asset, nullptr};
    if (auto* t = dynamic_cast<Template*>(asset)) {
        // Checked before a prototype is asked for, so a template caught in a cycle never gets that
        // far on this path.
        if (std::string cycle = t->ReferenceCycle(); !cycle.empty()) {
            error = fmt::format(
                "a template may not refer to itself, directly or through other templates ({0}): a copy "
                "that copies what it refers to while it is created would copy itself without end",
                cycle);
            return {};
        }
        World* world = World::CurrentOrNull();
        // A template reference needs an object to point at, and that needs a world; without a
        // current one the reference fails with the message below. For other assets root stays
        // null.
        target.root = world ? t->Prototype(*world) : nullptr;
        if (!target.root) {
            error = fmt::format("the template '{0}' has no object to refer to", key);
            return {};
        }
    }
    return target;
}

// ---------------------------------------------------------------- records

std::optional<Json> AssetDatabase::ReadRecordJson(const std::string& key, std::string& relative,
                                                  ContentDiagnostics& diagnostics) {
    // Problems are filed under the key until the path is found, and under the path after that.
    // LoadRecord stores nothing when this gives no value, so a failed record is read again on the
    // next request.
    std::string error;
    if (!root_.ResolveKey(key, &relative, &error)) {
        diagnostics.Error(key, "", error);
        return std::nullopt;
    }
    auto text = root_.ReadText(relative, &error);
    if (!text) {
        diagnostics.Error(relative, "", error);
        return std::nullopt;
    }
    auto json = ParseJson(*text, relative, diagnostics);
    // When parsing itself failed there is no value to test, and the empty result is passed on
    // below.
    if (json && !json->is_object()) {
        diagnostics.Error(relative, "", "expected an object of fields, got " + DescribeJson(*json));
        return std::nullopt;
    }
    return json;
}

bool AssetDatabase::CheckRecordType(const Json& json, std::type_index type, const std::string& relative,
                                    ContentDiagnostics& diagnostics) const {
    auto it = json.find("type");
    // The type is optional in a record, because the caller's template argument already says what
    // to read.
    if (it == json.end()) return true;
    const std::string wanted = TypeDisplayName(type);
    // The string test must come first, as get_ref needs a value that really is a string. Both the
    // full type name and its unqualified form are accepted.
    if (!it->is_string() ||
        (it->get_ref<const std::string&>() != wanted && it->get_ref<const std::string&>() != UnqualifiedName(wanted))) {
        diagnostics.Error(relative, "/type",
                          fmt::format("expected \"{0}\", got {1}", UnqualifiedName(wanted), DescribeJson(*it)));
        return false;
    }
    return true;
}

}  // namespace Engine
