// Internal to platform/assets: SceneFile and SceneLoader build object trees with it.
// ObjectTreeBuilder: makes the objects of a parsed scene or template (SceneFile.h) in steps, so that
// a large scene can be built over several frames. The work comes in three passes, each over the
// whole tree before the next (the order SceneFile::BuildObjects promises):
//   1 every object, with its transform and components (one step per object), in pre-order;
//   2 every component's fields (one step per component), which resolves asset references through
//     the links as it goes;
//   3 every object reference (one step each), now that every object of the tree exists.
// Nothing here wakes a component: the caller decides when (World::BeginDeferredAwake around a
// build done at once, or a staged scene woken later). Main thread; data, links and diagnostics
// must outlive the builder.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/assets/SceneFile.h"
#include "platform/scene/Object.h"

namespace Engine {

class Component;

class ObjectTreeBuilder {
public:
    // made receives the objects in the order of data.objects (null until made).
    ObjectTreeBuilder(World& world, Scene* scene, Transform* parent, const ObjectTreeData& data, IContentLinks* links,
                      ContentDiagnostics& diagnostics, std::vector<GameObject*>& made);
    ~ObjectTreeBuilder();
    ObjectTreeBuilder(const ObjectTreeBuilder&) = delete;
    ObjectTreeBuilder& operator=(const ObjectTreeBuilder&) = delete;

    // Takes up to `steps` steps of work (any number when steps is INT_MAX); returns those taken.
    // A piece of work is never split: one that costs more than is left waits for the next call,
    // unless it is the first of the call (then it is done, and all of its cost is returned).
    int Step(int steps);
    // What reading a component's fields costs in steps (default 1): a loader charges for the
    // assets a read will make on the way.
    void SetFieldCost(std::function<int(const ComponentData&)> cost) { fieldCost_ = std::move(cost); }
    bool Done() const { return pass_ == Pass::Done; }

    // Every component made so far, each object's transform first, in creation order, with its
    // anchor (held while the builder lives, so a component destroyed meanwhile reads as gone).
    struct Made {
        Component* component;
        detail::Anchor* anchor;
    };
    const std::vector<Made>& Components() const { return components_; }

private:
    enum class Pass { Objects, Fields, References, Done };
    struct Pending {
        const ComponentData* data;
        void* object;  // as made by the type (what its reader takes)
    };

    World& world_;
    Scene* scene_;
    Transform* parent_;
    const ObjectTreeData& data_;
    ContentDiagnostics& diagnostics_;
    std::vector<GameObject*>& made_;
    std::vector<Made> components_;
    std::vector<Pending> fields_;
    std::vector<PendingReference> references_;
    ReadContext context_;
    std::function<int(const ComponentData&)> fieldCost_;
    Pass pass_ = Pass::Objects;
    size_t cursor_ = 0;
};

}  // namespace Engine
