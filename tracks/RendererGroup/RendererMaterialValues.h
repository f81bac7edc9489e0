// RendererMaterialValues: one renderer of a renderer group clip (RendererGroupAsset) and how its
// colour and colour intensity change over the clip. The renderer is named by a key of the playing
// player's reference table (a timeline file cannot name scene objects):
//   {"renderer": {"exposedName": "School/Window"}, "modifyIntensity": true, "startIntensity": 0,
//    "endIntensity": 2, "modifyColor": true, "startColor": "#FFFFFF", "endColor": "#FFD080",
//    "useLocalColorCurve": true, "colorCurve": {"linear": [0, 0, 1, 1]}}
// SetUp resolves it when the clip's behaviour is made and takes the renderer's shared override
// block and the ids of "_ColorIntensity" and "_Color"; an entry whose renderer is missing is never
// set up and is skipped.
#pragma once

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/ExposedReference.h"
#include "tracks/ClipCurves.h"

namespace Velmora::Tracks::RendererGroup {

class RendererMaterialValues {
public:
    static constexpr const char* COLOR_INTENSITY_VARIABLE = "_ColorIntensity";
    static constexpr const char* COLOR_NAME_VARIABLE = "_Color";

    Engine::ExposedReference<Engine::Renderer> renderer;
    bool modifyIntensity = false;
    float startIntensity = 1.0f;
    float endIntensity = 1.0f;
    bool useLocalIntensityCurve = false;
    Engine::AnimationCurve intensityCurve = EaseInOutCurve();
    bool modifyColor = false;
    Engine::Color startColor = Engine::Color::White();
    Engine::Color endColor = Engine::Color::White();
    bool useLocalColorCurve = false;
    Engine::AnimationCurve colorCurve = EaseInOutCurve();

    // The renderer through the player's reference table (or the default object), then its block
    // and ids; nothing when there is no renderer.
    void SetUp(const Engine::IReferenceTable* references);

    bool ModifyIntensity() const { return modifyIntensity; }
    float StartIntensity() const { return startIntensity; }
    float EndIntensity() const { return endIntensity; }
    bool UseLocalIntensityCurve() const { return useLocalIntensityCurve; }
    const Engine::AnimationCurve& IntensityCurve() const { return intensityCurve; }
    bool ModifyColor() const { return modifyColor; }
    const Engine::Color& StartColor() const { return startColor; }
    const Engine::Color& EndColor() const { return endColor; }
    bool UseLocalColorCurve() const { return useLocalColorCurve; }
    const Engine::AnimationCurve& ColorCurve() const { return colorCurve; }
    // The set-up renderer (null before set-up, or once destroyed).
    Engine::Renderer* Renderer() const { return resolved_.Get(); }
    Engine::MaterialPropertyBlock* PropertyBlock() const { return block_; }
    void SetPropertyBlock(Engine::MaterialPropertyBlock* block) { block_ = block; }
    int ColorIntensityId() const { return intensityId_; }
    void SetColorIntensityId(int id) { intensityId_ = id; }
    int ColorNameId() const { return colorId_; }
    void SetColorNameId(int id) { colorId_ = id; }

    template <class V>
    void Visit(V& v) {
        v("renderer", renderer);
        v("modifyIntensity", modifyIntensity);
        v("startIntensity", startIntensity);
        v("endIntensity", endIntensity);
        v("useLocalIntensityCurve", useLocalIntensityCurve);
        v("intensityCurve", intensityCurve);
        v("modifyColor", modifyColor);
        v("startColor", startColor);
        v("endColor", endColor);
        v("useLocalColorCurve", useLocalColorCurve);
        v("colorCurve", colorCurve);
    }

private:
    Engine::Ref<Engine::Renderer> resolved_;
    Engine::MaterialPropertyBlock* block_ = nullptr;
    int intensityId_ = -1;
    int colorId_ = -1;
};

}  // namespace Velmora::Tracks::RendererGroup
