/*
 * Turns a scene file into a running scene in two halves. Parse reads the file, then follows its
 * asset references breadth-first and pre-reads the files they name into a SceneData. SceneBuild
 * takes that data through its phases, and one Step call runs on from phase to phase as far as the
 * frame's budget reaches. While it builds, asset lookups go through Links to the keys the worker
 * resolved, and messages gather in found_ until Report hands them on before the scene wakes. Build
 * and Load drive the same steps with an unlimited budget.
 */
#include "platform/assets/SceneLoader.h"

#include <algorithm>
#include <unordered_set>

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

// How many files one scene's references may bring in ahead of its build (a bound against content
// that names a great many; what is left is read when it is needed, as without this step).
constexpr size_t MAX_PREREAD_FILES = 512;
// Reading a parsed asset's fields costs about a fifth of making an object, per JSON value.
constexpr int JSON_VALUES_PER_STEP = 5;

// Counts containers as well as plain values: {"a": [1, 2]} gives 4. The explicit stack keeps
// deeply nested JSON from using up the call stack.
int CountValues(const Json& json) {
    int n = 0;
    std::vector<const Json*> stack{&json};
    while (!stack.empty()) {
        const Json& j = *stack.back();
        stack.pop_back();
        ++n;
        if (j.is_structured())
            for (const Json& child : j) stack.push_back(&child);
    }
    return n;
}

// Calls fn with the text of every {"asset": "text"} in json, in document order.
template <class F>
void ForEachAssetText(const Json& json, F&& fn) {
    std::vector<const Json*> stack{&json};
    while (!stack.empty()) {
        const Json& j = *stack.back();
        stack.pop_back();
        if (j.is_object()) {
            // A match does not end the search here: the object's own members are still pushed
            // below, so references nested inside it are found too.
            if (auto it = j.find("asset"); it != j.end() && it->is_string()) fn(it->get_ref<const std::string&>());
        } else if (!j.is_array()) {
            continue;
        }
        // Pushed in reverse so they are visited in order.
        for (auto it = j.rbegin(); it != j.rend(); ++it)
            if (it->is_structured()) stack.push_back(&*it);
    }
}

// The worker's share of the scene's references: the keys of its asset references, and the files
// they name (and those these name), read and parsed. Texts without "/" are names, which only the
// database's index can resolve: they are left to the build.
void ResolveAssets(const ContentRoot& root, SceneData& data) {
    // toRead is the work list of the breadth-first walk; queued keeps a file from being listed
    // twice when different texts lead to the same key.
    std::vector<std::string> toRead;
    std::unordered_set<std::string> queued;
    std::unordered_set<std::string> seenTexts;
    auto resolve = [&](const std::string& text, SceneData::ResolvedKey& out) {
        std::string relative;
        // On failure key stays empty and error holds the reason, so an empty key is the mark of a
        // bad reference from here on.
        if (root.ResolveKey(text, &relative, &out.error)) {
            out.key = ContentRoot::KeyOf(relative);
            out.error.clear();
            if (queued.insert(out.key).second) toRead.push_back(out.key);
        }
    };
    for (const ObjectData& o : data.objects)
        for (const ComponentData& c : o.components) {
            std::vector<std::string>* keys = nullptr;
            ForEachAssetText(*c.fields, [&](const std::string& text) {
                if (text.find('/') == std::string::npos) return;
                // A text used by many components is resolved once; later uses take the stored
                // result, good or bad.
                auto [it, added] = data.keys.try_emplace(text);
                if (added) resolve(text, it->second);
                if (it->second.key.empty()) return;
                // The entry is made at the first usable key, so components without one have no
                // entry and cost a single step in the build.
                if (!keys) keys = &data.componentKeys[c.fields];
                if (std::find(keys->begin(), keys->end(), it->second.key) == keys->end())
                    keys->push_back(it->second.key);
            });
        }
    // Loops by index because resolve appends to toRead inside the body, which would invalidate
    // iterators. The limit counts files stored, not files listed.
    for (size_t i = 0; i < toRead.size() && data.files.size() < MAX_PREREAD_FILES; ++i) {
        std::shared_ptr<const AssetFile> file = AssetDatabase::Parse(root, toRead[i]);
        const Json* json = file->json                           ? file->json.get()
                           : file->tree && file->tree->document ? file->tree->document.get()
                                                                : nullptr;
        // json stays valid after the move, since the map now keeps the file alive.
        data.files.emplace(toRead[i], std::move(file));
        if (!json) continue;
        // 1000 values give 200 steps; fewer than 5 round down to 0, leaving just the one step the
        // component's read costs anyway.
        data.fileSteps[toRead[i]] = CountValues(*json) / JSON_VALUES_PER_STEP;
        ForEachAssetText(*json, [&](const std::string& text) {
            if (text.find('/') == std::string::npos || data.keys.count(text) || !seenTexts.insert(text).second) return;
            // The result is dropped: resolving a nested text serves to queue its file. Its key and
            // error are not kept in data.keys, which holds the scene's own texts.
            SceneData::ResolvedKey nested;
            resolve(text, nested);
        });
    }
}

}  // namespace

