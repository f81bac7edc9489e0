/*
 * Ties a scene clip to the timeline player of its scene. The asset creates the behaviour and
 * copies its scene name into it; the behaviour then asks the registry for the director whenever it
 * has none, and leaves the driving itself to the base class.
 */
#include "timeline/TimelinePlayerBehaviour.h"

#include "content/catalogue/ISceneRegistry.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "timeline/TimelinePlayerAsset.h"
#include "timeline/TimelinePlayerTrack.h"

namespace Velmora {

std::unique_ptr<Engine::ClipBehaviour> TimelinePlayerAsset::CreateBehaviour(const Engine::BehaviourContext&) const {
    auto behaviour = std::make_unique<TimelinePlayerBehaviour>();
    behaviour->sceneName = sceneName;
    return behaviour;
}

bool TimelinePlayerBehaviour::CanBePlayed() const {
    return applicationPlaying && ISceneRegistry::Instance() != nullptr;
}

void TimelinePlayerBehaviour::SetDirector() {
    ISceneRegistry* registry = ISceneRegistry::Instance();
    // While the scene's data is not loaded the director stays unset, and the next prepare or
    // process call asks again.
    if (!registry || !registry->IsSceneDataLoaded(sceneName)) return;
    director = registry->GetSceneDirector(sceneName);
}

void TimelinePlayerBehaviour::PrepareFrame(const Engine::FrameInfo& info) {
    NestedPlayerBehaviour::PrepareFrame(info);
    if (!director) SetDirector();
    if (Engine::TimelinePlayer* d = director.Get())
        if (Engine::GameObject* go = d->GetGameObject(); go && !go->ActiveInHierarchy()) go->SetActive(true);
}

// Asking again here lets a scene that registers after the prepare pass be driven in the same
// frame.
void TimelinePlayerBehaviour::ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) {
    if (!CanBePlayed()) return;
    if (!director) SetDirector();
    NestedPlayerBehaviour::ProcessFrame(info, binding);
}

}  // namespace Velmora

VELMORA_RECORD(Velmora::TimelinePlayerAsset);
VELMORA_RECORD(Velmora::TimelinePlayerTrack);
