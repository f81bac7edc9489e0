/*
 * Points a timeline's nested-player clips at one object by writing the director's reference table,
 * leaving the clips themselves unchanged.
 */
#include "timeline/TimelinePlayerReferenceFiller.h"

#include "platform/reflect/Registry.h"
#include "platform/sequencer/NestedPlayerClip.h"

namespace Velmora {

void TimelinePlayerReferenceFiller::Fill() {
    Engine::TimelinePlayer* d = director.Get();
    Engine::GameObject* t = target.Get();
    if (!d || !t) return;
    const Engine::TimelineAsset* timeline = d->GetTimeline();
    if (!timeline) return;
    // Clips with another kind of asset are passed over; clips that share an exposed name write the
    // same entry with the same target.
    for (const Engine::TrackAsset* track : timeline->GetOutputTracks())
        for (const auto& clip : track->GetClips())
            if (const auto* nested = clip->GetAsset<Engine::NestedPlayerClip>())
                d->SetReferenceValue(nested->sourceGameObject.exposedName, t);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TimelinePlayerReferenceFiller);
VELMORA_METHOD(Velmora::TimelinePlayerReferenceFiller, Fill);
