/*
 * Checks an episode's content by running a table of per-file checks, each tied to a folder and a
 * suffix. The table is the built-in list merged with the registered hooks; for each entry the
 * matching files are listed and handed one by one to its check. The checks share one world, one
 * asset database and one set of diagnostics, all created for the run, so what one file loads may
 * still be there for the next. Hooks and scene rules have to be registered before the run starts
 * to take part in it.
 */
#include "platform/assets/ContentCheck.h"

#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/headset/ViewerScript.h"
#include "platform/reflect/JsonReader.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundPackage.h"

namespace Engine {

namespace {

// A function-local static is built on first use, so static initialisers in other source files can
// register whatever order they run in. The scene rules are kept the same way.
std::vector<ContentCheckHook>& Hooks() {
    static std::vector<ContentCheckHook> hooks;
    return hooks;
}

std::vector<SceneRule>& SceneRules() {
    static std::vector<SceneRule> rules;
    return rules;
}

// A record type is read straight into an object from create() and destroyed again, so the database
// keeps nothing of it. Any other file is loaded by its key.
void CheckAsset(AssetDatabase& db, const std::string& file, ContentDiagnostics& d) {
    // A plain record file (a settings record, say) is read into a scratch record of its type.
    if (auto text = db.Root().ReadText(file)) {
        // These parse messages are dropped: text that does not parse falls through to the load
        // below, which is given the caller's diagnostics.
        ContentDiagnostics syntax;
        auto json = ParseJson(*text, file, syntax);
        const Json* type = json && json->is_object() && json->contains("type") ? &(*json)["type"] : nullptr;
        const TypeInfo* info =
            type && type->is_string() ? TypeRegistry::Instance().Find(type->get<std::string>()) : nullptr;
        if (info && info->kind == TypeKind::Record && info->create) {
            ReadContext context;
            context.file = file;
            context.diagnostics = &d;
            context.links = &db;
            void* record = info->create();
            JsonReader reader(context);
            info->read(record, reader, *json, RESERVE_TYPE);
            info->destroy(record);
            return;
        }
    }
    db.Load(ContentRoot::KeyOf(file), &d);
}

void CheckTemplate(AssetDatabase& db, const std::string& file, ContentDiagnostics& d) {
    Template* t = db.LoadTemplate(ContentRoot::KeyOf(file), &d);
    if (!t) return;
    // Prototype() takes no diagnostics, so this scope has to stay alive across the call.
    AssetDatabase::CollectInto scope(&db, &d);
    t->Prototype();
}

void CheckScene(AssetDatabase& db, const std::string& file, ContentDiagnostics& d) {
    World& world = World::Current();
    auto data = SceneLoader::Parse(db.Root(), file);
    // Rules run only on a scene that was built. It is unloaded before the next file, so no rule
    // sees two files' scenes at once.
    if (Scene* scene = SceneLoader::Build(world, *data, &db, &d)) {
        for (const SceneRule& rule : SceneRules()) rule(*scene, d);
        world.UnloadSceneNow(scene);
    }
}

// Files that are read whole by one reader, outside the asset database.
template <void (*Read)(std::string_view text, const std::string& file, ContentDiagnostics& d)>
void CheckText(AssetDatabase& db, const std::string& file, ContentDiagnostics& d) {
    // The reader is a template argument, so each instantiation has the plain signature a hook
    // needs. A file that cannot be read becomes one error and its reader is not called.
    std::string error;
    if (auto text = db.Root().ReadText(file, &error)) Read(*text, file, d);
    else d.Error(file, "", error);
}

void ReadViewer(std::string_view text, const std::string& file, ContentDiagnostics& d) {
    ViewerScript::Parse(text, file, d);
}

void ReadSoundPackage(std::string_view text, const std::string& file, ContentDiagnostics& d) {
    Sound::ParseSoundPackage(text, file, d);
}

// A loose bank is named by its file: "Sc160.bnk" holds the bank "Sc160".
void ReadSoundBank(std::string_view text, const std::string& file, ContentDiagnostics& d) {
    Sound::ParseSoundBank(text, file, std::filesystem::path(file).stem().string(), d);
}

std::vector<ContentCheckHook> AllChecks() {
    std::vector<ContentCheckHook> checks = {
        {"assets", ".asset.json", &CheckAsset},
        {"resources", ".asset.json", &CheckAsset},
        {"resources", ".template.json", &CheckTemplate},
        {"templates", ".template.json", &CheckTemplate},
        {"timelines", ".timeline.json", &CheckAsset},
        {"scenes", ".scene.json", &CheckScene},
        {"viewers", ".viewer.json", &CheckText<ReadViewer>},
        {"sound", ".pck", &CheckText<ReadSoundPackage>},
        {"sound", ".bnk", &CheckText<ReadSoundBank>},
    };
    // A hook with the folder and suffix of an earlier entry takes over its slot, and so its turn;
    // others run after the built-in ones, in registration order.
    for (const ContentCheckHook& h : Hooks()) {
        bool replaced = false;
        for (ContentCheckHook& c : checks)
            if (c.folder == h.folder && c.suffix == h.suffix) {
                c = h;
                replaced = true;
            }
        if (!replaced) checks.push_back(h);
    }
    return checks;
}

}  // namespace

// A later registration for the same folder and suffix overwrites the earlier one but keeps its
// place in the order.
void RegisterContentCheck(ContentCheckHook hook) {
    for (ContentCheckHook& h : Hooks())
        if (h.folder == hook.folder && h.suffix == hook.suffix) {
            h = std::move(hook);
            return;
        }
    Hooks().push_back(std::move(hook));
}

void RegisterSceneRule(SceneRule rule) { SceneRules().push_back(std::move(rule)); }

ContentCheckResult CheckEpisode(const std::filesystem::path& episodeRoot) {
    ContentCheckResult result;
    ContentDiagnostics& d = result.diagnostics;
    // Type problems are reported before the folder is looked at, so they appear even when the
    // episode is missing.
    for (const std::string& p : TypeRegistry::Instance().Problems()) d.Error("(registered types)", "", p);
    ContentRoot root(episodeRoot);
    if (!root.IsValid()) {
        d.Error(episodeRoot.string(), "", "the episode folder does not exist");
        return result;
    }
    // Declared before the database, so it is destroyed after it.
    World world;
    AssetDatabase db(root);
    db.SetLogDiagnostics(false);
    // Nothing wakes: components are made and filled, never run.
    world.BeginDeferredAwake();
    for (const ContentCheckHook& check : AllChecks())
        for (const std::string& file : root.List(check.folder, check.suffix)) {
            check.check(db, file, d);
            // Counts checks run, not distinct files: with an added hook for "assets" and ".json",
            // a.asset.json there matches two entries and counts twice.
            ++result.filesChecked;
        }
    // Scenes were unloaded as they were checked; prototypes stay inactive until the world goes.
    world.EndDeferredAwake();
    db.Clear();
    return result;
}

}  // namespace Engine
