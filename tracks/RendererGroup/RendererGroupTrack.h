// RendererGroupTrack: a track bound to nothing whose clips (RendererGroupAsset) change the colour and
// colour intensity of the renderers they list, each entry with its own range and, if wished, its own
// curve (RendererMaterialValues), all driven by one clip and following the effect clips' conventions
// (TimeBasedBehaviour). Entries are set up once, when the player builds its graph; entries whose
// renderer the player cannot resolve are skipped.
//   {"type": "RendererGroupTrack", "name": "Windows", "clips": [{"start": 2, "duration": 6, "asset":
//     {"type": "RendererGroupAsset", "globalIntensityCurve": {"linear": [0, 0, 1, 1]},
//      "rendererMaterials": [ENTRY, …]}}]}
#pragma once

#include <memory>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "tracks/ClipCurves.h"
#include "tracks/RendererGroup/RendererMaterialValues.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks::RendererGroup {

class RendererGroupBehaviour : public TimeBasedBehaviour {
public:
    // The clip's entries, set up for this behaviour's player (each player resolves its own renderers).
    std::vector<RendererMaterialValues> RendererMaterials;
    SharedCurve globalIntensityCurve;
    SharedCurve globalColorCurve;
    const RendererMaterialValues* currentRendererValue = nullptr;  // the entry being processed

    void Interpolate(float t) override;
};

class RendererGroupAsset : public Engine::PlayableAsset {
public:
    Engine::AnimationCurve globalIntensityCurve = EaseInOutCurve();
    Engine::AnimationCurve globalColorCurve = EaseInOutCurve();
    std::vector<RendererMaterialValues> rendererMaterials;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext& context) const override;

    template <class V>
    void Visit(V& v) {
        v("globalIntensityCurve", globalIntensityCurve);
        v("globalColorCurve", globalColorCurve);
        v("rendererMaterials", rendererMaterials);
    }
};

class RendererGroupTrack : public Engine::TrackKind<void, RendererGroupAsset> {};

}  // namespace Velmora::Tracks::RendererGroup
