/*
 * Registers the parent track with its five value clip assets, and builds for each asset the
 * behaviour that plays it. Each CreateBehaviour passes the context, the asset itself and its main
 * curve to a helper template, and the type in angle brackets selects the behaviour that works on a
 * whole hierarchy. The two flicker kinds send that result on through WithFlicker together with
 * their second curve.
 */
#include "tracks/ParentTrack.h"

#include "platform/reflect/Registry.h"
#include "tracks/MaterialClipSettings.h"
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
    return MakeColorClip<ParentMaterialColorBehaviour>(context, *this, animationCurve);
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialColorFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    // The inner call runs first, so WithFlicker receives a behaviour that has already been made,
    // along with flickerCurve.
    return WithFlicker(context, *this, flickerCurve,
                       MakeColorClip<ParentMaterialColorFlickerBehaviour>(context, *this, animationCurve));
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialFloatAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    return MakeFloatClip<ParentMaterialFloatBehaviour>(context, *this, animationCurve);
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialFloatFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    return WithFlicker(context, *this, flickerCurve,
                       MakeFloatClip<ParentMaterialFloatFlickerBehaviour>(context, *this, animationCurve));
}

std::unique_ptr<Engine::ClipBehaviour> ParentMaterialTextureOffsetAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    // Only authored values go in here. The behaviour finds the renderers, and with them the
    // original tilings, once a scene object is bound.
    return MakeTextureOffsetClip<ParentMaterialTextureOffsetBehaviour>(context, *this, animationCurve);
}

}  // namespace Velmora::Tracks
