/*
 * Turns parsed object data into live objects through one loop in Step, where cursor_ walks the
 * list of the current pass and returns to 0 when the pass changes. The passes feed each other:
 * creating the objects fills made_ and queues their components in fields_, reading those fields
 * goes through context_, which points at references_, and the last pass looks the collected paths
 * up in data_.byPath. Progress lives in pass_, cursor_ and these lists, so a build can stop after
 * one step and go on in a later call.
 */
#include "platform/assets/ObjectTreeBuilder.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/reflect/IContentChecked.h"
#include "platform/scene/World.h"

namespace Engine {

ObjectTreeBuilder::ObjectTreeBuilder(World& world, Scene* scene, Transform* parent, const ObjectTreeData& data,
                                     IContentLinks* links, ContentDiagnostics& diagnostics,
                                     std::vector<GameObject*>& made)
    : world_(world), scene_(scene), parent_(parent), data_(data), diagnostics_(diagnostics), made_(made) {
    made_.assign(data.objects.size(), nullptr);
    size_t count = 0;
    for (const ObjectData& o : data.objects) count += o.components.size();
    fields_.reserve(count);
    // One entry for each component plus one for each object's transform: 3 objects with 5
    // components need 8.
    components_.reserve(count + data.objects.size());
    context_.file = data.file;
    context_.diagnostics = &diagnostics;
    context_.links = links;
    context_.references = &references_;
    // With no objects the first pass would index an empty list, so the build starts out finished.
    if (data.objects.empty()) pass_ = Pass::Done;
}

ObjectTreeBuilder::~ObjectTreeBuilder() {
    for (const Made& m : components_) detail::Release(m.anchor);
}

int ObjectTreeBuilder::Step(int steps) {
    int taken = 0;
    // The Retain here is paired with the Release in the destructor, one for each entry of
    // components_.
    auto note = [this](Component* c) {
        components_.push_back({c, c->GetAnchor()});
        detail::Retain(c->GetAnchor());
    };
    while (taken < steps && pass_ != Pass::Done) {
        if (pass_ == Pass::Fields && fieldCost_ && cursor_ < fields_.size()) {
            // A cost below 1 counts as 1. With 10 steps, 7 taken and a cost of 5, 5 > 3 ends the
            // call with cursor_ unmoved, so the next call starts with this component. A cost of 15
            // met first is done at once and 15 is returned; ++taken below adds the last step of
            // the cost.
            const int cost = std::max(1, fieldCost_(*fields_[cursor_].data));
            if (taken > 0 && cost > steps - taken) break;
            taken += cost - 1;
        }
        ++taken;
        const size_t i = cursor_++;
        if (pass_ == Pass::Objects) {
            const ObjectData& o = data_.objects[i];
            // Parents stand before their children in data_.objects, so made_ already holds the
            // parent. A negative index marks a root, which goes under parent_.
            Transform* under = o.parent < 0 ? parent_ : made_[static_cast<size_t>(o.parent)]->GetTransform();
            GameObject* go = world_.CreateGameObject(o.name, scene_, under);
            made_[i] = go;
            note(go->GetTransform());
            go->SetLayer(o.layer);
            go->SetTag(o.tag);
            Transform* t = go->GetTransform();
            t->SetLocalPosition(o.position);
            t->SetLocalRotation(o.rotation);
            t->SetLocalScale(o.scale);
            if (!o.active) go->SetActive(false);
            for (const ComponentData& c : o.components) {
                // Two pointers to one component: raw, just as create gave it, is kept for the
                // type's read in the next pass, while ownership goes to the object through the
                // Component pointer.
                void* raw = c.type->create();
                auto* component = dynamic_cast<Component*>(c.type->asObject(raw));
                component->SetEnabled(c.enabled);
                go->AddComponentInstance(std::unique_ptr<Component>(component), c.type->callbacks);
                note(component);
                fields_.push_back({&c, raw});
            }
            if (cursor_ < data_.objects.size()) continue;
            pass_ = Pass::Fields;
        } else if (pass_ == Pass::Fields) {
            if (i < fields_.size()) {
                const Pending& p = fields_[i];
                JsonReader reader(context_, p.data->pointer);
                p.data->type->read(p.object, reader, *p.data->fields, RESERVE_TYPE | RESERVE_ENABLED);
            } else {
                --taken;  // no components at all: nothing was read
            }
            if (cursor_ < fields_.size()) continue;
            pass_ = Pass::References;
        } else {
            if (i < references_.size()) {
                const PendingReference& r = references_[i];
                auto it = data_.byPath.find(r.path);
                if (it == data_.byPath.end()) {
                    diagnostics_.Error(data_.file, r.pointer,
                                       fmt::format("no object has the path '{0}' in this file", r.path));
                } else {
                    if (data_.repeatedPaths.count(r.path))
                        diagnostics_.Warning(
                            data_.file, r.pointer,
                            fmt::format("more than one object has the path '{0}'; the first one is used", r.path));
                    std::string error;
                    if (!r.resolve(r.field, made_[static_cast<size_t>(it->second)], r.component, error))
                        diagnostics_.Error(data_.file, r.pointer, error);
                }
            } else {
                // The list was empty: this turn only ends the pass, so its step is given back.
                --taken;
            }
            // What follows runs once, in the turn that ends the pass, and is not counted in steps.
            if (cursor_ < references_.size()) continue;
            // What only the resolved fields together can tell (a track bound to the wrong kind).
            for (const Pending& p : fields_)
                if (const auto* checked = dynamic_cast<const IContentChecked*>(p.data->type->asObject(p.object)))
                    checked->CheckContent(data_.file, p.data->pointer, diagnostics_);
            pass_ = Pass::Done;
        }
        cursor_ = 0;
    }
    return taken;
}

}  // namespace Engine
