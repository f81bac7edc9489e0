// libFuzzer target for the content loader: whatever the bytes, reading them as a scene, a template,
// a configuration asset or a record file must neither crash nor throw, and what loads must survive
// being written back, copied, run for a frame and unloaded. Build and run: see CMakeLists.txt here.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneFile.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Fuzz {

using namespace Engine;

// Runs one input through the content readers in turn: as scene text, as template text, then from
// disk as an asset and as a record. The Fuzz types give the reflection layer many kinds of field,
// base class and callable method to deal with, and their registrations let content name them.
// LLVMFuzzerTestOneInput keeps one Setup, with its files and database, for the whole process but
// makes a new World for each input. Exercise takes a built scene through writing, copying, events,
// stepping and unloading.
enum class FuzzMode { Off = 0, On = 1, Both = 1, Auto = 5 };

// Stands outside the component hierarchy, so a Ref to it has to resolve to whichever component
// implements it.
class IFuzzPlayable {
public:
    virtual ~IFuzzPlayable() = default;
    virtual void Play() = 0;
};

// Held through base pointers in `part`, `shared` and `parts`, so the virtual destructor is needed
// for a FuzzWheel to be destroyed whole.
struct FuzzPart {
    virtual ~FuzzPart() = default;
    int weight = 0;
    Ref<GameObject> owner;
    template <class V>
    void Visit(V& v) {
        v("weight", weight);
        v("owner", owner);
    }
};
struct FuzzWheel : FuzzPart {
    float radius = 1;
    std::vector<Vector3> spokes;
    template <class V>
    void Visit(V& v) {
        // Visit is a template and cannot be virtual; without this call a wheel would lose its
        // weight and owner.
        FuzzPart::Visit(v);
        v("radius", radius);
        v("spokes", spokes);
    }
};
struct FuzzPlain {
    std::string name;
    // On and Both are equal, so entries under those two names meet on one key.
    std::map<FuzzMode, float> levels;
    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("levels", levels);
    }
};

class FuzzConfig : public Asset {
public:
    int level = 0;
    Ref<FuzzConfig> next;
    Ref<Template> prefab;
    std::vector<std::unique_ptr<FuzzPart>> parts;
    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("next", next);
        v("prefab", prefab);
        v("parts", parts);
    }
};

class FuzzEverything : public Component, public IFuzzPlayable {
public:
    bool flag = false;
    int8_t small = 0;
    uint32_t count = 0;
    int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string text;
    FuzzMode mode = FuzzMode::Off;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion rotation;
    Color tint;
    Color32 bytes;
    AnimationCurve curve;
    Gradient gradient;
    AddressableKey key;
    // vector<bool> hands out proxy objects instead of bool references, so generic container code
    // has to cope with that.
    std::vector<bool> bits;
    std::array<int, 3> triple{};
    std::map<std::string, FuzzPlain> plains;
    std::map<int, std::string> byNumber;
    std::unordered_map<std::string, Ref<Transform>> anchors;
    std::unique_ptr<FuzzPart> part;
    std::shared_ptr<FuzzPart> shared;
    std::vector<std::unique_ptr<FuzzPart>> parts;
    Ref<GameObject> target;
    Ref<FuzzEverything> buddy;
    Ref<Object> anything;
    std::vector<Ref<IFuzzPlayable>> playables;
    Ref<FuzzConfig> config;
    Ref<FuzzEverything> prefab;
    AuthoredEvent onDone;
    // Not visited, so it is neither read from content nor written back.
    int calls = 0;

