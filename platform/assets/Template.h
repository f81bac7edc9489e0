// Template: a template file (an object tree that copies are made of), loaded through the asset
// database like a configuration asset and shared the same way. Its prototype is the tree built as
// real objects in a world's prototype scene: never active, so no component of it wakes, runs or is
// found by searches, but its fields are read and its references resolved, so a copy is a plain
// field-by-field clone (Instantiate) and code may inspect the prototype before copying.
// A template may not refer to itself, directly or through the templates it refers to: in a copy
// such a reference would name the copy, and a copy that copies what it refers to while it is
// created would copy itself without end. The asset database refuses such a reference (see
// ReferenceCycle) while the prototype is built, so a check of the content reports it.
#pragma once

#include <memory>
#include <string>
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
    // The template's file ("templates/Ball.template.json").
    const std::string& File() const { return data_->file; }

    // While this template's prototype is being built (a reference to it now would be a cycle): the
    // chain of templates being built from it to the one building now, back to it, by file
    // ("templates/A.template.json -> templates/B.template.json -> templates/A.template.json").
    // Empty when it is not being built.
    std::string ReferenceCycle() const;

private:
    std::shared_ptr<const ObjectTreeData> data_;
    AssetDatabase* database_;
    Ref<GameObject> prototype_;
    World* world_ = nullptr;
    std::vector<GameObject*> made_;  // while the prototype is being built
    bool building_ = false;
};

}  // namespace Engine
