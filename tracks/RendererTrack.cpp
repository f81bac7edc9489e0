/*
 * Turns the authored material clips into the behaviours that animate a renderer. Each
 * CreateBehaviour mostly picks the behaviour class and passes the context, the asset and its curve
 * to a Make helper; the flicker kinds then send the result through WithFlicker with a second
 * curve.
 */
#include "tracks/RendererTrack.h"

#include "platform/reflect/Registry.h"
#include "tracks/MaterialClipSettings.h"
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
    // The curve is passed as a member of this asset because the behaviour shares it with the clip.
    return MakeColorClip<RendererColorBehaviour>(context, *this, animationCurve);
}

std::unique_ptr<Engine::ClipBehaviour> MaterialColorFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    // The inner call builds the colour behaviour from curve, which has the role animationCurve has
    // in the plain colour clip; flickerCurve goes to WithFlicker alone.
    return WithFlicker(context, *this, flickerCurve,
                       MakeColorClip<RendererColorFlickerBehaviour>(context, *this, curve));
}

std::unique_ptr<Engine::ClipBehaviour> MaterialFloatAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    return MakeFloatClip<RendererFloatBehaviour>(context, *this, animationCurve);
}

std::unique_ptr<Engine::ClipBehaviour> MaterialFloatFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    return WithFlicker(context, *this, flickerCurve,
                       MakeFloatClip<RendererFloatFlickerBehaviour>(context, *this, animationCurve));
}

std::unique_ptr<Engine::ClipBehaviour> MaterialTextureOffsetAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    return MakeTextureOffsetClip<RendererTextureOffsetBehaviour>(context, *this, animationCurve);
}

}  // namespace Velmora::Tracks
