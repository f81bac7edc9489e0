/*
 * Copies an object with its whole subtree, from a live object or from a template's prototype. The
 * overloads all end in CopySubtree, which flattens the subtree, creates the objects and
 * components, then clones fields through a table from originals to copies, and only then lets the
 * creation calls run. Those calls may copy again, so a static stack records the copies in
 * creation, and each new copy is checked against it to stop endless recursion.
 */
#include "platform/assets/Instantiate.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

// Lists a parent before its children, with the parent's index beside each object. For A with
// children B and D, where B holds C, the list is (A, -1), (B, 0), (C, 1), (D, 0).
void Collect(const GameObject* go, int parent, std::vector<std::pair<const GameObject*, int>>& out) {
    const int index = static_cast<int>(out.size());
    out.push_back({go, parent});
    for (const Transform* child : go->GetTransform()->Children()) Collect(child->GetGameObject(), index, out);
}

// Copies whose creation calls are running, outermost first: a copy made by one of those calls is
// made inside it. Ids, not pointers, so an object destroyed meanwhile is never mistaken for another.
struct InCreation {
    int32_t original = 0;
    int32_t copy = 0;
    std::string label;  // the template's file, or the original's name
};
std::vector<InCreation>& Creating() {
    static std::vector<InCreation> creating;
    return creating;
}

// How messages name an original: the file of the template it is the prototype of (or is a copy of,
// while that copy is created), else its name.
std::string Label(const GameObject* original) {
    // A copy still being created answers with the label stored for it, so messages name its
    // template rather than the copy.
    for (const InCreation& c : Creating())
        if (c.copy == original->GetInstanceID()) return c.label;
    if (const AssetDatabase* db = AssetDatabase::Current())
        if (const std::string key = db->KeyOf(original); !key.empty()) return key + ".template.json";
    return "'" + original->GetName() + "'";
}

// With "a" and "b" in creation, from 0 and last "a", this gives "a -> b -> a".
std::string Chain(size_t from, const std::string& last) {
    std::string chain;
    const auto& creating = Creating();
    for (size_t i = from; i < creating.size(); ++i) chain += creating[i].label + " -> ";
    return chain + last;
}

// False (with the error logged) when copying this subtree now would never end: it holds an object
// whose copy is being created (copying it again makes that copy's creation calls copy it again), or
// copies are already nested too deep.
bool MayCopy(const std::vector<std::pair<const GameObject*, int>>& originals) {
    // The whole subtree is compared, not just its top, because copying a parent of the object in
    // creation would copy that object too.
    const auto& creating = Creating();
    for (size_t i = 0; i < creating.size(); ++i)
        for (const auto& [go, parent] : originals) {
            const int32_t id = go->GetInstanceID();
            // The original's id catches a creation call that copies the same source again; the
            // copy's id catches one that copies the object it runs on.
            if (id != creating[i].original && id != creating[i].copy) continue;
            const std::string label = Label(originals.front().first);
            Log::Error(LogContext(originals.front().first),
                       "{0}: Instantiate: a copy of this copies it again while it is created ({1}), which would never "
                       "end; the inner copy is not made",
                       creating[i].label, Chain(i, label));
            return false;
        }
    // Catches recursion the ids miss, such as calls that make a fresh object each time and copy
    // that.
    if (creating.size() >= MAX_NESTED_COPIES) {
        Log::Error(
            LogContext(originals.front().first),
            "{0}: Instantiate: copies made while copies are created are {1} deep ({2}); the copy of {3} is not made",
            creating.front().label, creating.size(), Chain(0, Label(originals.front().first)),
            Label(originals.front().first));
        return false;
    }
    return true;
}

}  // namespace

