// RendererBehaviour and its five clip behaviours: a colour, a float or a texture offset of one
// renderer, written into the renderer's one override block (MaterialPropertyBlockDictionary) and
// applied to it every evaluated frame; the shared material is never touched.
//  - The renderer is the track's bound object, taken while none is cached (a binding of another
//    kind, or none, leaves the clip writing nothing); the block is the renderer's shared one, so a
//    colour clip and a float clip on one renderer both show.
//  - Shader value names become ids once, at graph start.
//  - value = lerp(start, end, curve(t)), the factor clamped to 0..1; the flicker variants multiply
//    the curve's value by the flicker factor (FlickerFactor) first.
//  - Texture offset: only the offset moves; the scale half of "<texture>_ST" is the tiling the
//    renderer's shared material has for the texture now, read anew at every write.
//  - A renderer destroyed while its clip runs is no longer applied to; values still go into its
//    block.
#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "tracks/ClipCurves.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

class RendererBehaviour : public TimeBasedBehaviour {
public:
    Engine::MaterialPropertyBlock* props = nullptr;  // the renderer's block in the shared store
    Engine::Ref<Engine::Renderer> renderer;

    // Applies the block to the renderer, when it still exists.
    void Interpolate(float t) override;
    // Makes the bound renderer's block ready.
    void PrepareFor(Engine::Object* target) override;

protected:
    void BindTarget(Engine::Object* binding) override;
};

class RendererColorBehaviour : public RendererBehaviour {
public:
    SharedCurve curve;
    Engine::Color startColor = Engine::Color::Black();
    Engine::Color endColor = Engine::Color::White();
    std::string colorName = "_Color";
    int colorID = -1;

    void OnGraphStart() override;
    void Interpolate(float t) override;
    virtual void ChangeMaterialPropetyBlock(float t);
};

class RendererColorFlickerBehaviour : public RendererColorBehaviour {
public:
    SharedCurve flickerCurve;

    void ChangeMaterialPropetyBlock(float t) override;
};

class RendererFloatBehaviour : public RendererBehaviour {
public:
    SharedCurve curve;
    float startValue = 0.0f;
    float endValue = 1.0f;
    std::string valueName = "_Value";
    int valueID = -1;

    void OnGraphStart() override;
    void Interpolate(float t) override;
    virtual void ChangeMaterialPropertyBlock(float t);
};

class RendererFloatFlickerBehaviour : public RendererFloatBehaviour {
public:
    SharedCurve flickerCurve;

    void ChangeMaterialPropertyBlock(float t) override;
};

class RendererTextureOffsetBehaviour : public RendererBehaviour {
public:
    SharedCurve curve;
    Engine::Vector2 startValue{0.0f, 0.0f};
    Engine::Vector2 endValue{1.0f, 1.0f};
    std::string textureName = "_Value";
    Engine::Vector2 originalTiling{1.0f, 1.0f};
    int valueID = -1;  // of "<textureName>_ST"
    Engine::Vector4 resultingST;

    void OnGraphStart() override;
    void Interpolate(float t) override;
    virtual void ChangeMaterialPropertyBlock(float t);
};

}  // namespace Velmora::Tracks
