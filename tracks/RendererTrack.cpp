#include "tracks/RendererTrack.h"

#include "platform/reflect/Registry.h"
#include "tracks/RendererBehaviour.h"

VELMORA_RECORD(Velmora::Tracks::RendererTrack);
VELMORA_RECORD(Velmora::Tracks::MaterialColorAsset);
VELMORA_RECORD(Velmora::Tracks::MaterialColorFlickerAsset);
VELMORA_RECORD(Velmora::Tracks::MaterialFloatAsset);
VELMORA_RECORD(Velmora::Tracks::MaterialFloatFlickerAsset);
VELMORA_RECORD(Velmora::Tracks::MaterialTextureOffsetAsset);

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> MaterialColorAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<RendererColorBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->startColor = startColor;
    b->endColor = endColor;
    b->colorName = colorName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> MaterialColorFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<RendererColorFlickerBehaviour>();
    b->curve = ShareCurve(context, *this, curve);
    b->flickerCurve = ShareCurve(context, *this, flickerCurve);
    b->startColor = startColor;
    b->endColor = endColor;
    b->colorName = colorName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> MaterialFloatAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<RendererFloatBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->startValue = startValue;
    b->endValue = endValue;
    b->valueName = valueName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> MaterialFloatFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<RendererFloatFlickerBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->flickerCurve = ShareCurve(context, *this, flickerCurve);
    b->startValue = startValue;
    b->endValue = endValue;
    b->valueName = valueName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> MaterialTextureOffsetAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<RendererTextureOffsetBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->startValue = startValue;
    b->endValue = endValue;
    b->textureName = textureName;
    return b;
}

}  // namespace Velmora::Tracks
