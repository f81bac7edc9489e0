#include "platform/assets/Instantiate.h"

#include <vector>

#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {

void Collect(const GameObject* go, int parent, std::vector<std::pair<const GameObject*, int>>& out) {
    const int index = static_cast<int>(out.size());
    out.push_back({go, parent});
    for (const Transform* child : go->GetTransform()->Children()) Collect(child->GetGameObject(), index, out);
}

}  // namespace

namespace Detail {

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
    std::vector<GameObject*> copies(originals.size(), nullptr);
    struct Pending {
        const TypeInfo* type;
        void* copy;
        const void* source;
    };
    std::vector<Pending> fields;

    world.BeginDeferredAwake();
    for (size_t i = 0; i < originals.size(); ++i) {
        const GameObject* from = originals[i].first;
        Transform* under = originals[i].second < 0 ? parent : copies[static_cast<size_t>(originals[i].second)]->GetTransform();
        GameObject* go = world.CreateGameObject(from->GetName(), under ? nullptr : scene, under);
        copies[i] = go;
        go->SetLayer(from->GetLayer());
        go->SetTag(from->GetTag());
        const Transform* ft = from->GetTransform();
        Transform* t = go->GetTransform();
        t->SetLocalPosition(ft->LocalPosition());
        t->SetLocalRotation(ft->LocalRotation());
        t->SetLocalScale(ft->LocalScale());
        if (!from->ActiveSelf()) go->SetActive(false);
        remap[from] = go;
        remap[ft] = t;
        for (const auto& c : from->Components()) {
            const Component* comp = c.get();
            if (comp == ft || comp->IsDestroyRequested()) continue;
            const TypeInfo* type = TypeRegistry::Instance().FindFor(comp);
            if (!type || !type->create || !type->asObject) {
                Log::Error(LogContext(from), "Instantiate: the component {0} of '{1}' is not a registered type, so the copy has none",
                           TypeDisplayName(typeid(*comp)), from->GetName());
                continue;
            }
            void* raw = type->create();
            auto* made = dynamic_cast<Component*>(type->asObject(raw));
            made->SetEnabled(comp->IsEnabled());
            go->AddComponentInstance(std::unique_ptr<Component>(made), type->callbacks);
            remap[comp] = made;
            fields.push_back({type, raw, dynamic_cast<const void*>(comp)});
        }
    }
    if (position) copies[0]->GetTransform()->SetPosition(*position);
    if (rotation) copies[0]->GetTransform()->SetRotation(*rotation);
    Cloner cloner(&remap);
    for (const Pending& p : fields) p.type->clone(p.copy, p.source, cloner);
    world.EndDeferredAwake();
    return copies[0];
}

}  // namespace Detail

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    RemapTable remap;
    return Detail::CopySubtree(original, parent, nullptr, nullptr, remap);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    RemapTable remap;
    return Detail::CopySubtree(original, parent, &position, &rotation, remap);
}

namespace {
GameObject* PrototypeFor(Template* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the template is missing");
        return nullptr;
    }
    World* world = parent ? parent->GetGameObject()->GetWorld() : World::CurrentOrNull();
    GameObject* root = world ? original->Prototype(*world) : nullptr;
    if (!root) Log::Error("Instantiate: the template '{0}' has no object to copy", original->GetKey());
    return root;
}
}  // namespace

GameObject* Instantiate(Template* original, Transform* parent) {
    GameObject* root = PrototypeFor(original, parent);
    return root ? Instantiate(root, parent) : nullptr;
}

GameObject* Instantiate(Template* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* root = PrototypeFor(original, parent);
    return root ? Instantiate(root, position, rotation, parent) : nullptr;
}

}  // namespace Engine
