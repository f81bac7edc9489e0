/*
 * Converts between scene or template JSON and object trees. Parsing runs from text to a JSON
 * document and then through TreeParser, which flattens the nested objects into one pre-order list
 * with parent indices and paths; BuildObjects hands that list to ObjectTreeBuilder, and
 * WriteObject goes the other way, from live objects to JSON. Problems found while parsing are
 * collected in the data's diagnostics, and a bad entry is skipped or given a default so that the
 * rest is still read. The component entries point into the JSON document, which the data keeps
 * alive for the build.
 */
#include "platform/assets/SceneFile.h"

#include <climits>

#include <fmt/format.h>

#include "platform/assets/ObjectTreeBuilder.h"
#include "platform/reflect/IContentChecked.h"
#include "platform/reflect/JsonChecker.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

// The members an object has besides its components and children.
struct TransformValues {
    // What a transform has when its members are left out. IsZero, IsIdentity and IsOne test for
    // the same values when writing, so a change here must be made there too.
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale{1, 1, 1};
    template <class V>
    void Visit(V& v) {
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

// Reading overwrites only what the JSON gives, so these defaults stand for missing members.
// WriteObject leaves out an active flag of true, layer 0 and the tag "Untagged" on the strength of
// them.
struct ObjectValues {
    std::string name = "GameObject";
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    TransformValues transform;
    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("active", active);
        v("layer", layer);
        v("tag", tag);
        v("transform", transform);
    }
};

}  // namespace

// Registered under names no class can have, so messages read "unknown field of scene object".
VELMORA_RECORD_NAMED(ObjectValues, "scene object");
VELMORA_RECORD_NAMED(TransformValues, "transform values");

namespace {

// Appends objects to data_.objects depth first. An object's index is fixed before its children are
// read, so a parent's index is always lower than its children's, which the builder relies on.
class TreeParser {
public:
    TreeParser(ObjectTreeData& data, JsonChecker& check) : data_(data), check_(check) {
        // Only the file and diagnostics are set: component fields are not read here but by the
        // builder, with its own context that has links and a reference list.
        context_.file = data.file;
        context_.diagnostics = &data.diagnostics;
    }

    // Reads one object, then its components, then its children by recursion. Depth is 1 for a
    // root. JSON that is not an object is reported and adds nothing to the list, so its children
    // are not visited either.
    void Object(const Json& json, int parent, const std::string& parentPath, const std::string& pointer, int depth,
                const std::string& defaultName) {
        if (!json.is_object()) {
            check_.Error(pointer, "expected an object, got " + DescribeJson(json));
            return;
        }
        ObjectValues values;
        // Set before the read, so it survives when the JSON has no name: a template's root passes
        // the template's own name, other objects pass "GameObject".
        values.name = defaultName;
        JsonReader reader(context_, pointer);
        reader.ReadObject(json, values, RESERVE_TREE);
        // A bad layer does not cost the object: 32 is reported and the object is kept on layer 0.
        if (values.layer < 0 || values.layer > 31) {
            check_.Error(pointer + "/layer",
                         fmt::format("expected a layer from 0 to 31, got the number {0}", values.layer));
            values.layer = 0;
        }
        const int index = static_cast<int>(data_.objects.size());
        data_.objects.emplace_back();
        // This reference holds only until the next object is appended, since growing the vector
        // can move its elements. Later steps go through index instead.
        ObjectData& o = data_.objects.back();
        o.name = std::move(values.name);
        o.tag = std::move(values.tag);
        o.layer = values.layer;
        o.active = values.active;
        o.position = values.transform.position;
        o.rotation = values.transform.rotation;
        o.scale = values.transform.scale;
        o.parent = parent;
        // A root "Room" has the path "Room", and its child "Door" has "Room/Door".
        o.path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
        o.pointer = pointer;
        // emplace keeps an existing entry, so the first object in pre-order owns the path. With
        // "Room/Door" at indices 1 and 4, byPath stays at 1 and the path is also noted as
        // repeated, which the builder warns about when a reference uses it.
        if (!data_.byPath.emplace(o.path, index).second) data_.repeatedPaths.insert(o.path);

        if (auto it = json.find("components"); it != json.end()) Components(*it, index, pointer + "/components");
        auto children = json.find("children");
        if (children == json.end()) return;
        const std::string childrenPointer = pointer + "/children";
        if (!children->is_array()) {
            check_.Error(childrenPointer, "expected a list of objects, got " + DescribeJson(*children));
            return;
        }
        // Tested before any child is read, which also bounds the recursion. An object at the
        // deepest level is kept with its components; only its children are left out.
        if (depth + 1 > SceneFile::MAX_OBJECT_DEPTH) {
            check_.Error(childrenPointer,
                         fmt::format("objects nested deeper than {0} levels are refused", SceneFile::MAX_OBJECT_DEPTH));
            return;
        }
        // A copy, because the recursive calls append to data_.objects and could leave a reference
        // to the stored path dangling.
        const std::string path = data_.objects[static_cast<size_t>(index)].path;
        for (size_t i = 0; i < children->size(); ++i)
            Object((*children)[i], index, path, childrenPointer + "/" + std::to_string(i), depth + 1, "GameObject");
    }

private:
    void Components(const Json& list, int index, const std::string& pointer) {
        if (!list.is_array()) {
            check_.Error(pointer, "expected a list of components, got " + DescribeJson(list));
            return;
        }
        // Each entry stands alone: a bad one is reported and skipped, and the ones after it are
        // still read.
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            const std::string at = pointer + "/" + std::to_string(i);
            if (!c.is_object()) {
                check_.Error(at, "expected a component object, got " + DescribeJson(c));
                continue;
            }
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                check_.Error(at + "/type", "expected the component's type name, got " +
                                               (type == c.end() ? std::string("nothing") : DescribeJson(*type)));
                continue;
            }
            const std::string& name = type->get_ref<const std::string&>();
            const TypeInfo* info = TypeRegistry::Instance().Find(name);
            // The builder calls the type's create without testing it, so whatever cannot be made
            // has to be stopped here. The null test comes first because the others read info.
            std::string problem;
            if (!info) problem = fmt::format("unknown component type '{0}'", name);
            else if (info->kind != TypeKind::Component) problem = fmt::format("'{0}' is not a component type", name);
            else if (info->type == std::type_index(typeid(Transform)))
                problem = "the transform is given by the object's \"transform\" member";
            else if (!info->create)
                problem = fmt::format("the component type '{0}' cannot be made (it is abstract)", name);
            if (!problem.empty()) {
                check_.Error(at + "/type", problem + "; the component is left out");
                continue;
            }
            ComponentData d;
            d.type = info;
            // Points into the JSON document rather than copying. The data's shared document must
            // therefore live, unchanged, until the builder has read the fields.
            d.fields = &c;
            d.pointer = at;
            if (auto enabled = c.find("enabled"); enabled != c.end()) {
                // A value of the wrong kind is reported, but the component is kept with its
                // default enabled state.
                if (enabled->is_boolean()) d.enabled = enabled->get<bool>();
                else check_.Error(at + "/enabled", "expected true or false, got " + DescribeJson(*enabled));
            }
            data_.objects[static_cast<size_t>(index)].components.push_back(std::move(d));
        }
    }

    ObjectTreeData& data_;
    JsonChecker& check_;
    ReadContext context_;
};

