#include "tracks/ParentTrack.h"

#include "platform/reflect/Registry.h"
#include "tracks/ParentRendererBehaviour.h"

VELMORA_RECORD(Velmora::Tracks::ParentTrack);
VELMORA_RECORD(Velmora::Tracks::ParentMaterialColorAsset);
VELMORA_RECORD(Velmora::Tracks::ParentMaterialColorFlickerAsset);
VELMORA_RECORD(Velmora::Tracks::ParentMaterialFloatAsset);
VELMORA_RECORD(Velmora::Tracks::ParentMaterialFloatFlickerAsset);
VELMORA_RECORD(Velmora::Tracks::ParentMaterialTextureOffsetAsset);

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialColorAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<ParentMaterialColorBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->startColor = startColor;
    b->endColor = endColor;
    b->colorName = colorName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialColorFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<ParentMaterialColorFlickerBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->flickerCurve = ShareCurve(context, *this, flickerCurve);
    b->startColor = startColor;
    b->endColor = endColor;
    b->colorName = colorName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialFloatAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<ParentMaterialFloatBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->startValue = startValue;
    b->endValue = endValue;
    b->valueName = valueName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialFloatFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<ParentMaterialFloatFlickerBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->flickerCurve = ShareCurve(context, *this, flickerCurve);
    b->startValue = startValue;
    b->endValue = endValue;
    b->valueName = valueName;
    return b;
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialTextureOffsetAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<ParentMaterialTextureOffsetBehaviour>();
    b->curve = ShareCurve(context, *this, animationCurve);
    b->startValue = startValue;
    b->endValue = endValue;
    b->textureName = textureName;
    return b;
}

}  // namespace Velmora::Tracks
