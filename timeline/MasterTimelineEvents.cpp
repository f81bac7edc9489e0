/*
 * Forwards each signal reaction to the application event of the same name and keeps no state of
 * its own.
 */
#include "timeline/MasterTimelineEvents.h"

#include "core/ApplicationEvents.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void MasterTimelineEvents::OnSceneFinish() { ApplicationEvents::OnSceneFinish.Raise(); }

void MasterTimelineEvents::OnChapterFinish() { ApplicationEvents::OnChapterFinish.Raise(); }

void MasterTimelineEvents::LoadNextScene() { ApplicationEvents::LoadNextScene.Raise(); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MasterTimelineEvents);
// The authored reactions call these methods by name, so a rename must be made there too.
VELMORA_METHOD(Velmora::MasterTimelineEvents, OnSceneFinish);
VELMORA_METHOD(Velmora::MasterTimelineEvents, OnChapterFinish);
VELMORA_METHOD(Velmora::MasterTimelineEvents, LoadNextScene);
