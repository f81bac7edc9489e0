// Renderer: the base of everything that draws (mesh, skinned mesh, line and particle renderers).
// Promises:
//  - It draws while it is enabled and its object is active in the hierarchy (IsDrawn), on its
//    object's layer.
//  - Shared materials, one per material slot, are used by reference. GetMaterial(i) gives the slot's
//    private copy, made the first time it is asked for and from then on the slot's material (the
//    shared material it was copied from is untouched); the renderer owns its private copies and they
//    go with it. A slot that holds no material has no private copy either.
//  - Property override blocks are copied in and out (SetPropertyBlock / GetPropertyBlock); applying
//    an empty block removes the override. A block may also be applied to one material slot; that
//    slot's block is asked first, then the renderer's block.
//  - The effective-value queries give the value the renderer would draw a property with, for a
//    material slot: the slot's block, else the renderer's block, else the slot's material, else the
//    global shader value; nothing when none holds it.
//  - GetBounds is the world-space box around the authored local bounds (boundsCenter, boundsSize)
//    as the transform places them now.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Shader.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Renderer : public Component {
public:
    bool castShadows = true;
    bool receiveShadows = true;
    bool useLightProbes = true;
    bool useReflectionProbes = true;
    bool motionVectors = true;
    // Local space box the renderer draws in (a mesh's bounds).
    Vector3 boundsCenter;
    Vector3 boundsSize{1.0f, 1.0f, 1.0f};

    ~Renderer() override;

    bool IsDrawn() const { return IsActiveAndEnabled(); }
    int GetLayer() const;

    // ---- materials
    int MaterialCount() const { return static_cast<int>(sharedMaterials_.size()); }
    // Slot 0's material (null when the renderer has none).
    Material* GetSharedMaterial() const { return GetSharedMaterial(0); }
    Material* GetSharedMaterial(int index) const;
    const std::vector<Ref<Material>>& GetSharedMaterials() const { return sharedMaterials_; }
    // Slot 0 (made when the renderer has no slot yet).
    void SetSharedMaterial(Material* material);
    void SetSharedMaterials(std::span<Material* const> materials);
    // The slot's private copy (see above); null, with an error logged, for a slot that does not exist.
    Material* GetMaterial() { return GetMaterial(0); }
    Material* GetMaterial(int index);
    // Private copies of every slot.
    std::vector<Material*> GetMaterials();
    // Whether the slot currently draws with this renderer's private copy.
    bool HasPrivateMaterial(int index = 0) const;

    // ---- property override blocks
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    void GetPropertyBlock(MaterialPropertyBlock& destination) const;
    void GetPropertyBlock(MaterialPropertyBlock& destination, int materialIndex) const;
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }
    bool HasPropertyBlock(int materialIndex) const;

    // ---- effective values (block override, else material, else global)
    std::optional<float> GetEffectiveFloat(int id, int materialIndex = 0) const;
    std::optional<Color> GetEffectiveColor(int id, int materialIndex = 0) const;
    std::optional<Vector4> GetEffectiveVector(int id, int materialIndex = 0) const;
    std::optional<Matrix4x4> GetEffectiveMatrix(int id, int materialIndex = 0) const;
    // A texture property set to none gives a present null.
    std::optional<Texture*> GetEffectiveTexture(int id, int materialIndex = 0) const;
    std::optional<std::span<const float>> GetEffectiveFloatArray(int id, int materialIndex = 0) const;
    std::optional<std::span<const Vector4>> GetEffectiveVectorArray(int id, int materialIndex = 0) const;
    std::optional<float> GetEffectiveFloat(std::string_view name, int materialIndex = 0) const {
        return GetEffectiveFloat(Shader::PropertyToID(name), materialIndex);
    }
    std::optional<Color> GetEffectiveColor(std::string_view name, int materialIndex = 0) const {
        return GetEffectiveColor(Shader::PropertyToID(name), materialIndex);
    }
    std::optional<Vector4> GetEffectiveVector(std::string_view name, int materialIndex = 0) const {
        return GetEffectiveVector(Shader::PropertyToID(name), materialIndex);
    }
    std::optional<Matrix4x4> GetEffectiveMatrix(std::string_view name, int materialIndex = 0) const {
        return GetEffectiveMatrix(Shader::PropertyToID(name), materialIndex);
    }
    std::optional<Texture*> GetEffectiveTexture(std::string_view name, int materialIndex = 0) const {
        return GetEffectiveTexture(Shader::PropertyToID(name), materialIndex);
    }
    std::optional<std::span<const float>> GetEffectiveFloatArray(std::string_view name, int materialIndex = 0) const {
        return GetEffectiveFloatArray(Shader::PropertyToID(name), materialIndex);
    }
    std::optional<std::span<const Vector4>> GetEffectiveVectorArray(std::string_view name,
                                                                    int materialIndex = 0) const {
        return GetEffectiveVectorArray(Shader::PropertyToID(name), materialIndex);
    }

    // ---- bounds
    Bounds GetLocalBounds() const { return Bounds(boundsCenter, boundsSize); }
    void SetLocalBounds(const Bounds& b) {
        boundsCenter = b.center;
        boundsSize = b.Size();
    }
    virtual Bounds GetBounds() const;

    template <class V>
    void Visit(V& v) {
        v("sharedMaterials", sharedMaterials_);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
        v("useLightProbes", useLightProbes);
        v("useReflectionProbes", useReflectionProbes);
        v("motionVectors", motionVectors);
        v("boundsCenter", boundsCenter);
        v("boundsSize", boundsSize);
    }

protected:
    Renderer() = default;

private:
    // The sheets to ask, in order, for a slot: its block, the renderer's block, its material, globals.
    template <class Find>
    auto Lookup(int materialIndex, Find&& find) const -> decltype(find(std::declval<const ShaderPropertySheet&>()));

    std::vector<Ref<Material>> sharedMaterials_;
    std::string OwnerName() const;

    std::vector<std::unique_ptr<Material>> privateMaterials_;  // by slot; null until asked for
    std::vector<std::unique_ptr<Material>> retiredMaterials_;  // copies since replaced in their slot
    MaterialPropertyBlock block_;
    std::vector<MaterialPropertyBlock> slotBlocks_;  // by slot; empty ones do not override
};

}  // namespace Engine