    template <class V>
    void Visit(V& v) {
        v("flag", flag);
        v("small", small);
        v("count", count);
        v("big", big);
        v("speed", speed);
        v("precise", precise);
        v("text", text);
        v("mode", mode);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("rotation", rotation);
        v("tint", tint);
        v("bytes", bytes);
        v("curve", curve);
        v("gradient", gradient);
        v("key", key);
        v("bits", bits);
        v("triple", triple);
        v("plains", plains);
        v("byNumber", byNumber);
        v("anchors", anchors);
        v("part", part);
        v("shared", shared);
        v("parts", parts);
        v("target", target);
        v("buddy", buddy);
        v("anything", anything);
        v("playables", playables);
        v("config", config);
        v("prefab", prefab);
        v("onDone", onDone);
    }
    void Play() override { ++calls; }
    void Add(int n) { calls += n; }
    void Scale(float f) { speed *= f; }
    void Say(const std::string& s) { text = s; }
    void Switch(FuzzMode m) { mode = m; }
    void Follow(Transform* t) { target = t ? t->GetGameObject() : nullptr; }
    // Null and a reference to itself leave the count alone. The comparison uses interface pointers
    // because the IFuzzPlayable base sits at a different address from the Component base.
    void Chain(Ref<IFuzzPlayable> p) {
        if (p && p.Get() != static_cast<IFuzzPlayable*>(this)) ++calls;
    }
    void Update() override { ++calls; }
    // The count rises before the event runs, so a nested call already sees it: 0, 1 and 2 invoke,
    // 3 does not. Play, Add and Update move the same counter.
    void Start() override {
        // Events may call back into this object; keep it from recursing without end.
        if (calls++ < 3) onDone.Invoke();
    }
};

class FuzzSmall : public Component, public IFuzzPlayable {
public:
    int hits = 0;
    template <class V>
    void Visit(V& v) {
        v("hits", hits);
    }
    void Play() override { ++hits; }
};

// Two names share the value 1 and nothing lies between 1 and 5, so enum handling can rely neither
// on unique values nor on a dense range.
VELMORA_ENUM(FuzzMode, (Off, On, Both, Auto));
VELMORA_RECORD(FuzzPart);
VELMORA_RECORD(FuzzWheel);
VELMORA_RECORD(FuzzPlain);
VELMORA_ASSET(FuzzConfig);
VELMORA_COMPONENT(FuzzEverything);
VELMORA_COMPONENT(FuzzSmall);
VELMORA_METHOD(FuzzEverything, Play);
VELMORA_METHOD(FuzzEverything, Add);
VELMORA_METHOD(FuzzEverything, Scale);
VELMORA_METHOD(FuzzEverything, Say);
VELMORA_METHOD(FuzzEverything, Switch);
VELMORA_METHOD(FuzzEverything, Follow);
VELMORA_METHOD(FuzzEverything, Chain);
VELMORA_METHOD(FuzzSmall, Play);

class NullSink final : public ILogSink {
public:
    void Write(const LogRecord&) override {}
};

// A small episode the input can refer to: assets, a template, a scene key.
struct Setup {
    std::filesystem::path root;
    NullSink sink;
    std::unique_ptr<AssetDatabase> db;

    Setup() {
        // mkdtemp replaces the X characters in place, so it needs a writable string; the unique
        // name keeps parallel runs apart.
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        root = mkdtemp(pattern.data());
        // A and B point at each other, one by bare name and one by path, so input that names
        // either reaches a reference cycle.
        Write("assets/A.asset.json",
              R"({"type": "FuzzConfig", "level": 1, "next": {"asset": "B"}, "prefab": {"asset": "Thing"}})");
        Write("assets/B.asset.json", R"({"type": "FuzzConfig", "level": 2, "next": {"asset": "assets/A"},
            "parts": [{"type": "FuzzWheel", "radius": 2}]})");
        // Kid's FuzzSmall gives the interface reference an implementation and onDone a registered
        // method to call.
        Write("templates/Thing.template.json",
              R"({"components": [{"type": "FuzzEverything", "target": {"ref": "Thing/Kid"},
            "playables": [{"ref": "Thing/Kid"}], "onDone": [{"target": {"ref": "Thing/Kid"}, "component": "FuzzSmall",
            "method": "Play"}]}], "children": [{"name": "Kid", "components": [{"type": "FuzzSmall"}]}]})");
        Write("scenes/Other.scene.json", R"({"objects": []})");
        Log::AddSink(&sink);
        db = std::make_unique<AssetDatabase>(root);
        db->SetLogDiagnostics(false);
    }
    // The database goes while its files and the sink still exist, and the sink is unregistered
    // before it is destroyed. The error code keeps a failed removal from throwing out of a
    // destructor.
    ~Setup() {
        db.reset();
        Log::RemoveSink(&sink);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Opening truncates the old file, so a shorter input leaves no tail of the previous one;
    // binary mode keeps the bytes as they are.
    void Write(const std::string& rel, std::string_view text) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
};

