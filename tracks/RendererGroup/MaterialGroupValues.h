// MaterialGroupValues: one entry of a parent material group clip (ParentMaterialGroupAsset): how
// the colour and colour intensity of the renderer at the entry's position under the track's scene
// object change over the clip. The renderer is not authored: the clip's behaviour matches entries
// to the renderers it finds by position, every frame, and sets them up (SetUp) with the renderer's
// shared block and the ids of the entry's two value names.
//   {"modifyIntensity": true, "startIntensity": 0, "endIntensity": 1, "intensityName": "_Glow"}
#pragma once

#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "tracks/ClipCurves.h"

namespace Velmora::Tracks::RendererGroup {

class MaterialGroupValues {
public:
    Engine::Ref<Engine::GameObject> objectToModify;  // filled by SetUp
    Engine::Ref<Engine::Renderer> renderer;          // filled by SetUp
    bool modifyIntensity = false;
    float startIntensity = 1.0f;
    float endIntensity = 1.0f;
    bool useLocalIntensityCurve = false;
    Engine::AnimationCurve intensityCurve = EaseInOutCurve();
    std::string intensityName = "_ColorIntensity";
    bool modifyColor = false;
    Engine::Color startColor = Engine::Color::White();
    Engine::Color endColor = Engine::Color::White();
    bool useLocalColorCurve = false;
    Engine::AnimationCurve colorCurve = EaseInOutCurve();
    std::string colorName = "_Color";

    // Takes renderer (nothing when null): its object, its shared block, the ids of the two names.
    void SetUp(Engine::Renderer* target);
    // No renderer at this entry's position now: the entry is skipped until it has one again.
    void Unset();

    bool ModifyIntensity() const { return modifyIntensity; }
    float StartIntensity() const { return startIntensity; }
    float EndIntensity() const { return endIntensity; }
    bool UseLocalIntensityCurve() const { return useLocalIntensityCurve; }
    const Engine::AnimationCurve& IntensityCurve() const { return intensityCurve; }
    const std::string& IntensityName() const { return intensityName; }
    bool ModifyColor() const { return modifyColor; }
    const Engine::Color& StartColor() const { return startColor; }
    const Engine::Color& EndColor() const { return endColor; }
    bool UseLocalColorCurve() const { return useLocalColorCurve; }
    const Engine::AnimationCurve& ColorCurve() const { return colorCurve; }
    const std::string& ColorName() const { return colorName; }
    Engine::GameObject* ObjectToModify() const { return objectToModify.Get(); }
    Engine::Renderer* Renderer() const { return renderer.Get(); }
    Engine::MaterialPropertyBlock* PropertyBlock() const { return block_; }
    void SetPropertyBlock(Engine::MaterialPropertyBlock* block) { block_ = block; }
    int ColorIntensityId() const { return intensityId_; }
    void SetColorIntensityId(int id) { intensityId_ = id; }
    int ColorNameId() const { return colorId_; }
    void SetColorNameId(int id) { colorId_ = id; }

    template <class V>
    void Visit(V& v) {
        v("modifyIntensity", modifyIntensity);
        v("startIntensity", startIntensity);
        v("endIntensity", endIntensity);
        v("useLocalIntensityCurve", useLocalIntensityCurve);
        v("intensityCurve", intensityCurve);
        v("intensityName", intensityName);
        v("modifyColor", modifyColor);
        v("startColor", startColor);
        v("endColor", endColor);
        v("useLocalColorCurve", useLocalColorCurve);
        v("colorCurve", colorCurve);
        v("colorName", colorName);
    }

private:
    Engine::MaterialPropertyBlock* block_ = nullptr;
    int intensityId_ = -1;
    int colorId_ = -1;
};

}  // namespace Velmora::Tracks::RendererGroup
