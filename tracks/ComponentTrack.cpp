/*
 * Switches the bound component on from ProcessFrame and off from OnLeave, both through the one
 * cached reference.
 */
#include "tracks/ComponentTrack.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> ComponentAsset::CreateBehaviour(const Engine::BehaviourContext&) const {
    return std::make_unique<ComponentBehaviour>();
}

void ComponentBehaviour::ProcessFrame(const Engine::FrameInfo&, Engine::Object* binding) {
    if (!component) {
        auto* bound = dynamic_cast<Engine::Component*>(binding);
        // A transform is refused here, so component stays empty and both methods do nothing.
        if (bound && !dynamic_cast<Engine::Transform*>(bound)) component = bound;
    }
    if (Engine::Component* c = component.Get()) c->SetEnabled(true);
}

void ComponentBehaviour::OnLeave(const Engine::FrameInfo&, bool) {
    // The stillPlaying flag is ignored, so a pause disables the component just as the clip's end
    // does.
    if (Engine::Component* c = component.Get()) c->SetEnabled(false);
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::ComponentAsset);
VELMORA_RECORD(Velmora::Tracks::ComponentTrack);