void Exercise(World& world, Scene* scene, AssetDatabase& db) {
    if (!scene) return;
    (void)SceneFile::WriteScene(*scene, &db).dump();
    std::vector<GameObject*> roots = scene->GetRootGameObjects();
    // Walks a list taken beforehand, as copying may add roots; of ten roots only the first four
    // are copied, which bounds the work.
    for (size_t i = 0; i < roots.size() && i < 4; ++i) Instantiate(roots[i]);
    // Invoked directly, so these calls do not pass through the limit in Start.
    for (FuzzEverything* e : world.FindObjectsOfType<FuzzEverything>(true)) e->onDone.Invoke();
    world.Step();
    world.Step();
    (void)SceneFile::WriteScene(*scene, &db).dump();
    world.UnloadSceneNow(scene);
}

}  // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine;
    static Fuzz::Setup setup;
    // The view carries its length, so zero bytes inside the input are kept and no terminator is
    // needed.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AssetDatabase& db = *setup.db;
    {
        World world;
        ContentDiagnostics diagnostics;
        // As a scene.
        SceneData scene;  // its keys left to the database, as when no worker has resolved them
        static_cast<ObjectTreeData&>(scene) = SceneFile::ParseSceneText(text, "scenes/Fuzz.scene.json", "scenes/Fuzz");
        Fuzz::Exercise(world, SceneLoader::Build(world, scene, &db, &diagnostics), db);
        // As a template: its prototype, and copies of it.
        auto tree = std::make_shared<ObjectTreeData>(
            SceneFile::ParseTemplateText(text, "templates/Fuzz.template.json", "templates/Fuzz"));
        // Text that did not parse into a tree skips the template part, but is still tried as an
        // asset and a record below.
        if (tree->readable) {
            Template t(tree, &db);
            if (GameObject* proto = t.Prototype(world)) {
                (void)SceneFile::WriteObject(*proto, &db).dump();
                // The input's own scene is unloaded by now or was never built, so a scene is made
                // before the copies.
                world.CreateScene("Copies");
                Instantiate(&t);
                Instantiate(&t, Vector3(1, 2, 3), Quaternion::Identity());
                world.Step();
            }
        }
        // As an asset file and as a record file.
        setup.Write("assets/Fuzz.asset.json", text);
        // The same file is read as two types, here and below; when either load gives nothing, its
        // write is skipped.
        if (auto* config = db.Load<Fuzz::FuzzConfig>("assets/Fuzz", &diagnostics)) {
            JsonWriter writer(&db);
            (void)writer.Write(config->parts).dump();
        }
        if (auto plain = db.LoadRecord<Fuzz::FuzzPlain>("assets/Fuzz", &diagnostics))
            (void)JsonWriter().Write(*plain).dump();
        // Formats each message, since its text may be built from input bytes.
        for (const Diagnostic& d : diagnostics.All()) (void)d.ToString();
        // The next input reuses the path assets/Fuzz, so nothing loaded from this one may be left
        // to answer for it.
        db.Clear();
    }
    // Unreadable content is a normal outcome and also returns 0; only a crash or an escaping
    // exception counts as a finding.
    return 0;
}