namespace detail {

// On return, remap also tells the caller which copy stands for each copied object, Transform and
// component.
GameObject* CopySubtree(const GameObject* original, Transform* parent, const Vector3* position,
                        const Quaternion* rotation, RemapTable& remap) {
    if (!original) {
        Log::Error("Instantiate: the original is missing");
        return nullptr;
    }
    World& world = *original->GetWorld();
    Scene* scene = parent ? parent->GetGameObject()->GetScene() : world.GetActiveScene();

    std::vector<std::pair<const GameObject*, int>> originals;
    Collect(original, -1, originals);
    // Asked before anything is created, so a refusal leaves nothing to undo.
    if (!MayCopy(originals)) return nullptr;
    std::vector<GameObject*> copies(originals.size(), nullptr);
    struct Pending {
        const TypeInfo* type;
        void* copy;
        const void* source;
    };
    // Field cloning waits until every object exists: a field may refer to an object later in the
    // list, which has no entry in remap yet.
    std::vector<Pending> fields;

    // Holds back the creation calls until fields and placement are set; otherwise they could run
    // on half-filled components.
    world.BeginDeferredAwake();
    for (size_t i = 0; i < originals.size(); ++i) {
        const GameObject* from = originals[i].first;
        Transform* under =
            originals[i].second < 0 ? parent : copies[static_cast<size_t>(originals[i].second)]->GetTransform();
        // The parent's copy is already there, since parents come first in the list. Only a top
        // object without a parent is given a scene, the world's active one.
        GameObject* go = world.CreateGameObject(from->GetName(), under ? nullptr : scene, under);
        copies[i] = go;
        go->SetLayer(from->GetLayer());
        go->SetTag(from->GetTag());
        const Transform* ft = from->GetTransform();
        Transform* t = go->GetTransform();
        t->SetLocalPosition(ft->LocalPosition());
        t->SetLocalRotation(ft->LocalRotation());
        t->SetLocalScale(ft->LocalScale());
        // Copies the object's own flag, so one that is inactive merely because of a parent does
        // not become inactive itself in the copy.
        if (!from->ActiveSelf()) go->SetActive(false);
        // Both are entered because a field may refer to the object or to its Transform.
        remap[from] = go;
        remap[ft] = t;
        for (const auto& c : from->Components()) {
            const Component* comp = c.get();
            // The Transform came with the new object and its values were copied above, so it is
            // not created again.
            if (comp == ft || comp->IsDestroyRequested()) continue;
            const TypeInfo* type = TypeRegistry::Instance().FindFor(comp);
            if (!type || !type->create || !type->asObject) {
                Log::Error(LogContext(from),
                           "Instantiate: the component {0} of '{1}' is not a registered type, so the copy has none",
                           TypeDisplayName(typeid(*comp)), from->GetName());
                continue;
            }
            void* raw = type->create();
            // raw is kept beside made because a cast to a base class may change the address, while
            // clone takes the pointer that create returned.
            auto* made = dynamic_cast<Component*>(type->asObject(raw));
            made->SetEnabled(comp->IsEnabled());
            // The object owns the component from here on; made and raw stay usable as plain
            // pointers.
            go->AddComponentInstance(std::unique_ptr<Component>(made), type->callbacks);
            remap[comp] = made;
            // dynamic_cast to const void* gives the address of the complete object, the
            // counterpart of raw, even where Component is a base at an offset.
            fields.push_back({type, raw, dynamic_cast<const void*>(comp)});
        }
    }
    // Replaces the values copied from the original, on the top object only; the children keep
    // their local values. It comes before the creation calls, so they see the final place.
    if (position) copies[0]->GetTransform()->SetPosition(*position);
    if (rotation) copies[0]->GetTransform()->SetRotation(*rotation);
    Cloner cloner(&remap);
    for (const Pending& p : fields) p.type->clone(p.copy, p.source, cloner);
    // The creation calls may copy again; those copies nest inside this one.
    Creating().push_back({original->GetInstanceID(), copies[0]->GetInstanceID(), Label(original)});
    world.EndDeferredAwake();
    Creating().pop_back();
    return copies[0];
}

}  // namespace detail

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    // The table is dropped after the copy; code that needs the mapping calls CopySubtree with its
    // own.
    RemapTable remap;
    return detail::CopySubtree(original, parent, nullptr, nullptr, remap);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    RemapTable remap;
    return detail::CopySubtree(original, parent, &position, &rotation, remap);
}

namespace {
GameObject* PrototypeFor(Template* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the template is missing");
        return nullptr;
    }
    // With a parent, the prototype is asked for in the parent's world, because CopySubtree creates
    // the copies in the world of the object it copies.
    World* world = parent ? parent->GetGameObject()->GetWorld() : World::CurrentOrNull();
    GameObject* root = world ? original->Prototype(*world) : nullptr;
    // Covers both having no world and having no prototype.
    if (!root) Log::Error("Instantiate: the template '{0}' has no object to copy", original->GetKey());
    return root;
}
}  // namespace

GameObject* Instantiate(Template* original, Transform* parent) {
    GameObject* root = PrototypeFor(original, parent);
    // A null root has already been logged, so returning here avoids a second message from
    // CopySubtree.
    return root ? Instantiate(root, parent) : nullptr;
}

GameObject* Instantiate(Template* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* root = PrototypeFor(original, parent);
    return root ? Instantiate(root, position, rotation, parent) : nullptr;
}

}  // namespace Engine
