// ParentMaterialGroupAsset: the group clip of a ParentTrack. Its entries (MaterialGroupValues) are
// matched by position to the active renderers under the track's bound scene object, looked up again
// every frame of the clip (hierarchy order), so deactivating a renderer shifts the matching: entry i
// drives the i-th renderer active now. Entries beyond the renderers found are not set up this frame
// and are skipped; renderers beyond the entries are left alone. Otherwise as RendererGroupAsset.
//   {"type": "ParentMaterialGroupAsset", "rendererMaterials": [ENTRY, …]} on a ParentTrack
#pragma once

#include <memory>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/Renderer.h"
#include "platform/sequencer/PlayableAsset.h"
#include "tracks/ClipCurves.h"
#include "tracks/RendererGroup/MaterialGroupValues.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks::RendererGroup {

class ParentMaterialGroupBehaviour : public TimeBasedBehaviour {
public:
    std::vector<MaterialGroupValues> RendererMaterials;  // the clip's entries, set up by this behaviour
    SharedCurve globalIntensityCurve;
    SharedCurve globalColorCurve;
    const MaterialGroupValues* currentRendererValue = nullptr;

    void Interpolate(float t) override;
    // Room for every renderer under the bound object as it is now (active or not), and the
    // blocks of those the entries may drive made ready.
    void PrepareFor(Engine::Object* target) override;

protected:
    void BindTarget(Engine::Object* binding) override;

private:
    std::vector<Engine::Renderer*> found_;  // this frame's renderers; the storage is kept
};

class ParentMaterialGroupAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve globalIntensityCurve = EaseInOutCurve();
    Engine::AnimationCurve globalColorCurve = EaseInOutCurve();
    std::vector<MaterialGroupValues> rendererMaterials;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("globalIntensityCurve", globalIntensityCurve);
        v("globalColorCurve", globalColorCurve);
        v("rendererMaterials", rendererMaterials);
    }
};

}  // namespace Velmora::Tracks::RendererGroup
