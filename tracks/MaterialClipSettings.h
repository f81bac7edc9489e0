// MaterialClipSettings: what the renderer clips and the parent material clips hand the behaviours
// they make. Both families' colour, float and texture-offset clips carry the same settings under
// the same names (start and end values, the shader value's name, a curve shared with the
// behaviour), and both families' texture-offset behaviours keep the tiling of the renderer's shared
// material.
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/sequencer/PlayableAsset.h"
#include "tracks/ClipCurves.h"

namespace Velmora::Tracks {

// A colour clip's behaviour B: startColor, endColor, colorName and the curve.
template <class B, class Asset>
std::unique_ptr<B> MakeColorClip(const Engine::BehaviourContext& context, const Asset& asset,
                                 const Engine::AnimationCurve& curve) {
    auto b = std::make_unique<B>();
    b->curve = ShareCurve(context, asset, curve);
    b->startColor = asset.startColor;
    b->endColor = asset.endColor;
    b->colorName = asset.colorName;
    return b;
}

// A float clip's behaviour B: startValue, endValue, valueName and the curve.
template <class B, class Asset>
std::unique_ptr<B> MakeFloatClip(const Engine::BehaviourContext& context, const Asset& asset,
                                 const Engine::AnimationCurve& curve) {
    auto b = std::make_unique<B>();
    b->curve = ShareCurve(context, asset, curve);
    b->startValue = asset.startValue;
    b->endValue = asset.endValue;
    b->valueName = asset.valueName;
    return b;
}

// A texture-offset clip's behaviour B: startValue, endValue, textureName and the curve.
template <class B, class Asset>
std::unique_ptr<B> MakeTextureOffsetClip(const Engine::BehaviourContext& context, const Asset& asset,
                                         const Engine::AnimationCurve& curve) {
    auto b = std::make_unique<B>();
    b->curve = ShareCurve(context, asset, curve);
    b->startValue = asset.startValue;
    b->endValue = asset.endValue;
    b->textureName = asset.textureName;
    return b;
}

// The flicker variants: the same, with the asset's flicker curve shared too.
template <class Made>
Made WithFlicker(const Engine::BehaviourContext& context, const Engine::PlayableAsset& asset,
                 const Engine::AnimationCurve& flickerCurve, Made made) {
    made->flickerCurve = ShareCurve(context, asset, flickerCurve);
    return made;
}

// The tiling (the scale half of "<texture>_ST", by the id of that vector) of the renderer's
// shared material; (1, 1) when it has none.
inline Engine::Vector2 SharedTiling(const Engine::Renderer& renderer, int scaleOffsetId) {
    const Engine::Material* material = renderer.GetSharedMaterial();
    const Engine::Vector4* st = material ? material->Properties().FindVector(scaleOffsetId) : nullptr;
    return st ? Engine::Vector2(st->x, st->y) : Engine::Vector2::One();
}

}  // namespace Velmora::Tracks
