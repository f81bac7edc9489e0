// SceneLoader: scene files into the world (the format is in SceneFile.h). Promises:
//  - a scene is built whole under World::BeginDeferredAwake: every object and component is made,
//    every field read, every reference resolved (forward ones too), and only then do the
//    creation and enable calls run, in creation order; first-frame calls follow on the next frame,
//    so every Awake / OnEnable of the scene comes before any Start;
//  - a bad component, field or reference is reported (file and JSON pointer) and left out or left
//    at its default; the rest of the scene loads. A file that cannot be read or is not JSON of the
//    scene's shape gives no scene;
//  - Parse touches no world and writes no log (it may run on a worker thread); Build runs on the
//    main thread and reports what Parse found together with its own messages.
#pragma once

#include <memory>
#include <string_view>

#include "platform/assets/SceneFile.h"

namespace Engine {

class AssetDatabase;
class Scene;
class World;

using SceneData = ObjectTreeData;

class SceneLoader {
public:
    // Reads and checks a scene file by key ("scenes/Boot").
    static std::shared_ptr<const SceneData> Parse(const ContentRoot& root, std::string_view key);

    // Makes the parsed scene a new loaded scene of the world. assets resolves asset references and
    // reports (null: the current database). Diagnostics are logged by the database and added to
    // diagnostics when given. Null when the scene could not be read.
    static Scene* Build(World& world, const SceneData& data, AssetDatabase* assets = nullptr,
                        ContentDiagnostics* diagnostics = nullptr);

    // Parse and Build at once, with the current asset database, by key or scene name.
    static Scene* Load(World& world, std::string_view keyOrName, ContentDiagnostics* diagnostics = nullptr);
};

}  // namespace Engine
