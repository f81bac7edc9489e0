// The renderer property clips the effect-track benchmarks animate with: colour, float, both flicker
// variants and texture offset, in turn by index, so any count holds each kind a fifth of the time.
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/sequencer/PlayableAsset.h"
#include "tracks/RendererTrack.h"

namespace Bench {

inline std::shared_ptr<Engine::PlayableAsset> RendererClipOfKind(int i) {
    using namespace Velmora::Tracks;
    static const Engine::AnimationCurve flicker({{0.0f, 0.2f}, {0.1f, 1.0f}, {0.35f, 0.4f}, {0.5f, 0.9f}});
    switch (i % 5) {
        case 0: {
            auto a = std::make_shared<MaterialColorAsset>();
            a->endColor = Engine::Color(1.0f, 0.8f, 0.4f, 1.0f);
            return a;
        }
        case 1: {
            auto a = std::make_shared<MaterialFloatAsset>();
            a->valueName = "_Glow";
            a->endValue = 3.0f;
            return a;
        }
        case 2: {
            auto a = std::make_shared<MaterialColorFlickerAsset>();
            a->flickerCurve = flicker;
            return a;
        }
        case 3: {
            auto a = std::make_shared<MaterialFloatFlickerAsset>();
            a->valueName = "_ColorIntensity";
            a->flickerCurve = flicker;
            return a;
        }
        default: {
            auto a = std::make_shared<MaterialTextureOffsetAsset>();
            a->textureName = "_MainTex";
            return a;
        }
    }
}

}  // namespace Bench
