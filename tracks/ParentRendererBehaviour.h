// ParentRendererBehaviour and its five clip behaviours: the renderer clips of RendererBehaviour.h,
// for every renderer under one scene object at once (the object itself and all its children,
// inactive ones included, in hierarchy order), each through its own shared override block.
//  - The renderers are found once, the first frame the track's bound object is a scene object;
//    renderers added later are not picked up, destroyed ones are skipped when blocks are applied.
//  - One value is computed per frame and written into every block; texture offsets keep each
//    renderer's own material tiling.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "tracks/ClipCurves.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {

class ParentRendererBehaviour : public TimeBasedBehaviour {
public:
    std::vector<Engine::Ref<Engine::Renderer>> renderers;
    std::vector<Engine::MaterialPropertyBlock*> props;  // one per renderer, same order

    // Whether the renderers have been looked up (under a scene object that was bound).
    bool HasRenderers() const { return found_; }

    // ChangeMaterialPropertyBlock, then every block applied to its renderer that still exists.
    void Interpolate(float t) override;
    virtual void ChangeMaterialPropertyBlock(float t) = 0;
    // Room for the renderers under the bound object as it is now, and their blocks made ready.
    void PrepareFor(Engine::Object* target) override;

protected:
    void BindTarget(Engine::Object* binding) override;

private:
    bool found_ = false;
};

class ParentMaterialColorBehaviour : public ParentRendererBehaviour {
public:
    SharedCurve curve;
    Engine::Color startColor = Engine::Color::Black();
    Engine::Color endColor = Engine::Color::White();
    std::string colorName = "_Color";
    int colorID = -1;

    void OnGraphStart() override;
    void ChangeMaterialPropertyBlock(float t) override;

protected:
    void WriteColor(float k);
};

class ParentMaterialColorFlickerBehaviour : public ParentMaterialColorBehaviour {
public:
    SharedCurve flickerCurve;
    float flicker = 0.0f;  // the last flicker factor

    void ChangeMaterialPropertyBlock(float t) override;
};

class ParentMaterialFloatBehaviour : public ParentRendererBehaviour {
public:
    SharedCurve curve;
    float startValue = 0.0f;
    float endValue = 1.0f;
    std::string valueName = "_Value";
    int valueID = -1;

    void OnGraphStart() override;
    void ChangeMaterialPropertyBlock(float t) override;

protected:
    void WriteFloat(float k);
};

class ParentMaterialFloatFlickerBehaviour : public ParentMaterialFloatBehaviour {
public:
    SharedCurve flickerCurve;
    float flicker = 0.0f;

    void ChangeMaterialPropertyBlock(float t) override;
};

class ParentMaterialTextureOffsetBehaviour : public ParentRendererBehaviour {
public:
    SharedCurve curve;
    Engine::Vector2 startValue{0.0f, 0.0f};
    Engine::Vector2 endValue{1.0f, 1.0f};
    std::string textureName = "_Value";
    int valueID = -1;                              // of "<textureName>_ST"
    std::vector<Engine::Vector2> originalTilings;  // one per renderer
    Engine::Vector4 resultingST;

    void OnGraphStart() override;
    void PrepareFor(Engine::Object* target) override;
    void Interpolate(float t) override;
    void ChangeMaterialPropertyBlock(float t) override;
};

}  // namespace Velmora::Tracks