// The name is taken from the key, or from the file when there is no key.
ObjectTreeData Named(std::string file, std::string key) {
    ObjectTreeData data;
    data.file = std::move(file);
    data.key = std::move(key);
    data.name = ContentRoot::NameOf(data.key.empty() ? data.file : data.key);
    return data;
}

// On a failed parse the document stays null, which the callers test before going on.
void Parse(ObjectTreeData& data, std::string_view text, JsonChecker& check) {
    if (auto json = check.Parse(text)) data.document = std::make_shared<const Json>(std::move(*json));
}

// Reads the file a key names, with the one extension it must have.
bool ReadFile(const ContentRoot& root, std::string_view key, const char* extension, std::string& file,
              std::string& text, ObjectTreeData& failed) {
    const std::string_view ext(extension);
    file = std::string(key);
    // The size test guards the subtraction for keys shorter than the extension. With
    // ".scene.json", "levels/a" becomes "levels/a.scene.json", and a key that already ends so is
    // left as it is.
    if (file.size() < ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) file += extension;
    // Filled in before the read, so that the result returned on failure still tells which file it
    // stands for.
    failed.file = file;
    failed.key = ContentRoot::KeyOf(file);
    failed.name = ContentRoot::NameOf(file);
    std::string error;
    auto read = root.ReadText(file, &error);
    if (!read) {
        failed.diagnostics.Error(file, "", error);
        return false;
    }
    text = std::move(*read);
    return true;
}

}  // namespace

