// SceneLoader: scene files into the world (the format is in SceneFile.h). Promises:
//  - Parse does all the work that needs no world: it reads and checks the file, resolves the key
//    of every asset reference written as a key ({"asset": "assets/…"}) and reads and parses the
//    asset, template and timeline files they name (and those these name in turn). It touches no
//    world, database or log, so it runs on the loading workers;
//  - a scene is built whole before it wakes: every object and component is made, every field read,
//    every reference resolved (forward ones too), and only then do the creation and enable calls
//    run, in creation order; no first-frame call of the scene comes before the last of them;
//  - a SceneBuild does that over as many frames as its budget asks (steps per frame, never time):
//    while it builds, the scene is staged — not loaded, seen by no search, its components silent;
//    then it joins the loaded scenes and its components wake, a budget's worth per frame, their
//    first-frame calls held until the last one is awake. Build does all of it at once;
//  - a bad component, field or reference is reported (file and JSON pointer) and left out or left
//    at its default; the rest of the scene loads. A file that cannot be read or is not JSON of the
//    scene's shape gives no scene. Parse's findings are reported by the build, before its own
//    messages and before anything wakes, as a build done at once reports them.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ObjectTreeBuilder.h"
#include "platform/assets/SceneFile.h"

namespace Engine {

class Scene;
class World;

// A parsed scene with what the loading worker resolved for it.
struct SceneData : ObjectTreeData {
    struct ResolvedKey {
        std::string key;    // the key the text names, or empty with error set
        std::string error;  // what ContentRoot::ResolveKey said
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // Asset reference texts with "/" (keys) found in the scene, as written.
    std::unordered_map<std::string, ResolvedKey, TextHash, std::equal_to<>> keys;
    // The files those keys name, and the ones these refer to by key, read and parsed.
    AssetDatabase::ParsedFiles files;
    // The keys each component's fields refer to (by the component's JSON), and what making the
    // asset of a parsed file costs the build, in steps (from its size): a component whose read
    // makes a large asset (a timeline of many clips) takes a frame's budget of its own.
    std::unordered_map<const Json*, std::vector<std::string>> componentKeys;
    std::unordered_map<std::string, int> fileSteps;
};

// Work a frame may give to building and waking scenes (see SceneBuild::Step).
struct BuildBudget {
    int buildSteps = INT_MAX;  // objects made, component fields read, object references resolved
    int wakeSteps = INT_MAX;   // components given their creation and enable calls
};

// One scene built and woken over frames.
class SceneBuild {
public:
    // assets resolves asset references and reports (null: the current database); diagnostics, when
    // given, also receives every message (it must outlive the build).
    SceneBuild(World& world, std::shared_ptr<const SceneData> data, AssetDatabase* assets = nullptr,
               ContentDiagnostics* diagnostics = nullptr);
    // A scene still staged goes with its objects; one being woken stays loaded, its held
    // first-frame calls released.
    ~SceneBuild();
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

    // Goes on within what is left of the frame's budget (what it takes is taken from it); true once
    // the scene is loaded and woken, or the data gave no scene.
    bool Step(BuildBudget& left);
    bool Done() const { return phase_ == Phase::Done; }
    // The scene once it is loaded (null before, and when the data gave no scene).
    Scene* GetScene() const;
    // Once done: the parsed scene, which the build no longer needs.
    std::shared_ptr<const SceneData> TakeData() { return Done() ? std::move(data_) : nullptr; }

private:
    class Links;
    enum class Phase { Start, Build, Wake, Done };
    void Report();

    World& world_;
    std::shared_ptr<const SceneData> data_;
    AssetDatabase* assets_;
    ContentDiagnostics* caller_;
    ContentDiagnostics found_;
    std::unique_ptr<Links> links_;
    std::unique_ptr<ObjectTreeBuilder> builder_;
    std::vector<GameObject*> made_;
    Scene* scene_ = nullptr;
    int handle_ = 0;
    size_t woken_ = 0;
    Phase phase_ = Phase::Start;
};

class SceneLoader {
public:
    // Reads, checks and resolves a scene file by key ("scenes/Boot").
    static std::shared_ptr<const SceneData> Parse(const ContentRoot& root, std::string_view key);

    // Makes the parsed scene a new loaded scene of the world at once. assets resolves asset
    // references and reports (null: the current database). Diagnostics are logged by the database
    // and added to diagnostics when given. Null when the scene could not be read.
    static Scene* Build(World& world, const SceneData& data, AssetDatabase* assets = nullptr,
                        ContentDiagnostics* diagnostics = nullptr);

    // Parse and Build at once, with the current asset database, by key or scene name.
    static Scene* Load(World& world, std::string_view keyOrName, ContentDiagnostics* diagnostics = nullptr);
};

}  // namespace Engine
