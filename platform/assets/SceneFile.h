// The content file formats of scenes and templates, and their parsed form.
//
// A scene file (scenes/NAME.scene.json; the scene's name is NAME, its key "scenes/NAME"):
//   {"objects": [OBJECT, …]}                         root objects in order
// A template file (templates/NAME.template.json, or under resources/): one OBJECT, the root of the
// tree that copies are made of (its name defaults to NAME).
// An OBJECT (every member optional):
//   {"name": "Door",                                 default "GameObject"
//    "active": true,                                 default true
//    "layer": 0,                                     0..31, default 0
//    "tag": "Untagged",                              default "Untagged"
//    "transform": {"position": [x, y, z],            local to the parent; default [0, 0, 0]
//                  "rotation": [x, y, z, w] or {"euler": [x, y, z]},   default identity
//                  "scale": [x, y, z]},              default [1, 1, 1]
//    "components": [{"type": "Rotator", "enabled": true, "speed": 3, …}, …],   in order
//    "children": [OBJECT, …]}                        in order
// A component lists its registered type name, optionally "enabled" (default true), and its fields by
// their names (see platform/reflect/JsonReader.h for the value forms). References to objects are
// paths of names from a root object of the same file: {"ref": "Door/Handle"}, with "component" to
// name one component; in a template the root's own name starts every path. Names that repeat among
// siblings cannot be told apart by a path (the first one is used, with a warning).
//
// Parsing touches no world and writes no log, so it may run on any thread; building (SceneLoader,
// Template) runs on the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/assets/ContentRoot.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/reflect/JsonReader.h"
#include "platform/reflect/TypeRegistry.h"

namespace Engine {

class GameObject;
class Scene;
class Transform;
class World;

struct ComponentData {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    const Json* fields = nullptr;  // the component's JSON object (inside the tree's document)
    std::string pointer;           // "/objects/0/components/1"
};

struct ObjectData {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale{1, 1, 1};
    int parent = -1;      // index of the parent in ObjectTreeData::objects, -1 for a root
    std::string path;     // "Root/Child"
    std::string pointer;  // "/objects/0/children/2"
    std::vector<ComponentData> components;
};

// A parsed scene or template: objects in pre-order (each parent before its children, children in
// order), ready to be built.
struct ObjectTreeData {
    std::string file;  // content path, for messages
    std::string key;
    std::string name;
    std::shared_ptr<const Json> document;
    std::vector<ObjectData> objects;
    std::unordered_map<std::string, int> byPath;  // the first object of each path
    std::unordered_set<std::string> repeatedPaths;
    ContentDiagnostics diagnostics;  // what parsing found (not yet logged)
    bool readable = false;           // the file was read, is JSON and has the file's shape
};

namespace SceneFile {

// Objects nested deeper than this are refused.
constexpr int MAX_OBJECT_DEPTH = 64;

// Scene files by key ("scenes/Boot", or the content path with its extension).
ObjectTreeData ParseScene(const ContentRoot& root, std::string_view key);
ObjectTreeData ParseSceneText(std::string_view text, std::string file, std::string key);
// Template files by key ("templates/EnergyBall").
ObjectTreeData ParseTemplate(const ContentRoot& root, std::string_view key);
ObjectTreeData ParseTemplateText(std::string_view text, std::string file, std::string key);

// Main thread: makes the objects of data (roots in scene, or under parent when given), their
// components and fields, and resolves the references between them. The caller brackets it with
// World::BeginDeferredAwake / EndDeferredAwake when components should not wake before it is done.
// made receives the objects in the order of data.objects.
void BuildObjects(World& world, Scene* scene, Transform* parent, const ObjectTreeData& data, IContentLinks* links,
                  ContentDiagnostics& diagnostics, std::vector<GameObject*>& made);

// Writing, in the same format (what reads back to the same objects and fields). Members that hold
// their default value are left out of objects (not of components); components of types that are
// not registered are left out.
Json WriteScene(const Scene& scene, const IContentLinks* links = nullptr);
Json WriteObject(const GameObject& object, const IContentLinks* links = nullptr);

}  // namespace SceneFile

}  // namespace Engine
