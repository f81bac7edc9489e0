/*
 * Animates intensity and colour on several renderers under one object, pairing authored entries
 * with renderers by position. BindTarget rebuilds the renderer list and sets up or unsets the
 * entries, and Interpolate then writes those that have a block. PrepareFor walks the same
 * hierarchy to reserve list space and ready the blocks, without changing any entry.
 */
#include "tracks/RendererGroup/ParentMaterialGroupAsset.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "tracks/RendererGroup/GroupEntries.h"

VELMORA_RECORD(Velmora::Tracks::RendererGroup::ParentMaterialGroupAsset);

namespace Velmora::Tracks::RendererGroup {

void ParentMaterialGroupBehaviour::BindTarget(Engine::Object* binding) {
    const auto* parent = dynamic_cast<Engine::GameObject*>(binding);
    if (!parent) return;
    found_.clear();
    // Inactive children are left out, so positions can shift: with three renderers and three
    // entries, deactivating the second child gives its entry the third renderer and unsets the
    // last entry.
    parent->ForEachInChildren(false, [this](Engine::Component* c) {
        if (auto* r = dynamic_cast<Engine::Renderer*>(c)) found_.push_back(r);
        return false;
    });
    for (size_t i = 0; i < RendererMaterials.size(); ++i) {
        if (i < found_.size()) RendererMaterials[i].SetUp(found_[i]);
        else RendererMaterials[i].Unset();
    }
}

void ParentMaterialGroupBehaviour::PrepareFor(Engine::Object* target) {
    const auto* parent = dynamic_cast<Engine::GameObject*>(target);
    if (!parent) return;
    size_t all = 0, active = 0;
    // Inactive renderers are counted too, so found_ has room if they become active later.
    parent->ForEachInChildren(true, [&all](Engine::Component* c) {
        all += dynamic_cast<Engine::Renderer*>(c) != nullptr;
        return false;
    });
    found_.reserve(all);
    // The renderers the entries would drive now: most often the ones they drive.
    parent->ForEachInChildren(false, [this, &active](Engine::Component* c) {
        if (auto* r = dynamic_cast<Engine::Renderer*>(c); r && active < RendererMaterials.size()) {
            MaterialPropertyBlockDictionary::Prepare(r->GetInstanceID());
            ++active;
        }
        // Stops the walk once there is a renderer for every entry; further ones would not be
        // driven.
        return active >= RendererMaterials.size();
    });
}

void ParentMaterialGroupBehaviour::Interpolate(float t) {
    for (const MaterialGroupValues& entry : RendererMaterials) {
        currentRendererValue = &entry;
        InterpolateEntry(entry, t, globalIntensityCurve, globalColorCurve);
    }
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialGroupAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<ParentMaterialGroupBehaviour>();
    b->globalIntensityCurve = ShareCurve(context, *this, globalIntensityCurve);
    b->globalColorCurve = ShareCurve(context, *this, globalColorCurve);
    // The behaviour gets its own copy, since SetUp and Unset modify entries and the asset is const
    // here.
    b->RendererMaterials = rendererMaterials;
    return b;
}

}  // namespace Velmora::Tracks::RendererGroup
