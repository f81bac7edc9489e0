/*
 * Makes the behaviour of a renderer group clip and applies it. CreateBehaviour shares the two
 * global curves but copies the entries, because SetUp writes into them; Interpolate then passes
 * each entry, with both curves, to InterpolateEntry.
 */
#include "tracks/RendererGroup/RendererGroupTrack.h"

#include "platform/reflect/Registry.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tracks/RendererGroup/GroupEntries.h"

VELMORA_RECORD(Velmora::Tracks::RendererGroup::RendererGroupTrack);
VELMORA_RECORD(Velmora::Tracks::RendererGroup::RendererGroupAsset);

namespace Velmora::Tracks::RendererGroup {

void RendererGroupBehaviour::Interpolate(float t) {
    for (const RendererMaterialValues& entry : RendererMaterials) {
        // Points into RendererMaterials and stays on the last entry after the loop, so resizing
        // the vector would leave it dangling.
        currentRendererValue = &entry;
        InterpolateEntry(entry, t, globalIntensityCurve, globalColorCurve);
    }
}

std::unique_ptr<Engine::ClipBehaviour> RendererGroupAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto b = std::make_unique<RendererGroupBehaviour>();
    b->globalIntensityCurve = ShareCurve(context, *this, globalIntensityCurve);
    b->globalColorCurve = ShareCurve(context, *this, globalColorCurve);
    // The settings are the clip's; what set-up resolves belongs to this player's graph.
    b->RendererMaterials = rendererMaterials;
    // By reference, so that what SetUp resolves is kept in the behaviour's entries.
    for (RendererMaterialValues& entry : b->RendererMaterials) entry.SetUp(&context.player);
    return b;
}

}  // namespace Velmora::Tracks::RendererGroup
