#include "platform/assets/SceneLoader.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace Engine {

std::shared_ptr<const SceneData> SceneLoader::Parse(const ContentRoot& root, std::string_view key) {
    return std::make_shared<const SceneData>(SceneFile::ParseScene(root, key));
}

Scene* SceneLoader::Build(World& world, const SceneData& data, AssetDatabase* assets, ContentDiagnostics* diagnostics) {
    if (!assets) assets = AssetDatabase::Current();
    TypeRegistry::Instance().ReportProblemsOnce();
    ContentDiagnostics found;
    for (const Diagnostic& d : data.diagnostics.All()) found.Add(d);
    auto report = [&] {
        if (assets) {
            assets->Report(std::move(found), diagnostics);
            return;
        }
        for (const Diagnostic& d : found.All()) {
            Log::Write(d.severity == DiagnosticSeverity::Error ? LogLevel::Error : LogLevel::Warning, d.ToString());
            if (diagnostics) diagnostics->Add(d);
        }
        found.Clear();
    };
    if (!data.readable) {
        report();
        return nullptr;
    }
    Scene* scene = world.CreateScene(data.name, data.key);
    world.BeginDeferredAwake();
    std::vector<GameObject*> made;
    {
        AssetDatabase::CollectInto scope(assets, &found);
        SceneFile::BuildObjects(world, scene, nullptr, data, assets, found, made);
    }
    // Messages first, then the scene wakes: its Awake calls may log too.
    report();
    world.EndDeferredAwake();
    return scene;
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
        d.Error(std::string(keyOrName.substr(0, 200)), "", error);
        assets->Report(std::move(d), diagnostics);
        return nullptr;
    }
    auto data = Parse(assets->Root(), *key);
    return Build(world, *data, assets, diagnostics);
}

}  // namespace Engine
