/*
 * Holds a renderer's materials and property overrides, and works out which value a shader property
 * ends up with for a given slot. Slots are indexes into sharedMaterials_; privateMaterials_ and
 * slotBlocks_ use the same indexes but grow only on demand, so the three lengths can differ.
 * GetMaterial swaps a copy into sharedMaterials_, and Lookup reads that same list, so edits to the
 * copy show in the effective-value queries. Those queries all go through Lookup, which asks one
 * property sheet after another and stops at the first that answers.
 */
#include "platform/render/Renderer.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

// Registered so that content can refer to whichever renderer an object has ({"ref": "Lamp",
// "component": "Renderer"}) and messages can name the kind; it is never made by name.
VELMORA_COMPONENT(Engine::Renderer);

namespace Engine {

Renderer::~Renderer() = default;

std::string Renderer::OwnerName() const { return GetGameObject() ? GetGameObject()->GetName() : std::string(); }

int Renderer::GetLayer() const { return GetGameObject() ? GetGameObject()->GetLayer() : 0; }

Material* Renderer::GetSharedMaterial(int index) const {
    if (index < 0 || index >= MaterialCount()) return nullptr;
    return sharedMaterials_[static_cast<size_t>(index)].Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (sharedMaterials_.empty()) sharedMaterials_.resize(1);
    sharedMaterials_[0] = material;
}

// Only the slot list is replaced: private copies stay owned, and slot blocks stay with their
// index. A copy that is no longer in its slot stops counting as private there.
void Renderer::SetSharedMaterials(std::span<Material* const> materials) {
    sharedMaterials_.assign(materials.begin(), materials.end());
}

Material* Renderer::GetMaterial(int index) {
    if (index < 0 || index >= MaterialCount()) {
        Log::Error(GetGameObject(), "Renderer on {0}: no material slot {1} (it has {2})", OwnerName(), index,
                   MaterialCount());
        return nullptr;
    }
    const size_t at = static_cast<size_t>(index);
    // Growing moves the owning pointers, not the materials, so copies already handed out keep
    // their addresses. The list never shrinks, so a copy whose slot was dropped lives on too.
    if (privateMaterials_.size() < sharedMaterials_.size()) privateMaterials_.resize(sharedMaterials_.size());
    Material* shared = sharedMaterials_[at].Get();
    // An empty slot yields null without an error, unlike an index out of range.
    if (!shared) return nullptr;
    // The slot already draws with our copy: hand that out again rather than copying a copy.
    if (privateMaterials_[at] && privateMaterials_[at].get() == shared) return shared;
    // Callers may still hold the earlier copy: keep it alive with the renderer.
    if (privateMaterials_[at]) retiredMaterials_.push_back(std::move(privateMaterials_[at]));
    privateMaterials_[at] = std::make_unique<Material>(*shared);
    // The slot must now point at the copy: the equality test above and HasPrivateMaterial both
    // rely on it. Without this, each call would copy again and Lookup would go on reading the
    // original.
    sharedMaterials_[at] = privateMaterials_[at].get();
    return privateMaterials_[at].get();
}

// Entries line up with the slots, so a slot without a material gives a null entry. Calling this
// switches every filled slot to a private copy.
std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> out;
    out.reserve(sharedMaterials_.size());
    for (int i = 0; i < MaterialCount(); ++i) out.push_back(GetMaterial(i));
    return out;
}

// Owning a copy is not enough, since SetSharedMaterial may have pointed the slot elsewhere; hence
// the pointer comparison. The index is checked against both lists because either can be the longer
// one.
bool Renderer::HasPrivateMaterial(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= privateMaterials_.size() || index >= MaterialCount()) return false;
    const size_t at = static_cast<size_t>(index);
    return privateMaterials_[at] && sharedMaterials_[at].Get() == privateMaterials_[at].get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    if (materialIndex < 0 || materialIndex >= MaterialCount()) {
        Log::Error(GetGameObject(), "Renderer on {0}: no material slot {1} for a property block (it has {2})",
                   OwnerName(), materialIndex, MaterialCount());
        return;
    }
    // Grows just far enough: a first block for slot 2 makes three entries, and 0 and 1 stay empty,
    // so they override nothing.
    if (slotBlocks_.size() <= static_cast<size_t>(materialIndex))
        slotBlocks_.resize(static_cast<size_t>(materialIndex) + 1);
    slotBlocks_[static_cast<size_t>(materialIndex)] = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& destination) const { destination = block_; }

