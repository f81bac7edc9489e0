// Template: a template file (an object tree that copies are made of), loaded through the asset
// database like a configuration asset and shared the same way. Its prototype is the tree built as
// real objects in a world's prototype scene: never active, so no component of it wakes, runs or is
// found by searches, but its fields are read and its references resolved, so a copy is a plain
// field-by-field clone (Instantiate) and code may inspect the prototype before copying.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/SceneFile.h"
#include "platform/scene/Ref.h"

namespace Engine {

class AssetDatabase;
class GameObject;
class World;

class Template final : public Asset {
public:
    Template(std::shared_ptr<const ObjectTreeData> data, AssetDatabase* database);
    ~Template() override;

    // The prototype's root in the world (the current world when none is given), built there on
    // first use; null when the file held no object or no world exists.
    GameObject* Prototype(World& world);
    GameObject* Prototype();

    const ObjectTreeData& Data() const { return *data_; }

private:
    std::shared_ptr<const ObjectTreeData> data_;
    AssetDatabase* database_;
    Ref<GameObject> prototype_;
    World* world_ = nullptr;
    std::vector<GameObject*> made_;  // while the prototype is being built
    bool building_ = false;
};

}  // namespace Engine