// Asset references of the scene go through the keys the worker resolved; the rest as usual.
class SceneBuild::Links final : public IContentLinks {
public:
    Links(AssetDatabase& database, const SceneData& data) : database_(database), data_(data) {}

    AssetTarget FindAsset(std::string_view keyOrName, std::string& error) override {
        // Bare names are not in the map and go to the database's index; a key that failed on the
        // worker returns the error stored then, without asking the database.
        auto it = data_.keys.find(keyOrName);
        if (it == data_.keys.end()) return database_.FindAsset(keyOrName, error);
        if (it->second.key.empty()) {
            error = it->second.error;
            return {};
        }
        return database_.FindResolvedAsset(it->second.key, error);
    }
    bool KeyExists(std::string_view key, std::string& error) override { return database_.KeyExists(key, error); }
    std::string KeyOf(const Object* object) const override { return database_.KeyOf(object); }

private:
    AssetDatabase& database_;
    const SceneData& data_;
};

std::shared_ptr<const SceneData> SceneLoader::Parse(const ContentRoot& root, std::string_view key) {
    auto data = std::make_shared<SceneData>();
    // Fills the base part alone. An unreadable scene is still returned, not null, because its
    // diagnostics have to reach the build that reports them.
    static_cast<ObjectTreeData&>(*data) = SceneFile::ParseScene(root, key);
    if (data->readable) ResolveAssets(root, *data);
    return data;
}

// Current() may give null as well; the build then runs without links and Report writes to the log
// itself.
SceneBuild::SceneBuild(World& world, std::shared_ptr<const SceneData> data, AssetDatabase* assets,
                       ContentDiagnostics* diagnostics)
    : world_(world),
      data_(std::move(data)),
      assets_(assets ? assets : AssetDatabase::Current()),
      caller_(diagnostics) {}

// Start has made no scene yet, and Done has either released the starts or never had a scene, so
// neither needs undoing.
SceneBuild::~SceneBuild() {
    if (phase_ == Phase::Build) world_.DiscardStagedScene(handle_);
    else if (phase_ == Phase::Wake) world_.ReleaseStarts(GetScene());
}

Scene* SceneBuild::GetScene() const {
    if (phase_ != Phase::Wake && phase_ != Phase::Done) return nullptr;
    // By number: the scene may have been unloaded since.
    for (size_t i = 0; i < world_.LoadedSceneCount(); ++i)
        if (world_.LoadedSceneAt(i)->GetHandle() == handle_) return world_.LoadedSceneAt(i);
    return nullptr;
}

void SceneBuild::Report() {
    if (assets_) {
        // The database gets the caller's list along with the messages, so nothing is added to
        // caller_ here; the loop below does that when there is no database.
        assets_->Report(std::move(found_), caller_);
        return;
    }
    for (const Diagnostic& d : found_.All()) {
        Log::Write(d.severity == DiagnosticSeverity::Error ? LogLevel::Error : LogLevel::Warning, d.ToString());
        if (caller_) caller_->Add(d);
    }
    found_.Clear();
}