// The destination is overwritten or cleared, so nothing it held before the call survives.
void Renderer::GetPropertyBlock(MaterialPropertyBlock& destination, int materialIndex) const {
    if (HasPropertyBlock(materialIndex)) destination = slotBlocks_[static_cast<size_t>(materialIndex)];
    else destination.Clear();
}

bool Renderer::HasPropertyBlock(int materialIndex) const {
    return materialIndex >= 0 && static_cast<size_t>(materialIndex) < slotBlocks_.size() &&
           !slotBlocks_[static_cast<size_t>(materialIndex)].IsEmpty();
}

// find returns an optional, and only an empty one passes the search on; a stored 0 or a null
// texture still counts as an answer. If slot 1's block holds 0.5 and the renderer's block holds 2,
// slot 1 gets 0.5 and slot 0 gets 2. An index with no slot skips the slot's block and the
// material, leaving the renderer's block and the globals.
template <class Find>
auto Renderer::Lookup(int materialIndex, Find&& find) const
    -> decltype(find(std::declval<const ShaderPropertySheet&>())) {
    if (HasPropertyBlock(materialIndex))
        if (auto v = find(slotBlocks_[static_cast<size_t>(materialIndex)].Properties())) return v;
    if (auto v = find(block_.Properties())) return v;
    if (const Material* m = GetSharedMaterial(materialIndex))
        if (auto v = find(m->Properties())) return v;
    return find(Shader::Globals());
}

std::optional<float> Renderer::GetEffectiveFloat(int id, int materialIndex) const {
    return Lookup(materialIndex, [id](const ShaderPropertySheet& s) -> std::optional<float> {
        if (const float* v = s.FindFloat(id)) return *v;
        return std::nullopt;
    });
}

std::optional<Vector4> Renderer::GetEffectiveVector(int id, int materialIndex) const {
    return Lookup(materialIndex, [id](const ShaderPropertySheet& s) -> std::optional<Vector4> {
        if (const Vector4* v = s.FindVector(id)) return *v;
        return std::nullopt;
    });
}

// Colours are stored as vectors in the sheets, so the vector search finds both kinds.
std::optional<Color> Renderer::GetEffectiveColor(int id, int materialIndex) const {
    const std::optional<Vector4> v = GetEffectiveVector(id, materialIndex);
    if (!v) return std::nullopt;
    return Color(v->x, v->y, v->z, v->w);
}

std::optional<Matrix4x4> Renderer::GetEffectiveMatrix(int id, int materialIndex) const {
    return Lookup(materialIndex, [id](const ShaderPropertySheet& s) -> std::optional<Matrix4x4> {
        if (const Matrix4x4* v = s.FindMatrix(id)) return *v;
        return std::nullopt;
    });
}

std::optional<Texture*> Renderer::GetEffectiveTexture(int id, int materialIndex) const {
    return Lookup(materialIndex, [id](const ShaderPropertySheet& s) -> std::optional<Texture*> {
        if (const Ref<Texture>* v = s.FindTexture(id)) return v->Get();
        return std::nullopt;
    });
}

// The span points into the sheet that answered, not into a copy, so it must not be kept across a
// change to that array or its sheet.
std::optional<std::span<const float>> Renderer::GetEffectiveFloatArray(int id, int materialIndex) const {
    return Lookup(materialIndex, [id](const ShaderPropertySheet& s) -> std::optional<std::span<const float>> {
        if (const std::vector<float>* v = s.FindFloatArray(id)) return std::span<const float>(*v);
        return std::nullopt;
    });
}

std::optional<std::span<const Vector4>> Renderer::GetEffectiveVectorArray(int id, int materialIndex) const {
    return Lookup(materialIndex, [id](const ShaderPropertySheet& s) -> std::optional<std::span<const Vector4>> {
        if (const std::vector<Vector4>* v = s.FindVectorArray(id)) return std::span<const Vector4>(*v);
        return std::nullopt;
    });
}

// Transforms all eight corners, because after a rotation the local minimum and maximum need not be
// the world extremes.
Bounds Renderer::GetBounds() const {
    const Transform* t = GetTransform();
    if (!t) return GetLocalBounds();
    const Matrix4x4 m = t->LocalToWorldMatrix();
    const Bounds local = GetLocalBounds();
    const Vector3 lo = local.Min(), hi = local.Max();
    // Starts as a zero-size box on corner 0; a box starting at the origin would wrongly take in
    // the origin as well.
    Bounds world(m.MultiplyPoint3x4(lo), Vector3());
    for (int i = 1; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the high side of x, y and z: i = 5 (binary 101) gives hi.x,
        // lo.y, hi.z.
        const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        world.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return world;
}

}  // namespace Engine