namespace SceneFile {

ObjectTreeData ParseSceneText(std::string_view text, std::string file, std::string key) {
    ObjectTreeData data = Named(std::move(file), std::move(key));
    JsonChecker check(data.file, data.diagnostics);
    Parse(data, text, check);
    if (!data.document) return data;
    const Json& doc = *data.document;
    if (!doc.is_object()) {
        check.Error("", "expected a scene object {\"objects\": […]}, got " + DescribeJson(doc));
        return data;
    }
    // Set as soon as the top level is an object: a missing or malformed "objects" list still gives
    // readable data, just with no objects in it.
    data.readable = true;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects")
            check.Warning("/" + EscapePointerToken(it.key()), "unknown member of a scene file (ignored)");
    auto objects = doc.find("objects");
    if (objects == doc.end()) return data;
    if (!objects->is_array()) {
        check.Error("/objects", "expected a list of objects, got " + DescribeJson(*objects));
        return data;
    }
    // Room for the roots only; nested objects go into the same vector and can still make it grow.
    data.objects.reserve(objects->size());
    TreeParser parser(data, check);
    for (size_t i = 0; i < objects->size(); ++i)
        parser.Object((*objects)[i], -1, "", "/objects/" + std::to_string(i), 1, "GameObject");
    return data;
}

// Here the whole document is the one root object, so its pointer is empty and its first component
// is at "/components/0". The root has no parent, and data.name serves when it gives no name.
ObjectTreeData ParseTemplateText(std::string_view text, std::string file, std::string key) {
    ObjectTreeData data = Named(std::move(file), std::move(key));
    JsonChecker check(data.file, data.diagnostics);
    Parse(data, text, check);
    if (!data.document) return data;
    if (!data.document->is_object()) {
        check.Error(
            "", "expected a template object {\"name\": …, \"components\": […]}, got " + DescribeJson(*data.document));
        return data;
    }
    data.readable = true;
    TreeParser parser(data, check);
    parser.Object(*data.document, -1, "", "", 1, data.name);
    return data;
}

// When the file cannot be read, the result has no objects and carries the error in its
// diagnostics, as for a template.
ObjectTreeData ParseScene(const ContentRoot& root, std::string_view key) {
    ObjectTreeData failed;
    std::string file, text;
    if (!ReadFile(root, key, ".scene.json", file, text, failed)) return failed;
    return ParseSceneText(text, file, ContentRoot::KeyOf(file));
}

ObjectTreeData ParseTemplate(const ContentRoot& root, std::string_view key) {
    ObjectTreeData failed;
    std::string file, text;
    if (!ReadFile(root, key, ".template.json", file, text, failed)) return failed;
    return ParseTemplateText(text, file, ContentRoot::KeyOf(file));
}

void BuildObjects(World& world, Scene* scene, Transform* parent, const ObjectTreeData& data, IContentLinks* links,
                  ContentDiagnostics& diagnostics, std::vector<GameObject*>& made) {
    // No field cost is set, so each piece of work counts as one step and a single call runs all
    // the passes. The temporary builder then releases its anchors; the objects stay in the world
    // and in made.
    ObjectTreeBuilder(world, scene, parent, data, links, diagnostics, made).Step(INT_MAX);
}

namespace {
// These compare exactly, so a value that is only close to the default is still written. The
// rotation (0, 0, 0, -1) is written too, though it turns nothing.
bool IsZero(const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
bool IsOne(const Vector3& v) { return v.x == 1 && v.y == 1 && v.z == 1; }
bool IsIdentity(const Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }
}  // namespace

// Writes the object and its subtree by recursion, leaving out members that hold the parser's
// defaults. The name is always written, since the default for a missing one depends on where the
// object stands.
Json WriteObject(const GameObject& object, const IContentLinks* links) {
    JsonWriter writer(links);
    Json out = Json::object();
    out["name"] = object.GetName();
    if (!object.ActiveSelf()) out["active"] = false;
    if (object.GetLayer() != 0) out["layer"] = object.GetLayer();
    if (object.GetTag() != "Untagged") out["tag"] = object.GetTag();
    const Transform* t = object.GetTransform();
    Json transform = Json::object();
    if (!IsZero(t->LocalPosition())) transform["position"] = writer.Write(t->LocalPosition());
    if (!IsIdentity(t->LocalRotation())) transform["rotation"] = writer.Write(t->LocalRotation());
    if (!IsOne(t->LocalScale())) transform["scale"] = writer.Write(t->LocalScale());
    if (!transform.empty()) out["transform"] = std::move(transform);
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        // The transform is in the component list too, but it has been written as the "transform"
        // member, and the parser refuses it as a component. Components already asked to be
        // destroyed are not saved.
        if (c.get() == t || c->IsDestroyRequested()) continue;
        const TypeInfo* type = TypeRegistry::Instance().FindFor(c.get());
        // A component whose type is not registered or has no writer is left out without a message.
        if (!type || !type->write) continue;
        Json comp = Json::object();
        comp["type"] = type->name;
        if (!c->IsEnabled()) comp["enabled"] = false;
        // The cast to void gives the address of the complete object, which can differ from that of
        // its Component base.
        type->write(dynamic_cast<const void*>(c.get()), writer, comp);
        components.push_back(std::move(comp));
    }
    if (!components.empty()) out["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t->Children()) children.push_back(WriteObject(*child->GetGameObject(), links));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

// Writes only the root objects, as each brings its own subtree. The "objects" member is present
// even for a scene with none.
Json WriteScene(const Scene& scene, const IContentLinks* links) {
    Json objects = Json::array();
    for (const GameObject* root : scene.GetRootGameObjects()) objects.push_back(WriteObject(*root, links));
    return Json{{"objects", std::move(objects)}};
}

}  // namespace SceneFile

}  // namespace Engine
