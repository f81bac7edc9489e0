/*
 * Computes one shader value per evaluated frame, stores it in the renderer's override block, then
 * sets that block on the renderer. BindTarget supplies the renderer and block, and OnGraphStart
 * resolves the property id. Each derived Interpolate calls its Change method before the base
 * Interpolate, because the reverse order would apply the previous value. The flicker classes
 * replace only the Change method.
 */
#include "tracks/RendererBehaviour.h"

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "tracks/MaterialClipSettings.h"

namespace Velmora::Tracks {

using Engine::Color;
using Engine::Vector2;

void RendererBehaviour::BindTarget(Engine::Object* binding) {
    // Keeps renderer and props a matching pair: they are set together below, and neither changes
    // while a renderer is held.
    if (renderer) return;
    if (auto* bound = dynamic_cast<Engine::Renderer*>(binding)) {
        renderer = bound;
        // props points into the store and is not owned here, so the block's address must stay
        // valid while the clip uses it.
        props = &MaterialPropertyBlockDictionary::GetProp(bound->GetInstanceID());
    }
}

void RendererBehaviour::PrepareFor(Engine::Object* target) {
    // Uses the same key as BindTarget but leaves renderer and props unset.
    if (auto* bound = dynamic_cast<Engine::Renderer*>(target))
        MaterialPropertyBlockDictionary::Prepare(bound->GetInstanceID());
}

void RendererBehaviour::Interpolate(float) {
    if (Engine::Renderer* r = renderer.Get(); r && props) r->SetPropertyBlock(*props);
}

// ---------------------------------------------------------------- colour

void RendererColorBehaviour::OnGraphStart() {
    // -1 means not resolved yet; once an id is stored, a later change of colorName has no effect.
    if (colorID == -1) colorID = Engine::Shader::PropertyToID(colorName);
}

void RendererColorBehaviour::Interpolate(float t) {
    ChangeMaterialPropetyBlock(t);
    RendererBehaviour::Interpolate(t);
}

void RendererColorBehaviour::ChangeMaterialPropetyBlock(float t) {
    if (props) props->SetColor(colorID, Color::Lerp(startColor, endColor, Evaluate(curve, t)));
}

void RendererColorFlickerBehaviour::ChangeMaterialPropetyBlock(float t) {
    const float f = FlickerFactor(flickerCurve, time);
    if (props) props->SetColor(colorID, Color::Lerp(startColor, endColor, f * Evaluate(curve, t)));
}

// ---------------------------------------------------------------- float

void RendererFloatBehaviour::OnGraphStart() {
    if (valueID == -1) valueID = Engine::Shader::PropertyToID(valueName);
}

void RendererFloatBehaviour::Interpolate(float t) {
    ChangeMaterialPropertyBlock(t);
    RendererBehaviour::Interpolate(t);
}

void RendererFloatBehaviour::ChangeMaterialPropertyBlock(float t) {
    if (props) props->SetFloat(valueID, Engine::Mathf::Lerp(startValue, endValue, Evaluate(curve, t)));
}

void RendererFloatFlickerBehaviour::ChangeMaterialPropertyBlock(float t) {
    const float f = FlickerFactor(flickerCurve, time);
    // The factor scales the curve's value, not the result: from 2 to 10 with curve 0.5 and factor
    // 0.5, the blend is 0.25 and the value 4.
    if (props) props->SetFloat(valueID, Engine::Mathf::Lerp(startValue, endValue, f * Evaluate(curve, t)));
}

// ---------------------------------------------------------------- texture offset

void RendererTextureOffsetBehaviour::OnGraphStart() {
    if (valueID == -1) valueID = Engine::Shader::TextureScaleOffsetID(Engine::Shader::PropertyToID(textureName));
}

void RendererTextureOffsetBehaviour::Interpolate(float t) {
    // Tiling and offset share one vector, so the tiling has to be read before the write. With the
    // renderer gone, the last tiling read is kept.
    if (const Engine::Renderer* r = renderer.Get()) originalTiling = SharedTiling(*r, valueID);
    ChangeMaterialPropertyBlock(t);
    RendererBehaviour::Interpolate(t);
}

void RendererTextureOffsetBehaviour::ChangeMaterialPropertyBlock(float t) {
    if (!props) return;
    const Vector2 offset = Vector2::Lerp(startValue, endValue, Evaluate(curve, t));
    // Tiling (2, 2) with an offset of (0.25, 0.25) gives (2, 2, 0.25, 0.25).
    resultingST = {originalTiling.x, originalTiling.y, offset.x, offset.y};
    props->SetVector(valueID, resultingST);
}

}  // namespace Velmora::Tracks