bool SceneBuild::Step(BuildBudget& left) {
    if (phase_ == Phase::Start) {
        TypeRegistry::Instance().ReportProblemsOnce();
        for (const Diagnostic& d : data_->diagnostics.All()) found_.Add(d);
        if (!data_->readable) {
            Report();
            phase_ = Phase::Done;
            return true;
        }
        scene_ = world_.CreateStagedScene(data_->name, data_->key);
        handle_ = scene_->GetHandle();
        // The builder gets a plain pointer to links_, so links_ must stay in place until the
        // builder is gone.
        if (assets_) links_ = std::make_unique<Links>(*assets_, *data_);
        builder_ = std::make_unique<ObjectTreeBuilder>(world_, scene_, nullptr, *data_, links_.get(), found_, made_);
        if (assets_)
            builder_->SetFieldCost([this](const ComponentData& c) {
                auto it = data_->componentKeys.find(c.fields);
                if (it == data_->componentKeys.end()) return 1;
                // One step for the read itself plus the size of each asset not yet known: a new
                // file of 200 steps makes 201, and 1 once the database knows it. A file that was
                // not pre-read adds nothing.
                int steps = 1;
                for (const std::string& key : it->second)
                    if (!assets_->Knows(key))
                        if (auto w = data_->fileSteps.find(key); w != data_->fileSteps.end()) steps += w->second;
                return steps;
            });
        phase_ = Phase::Build;
    }
    if (phase_ == Phase::Build) {
        {
            // Both helpers last for this block alone, so they are gone before Report moves found_
            // away and before any component wakes.
            AssetDatabase::CollectInto collect(assets_, &found_);
            AssetDatabase::UseParsed parsed(assets_, &data_->files);
            // The builder may report more than it was given, as one costly field is not split: 41
            // steps against 10 left must end at 0, not -31.
            left.buildSteps = std::max(0, left.buildSteps - builder_->Step(left.buildSteps));
        }
        if (!builder_->Done()) return false;
        // Messages first, then the scene wakes: its Awake calls may log too.
        Report();
        // From here on the scene is looked up by number through GetScene, and scene_ is not used
        // again.
        world_.AddStagedScene(scene_);
        phase_ = Phase::Wake;
    }
    if (phase_ == Phase::Wake) {
        const auto& components = builder_->Components();
        // woken_ carries over between calls: 25 components at 10 wake steps a frame wake as 10, 10
        // and 5.
        for (; woken_ < components.size() && left.wakeSteps > 0; ++woken_, --left.wakeSteps)
            world_.Wake(components[woken_].component, components[woken_].anchor);
        if (woken_ < components.size()) return false;
        // Must follow the last Wake, or first-frame calls could run while other components of the
        // scene still sleep.
        world_.ReleaseStarts(GetScene());
        // The builder goes before the links it points to.
        builder_.reset();
        links_.reset();
        phase_ = Phase::Done;
    }
    return true;
}

Scene* SceneLoader::Build(World& world, const SceneData& data, AssetDatabase* assets, ContentDiagnostics* diagnostics) {
    // Borrowed, not owned: the build ends inside this call.
    SceneBuild build(world, std::shared_ptr<const SceneData>(std::shared_ptr<const SceneData>(), &data), assets,
                     diagnostics);
    // Both limits default to INT_MAX, so that one Step call goes from Start to Done.
    BuildBudget unlimited;
    build.Step(unlimited);
    return build.GetScene();
}

Scene* SceneLoader::Load(World& world, std::string_view keyOrName, ContentDiagnostics* diagnostics) {
    AssetDatabase* assets = AssetDatabase::Current();
    if (!assets) {
        Log::Error("Cannot load the scene '{0}': no episode content is open", std::string(keyOrName));
        if (diagnostics) diagnostics->Error(std::string(keyOrName), "", "no episode content is open");
        return nullptr;
    }
    std::string error;
    auto key = assets->FindSceneKey(keyOrName, &error);
    if (!key) {
        ContentDiagnostics d;
        // Puts at most the first 200 characters of the requested text into the message.
        d.Error(std::string(keyOrName.substr(0, 200)), "", error);
        assets->Report(std::move(d), diagnostics);
        return nullptr;
    }
    // This pointer keeps the parsed data alive during Build, which merely borrows it. An
    // unreadable file is not caught here: Build reports it and returns null.
    auto data = Parse(assets->Root(), *key);
    return Build(world, *data, assets, diagnostics);
}

}  // namespace Engine
