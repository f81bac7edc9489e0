/*
 * Drives one shader value on all renderers found under a parent object. BindTarget collects the
 * renderers and their property blocks into two parallel lists, and OnGraphStart turns the shader
 * name into an id. At each write, Interpolate lets the subclass fill the blocks through
 * ChangeMaterialPropertyBlock, then sets them on the renderers. PrepareFor may run earlier to do
 * the allocating work ahead of the first bind.
 */
#include "tracks/ParentRendererBehaviour.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "tracks/MaterialClipSettings.h"

namespace Velmora::Tracks {

using Engine::Color;
using Engine::Vector2;

void ParentRendererBehaviour::BindTarget(Engine::Object* binding) {
    if (found_) return;
    const auto* parent = dynamic_cast<Engine::GameObject*>(binding);
    if (!parent) return;
    // Set even when no renderer turns up, so the search runs once and children added later are not
    // picked up.
    found_ = true;
    parent->ForEachInChildren(true, [this](Engine::Component* c) {
        if (auto* r = dynamic_cast<Engine::Renderer*>(c)) {
            renderers.emplace_back(r);
            // The block's address is kept, so the dictionary's entry must stay in place while this
            // behaviour lives. Index i in props belongs to index i in renderers.
            props.push_back(&MaterialPropertyBlockDictionary::GetProp(r->GetInstanceID()));
        }
        return false;
    });
}

// Only counts and prepares; found_ stays false, so BindTarget still does the real collecting, into
// lists that already have room.
void ParentRendererBehaviour::PrepareFor(Engine::Object* target) {
    const auto* parent = dynamic_cast<Engine::GameObject*>(target);
    if (found_ || !parent) return;
    size_t count = 0;
    parent->ForEachInChildren(true, [&count](Engine::Component* c) {
        if (auto* r = dynamic_cast<Engine::Renderer*>(c)) {
            ++count;
            MaterialPropertyBlockDictionary::Prepare(r->GetInstanceID());
        }
        return false;
    });
    renderers.reserve(count);
    props.reserve(count);
}

void ParentRendererBehaviour::Interpolate(float t) {
    ChangeMaterialPropertyBlock(t);
    // A renderer that is gone is skipped but keeps its slot, so the two lists stay aligned.
    for (size_t i = 0; i < renderers.size(); ++i)
        if (Engine::Renderer* r = renderers[i].Get()) r->SetPropertyBlock(*props[i]);
}

// ---------------------------------------------------------------- colour

void ParentMaterialColorBehaviour::OnGraphStart() {
    // -1 marks an id not yet looked up, so a restarted graph reuses the first result.
    if (colorID == -1) colorID = Engine::Shader::PropertyToID(colorName);
}

void ParentMaterialColorBehaviour::WriteColor(float k) {
    const Color c = Color::Lerp(startColor, endColor, k);
    for (Engine::MaterialPropertyBlock* block : props) block->SetColor(colorID, c);
}

void ParentMaterialColorBehaviour::ChangeMaterialPropertyBlock(float t) { WriteColor(Evaluate(curve, t)); }

void ParentMaterialColorFlickerBehaviour::ChangeMaterialPropertyBlock(float t) {
    // Reads the flicker curve at time, not at t, so the pattern's pace does not stretch with the
    // clip's length.
    flicker = FlickerFactor(flickerCurve, time);
    WriteColor(flicker * Evaluate(curve, t));
}

// ---------------------------------------------------------------- float

void ParentMaterialFloatBehaviour::OnGraphStart() {
    if (valueID == -1) valueID = Engine::Shader::PropertyToID(valueName);
}

void ParentMaterialFloatBehaviour::WriteFloat(float k) {
    const float value = Engine::Mathf::Lerp(startValue, endValue, k);
    for (Engine::MaterialPropertyBlock* block : props) block->SetFloat(valueID, value);
}

void ParentMaterialFloatBehaviour::ChangeMaterialPropertyBlock(float t) { WriteFloat(Evaluate(curve, t)); }

void ParentMaterialFloatFlickerBehaviour::ChangeMaterialPropertyBlock(float t) {
    flicker = FlickerFactor(flickerCurve, time);
    WriteFloat(flicker * Evaluate(curve, t));
}

// ---------------------------------------------------------------- texture offset

void ParentMaterialTextureOffsetBehaviour::OnGraphStart() {
    // The id is that of the texture's scale and offset vector, not of the texture itself.
    if (valueID == -1) valueID = Engine::Shader::TextureScaleOffsetID(Engine::Shader::PropertyToID(textureName));
}

void ParentMaterialTextureOffsetBehaviour::PrepareFor(Engine::Object* target) {
    ParentRendererBehaviour::PrepareFor(target);
    // The base call reserves without adding elements, so the renderer count shows in capacity()
    // while size() may still be 0.
    originalTilings.reserve(renderers.capacity());
}

void ParentMaterialTextureOffsetBehaviour::Interpolate(float t) {
    // Read anew at every write (a material may change its tiling), into storage kept between frames.
    originalTilings.resize(renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i)
        if (const Engine::Renderer* r = renderers[i].Get()) originalTilings[i] = SharedTiling(*r, valueID);
    // Comes last because the base calls ChangeMaterialPropertyBlock, which needs the tilings just
    // read.
    ParentRendererBehaviour::Interpolate(t);
}

void ParentMaterialTextureOffsetBehaviour::ChangeMaterialPropertyBlock(float t) {
    const Vector2 offset = Vector2::Lerp(startValue, endValue, Evaluate(curve, t));
    for (size_t i = 0; i < props.size(); ++i) {
        const Vector2 tiling = i < originalTilings.size() ? originalTilings[i] : Vector2::One();
        // Tiling and offset share one vector, so writing the offset must restate the tiling.
        // Tiling (2, 2) with an offset going from (0, 0) to (1, 0) at factor 0.25 gives (2, 2,
        // 0.25, 0).
        resultingST = {tiling.x, tiling.y, offset.x, offset.y};
        props[i]->SetVector(valueID, resultingST);
    }
}

}  // namespace Velmora::Tracks
