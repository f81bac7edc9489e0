/*
 * Turns parsed object data into real objects in a world's prototype scene when first asked, and
 * keeps the root for later calls. A build can reach other templates and so nest; each puts itself
 * on one stack shared by all templates for as long as BuildObjects runs, and ReferenceCycle reads
 * its chain from that stack.
 */
#include "platform/assets/Template.h"

#include <algorithm>

#include "platform/assets/AssetDatabase.h"
#include "platform/scene/World.h"

namespace Engine {

namespace {
// Named in messages and asset references; never made from a "type".
[[maybe_unused]] const bool TEMPLATE_REGISTERED = [] {
    TypeInfo info;
    info.name = info.cppName = "Template";
    info.kind = TypeKind::Builtin;
    info.type = typeid(Template);
    info.polymorphic = true;
    info.asObject = [](void* p) -> Object* { return static_cast<Template*>(p); };
    info.isInstance = [](const Object* o) { return dynamic_cast<const Template*>(o) != nullptr; };
    TypeRegistry::Instance().Add(std::move(info));
    return true;
}();
// The templates whose prototypes are being built, outermost first (one build may need another's).
std::vector<const Template*>& Building() {
    static std::vector<const Template*> building;
    return building;
}
}  // namespace

std::string Template::ReferenceCycle() const {
    const auto& building = Building();
    auto it = std::find(building.begin(), building.end(), this);
    if (it == building.end()) return {};
    std::string chain;
    // With A, B and C being built, asking B gives "B -> C -> B": A led here but is not part of the
    // cycle.
    for (; it != building.end(); ++it) chain += (*it)->File() + " -> ";
    return chain + File();
}

Template::Template(std::shared_ptr<const ObjectTreeData> data, AssetDatabase* database)
    : data_(std::move(data)), database_(database) {}

Template::~Template() {
    if (GameObject* root = prototype_.Get()) root->GetWorld()->DestroyImmediate(root);
}

GameObject* Template::Prototype() {
    World* world = World::CurrentOrNull();
    return world ? Prototype(*world) : nullptr;
}

GameObject* Template::Prototype(World& world) {
    // A live root in another world does not count: it is destroyed below and the tree is built
    // again here.
    if (GameObject* root = prototype_.Get(); root && world_ == &world) return root;
    // Building again here would recurse without end, so the caller gets the unfinished root, or
    // null if no object exists yet.
    if (building_) return made_.empty() ? nullptr : made_.front();  // reached through a refused cycle
    if (data_->objects.empty()) return nullptr;
    if (GameObject* old = prototype_.Get()) old->GetWorld()->DestroyImmediate(old);
    building_ = true;
    Building().push_back(this);
    ContentDiagnostics local;
    // With a collector already active, messages go there and local stays empty; otherwise local
    // gathers them for the Report at the end.
    ContentDiagnostics* into = database_ && database_->ActiveCollector() ? database_->ActiveCollector() : &local;
    {
        AssetDatabase::CollectInto scope(database_, into);
        // Only the first object is a root: a template is one tree.
        SceneFile::BuildObjects(world, world.PrototypeScene(), nullptr, *data_, database_, *into, made_);
    }
    GameObject* root = made_.empty() ? nullptr : made_.front();
    made_.clear();
    building_ = false;
    Building().pop_back();
    prototype_ = root;
    world_ = &world;
    if (database_) {
        database_->NotePrototype(root, this);
        database_->Report(std::move(local), nullptr);
    }
    return root;
}

}  // namespace Engine
