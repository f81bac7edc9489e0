/*
 * Passes a component's enabled flag and routine calls on to its object's world; without an object
 * the flag is only stored, stopping does nothing, and starting logs an error and returns a default
 * handle.
 */
#include "platform/scene/Component.h"

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace Engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so the world reads the new value during the call.
    enabled_ = enabled;
    if (gameObject_) gameObject_->GetWorld()->OnEnabledChanged(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->ActiveInHierarchy() || destroyed_) {
        Log::Error(LogContext(this), "Routine couldn't be started because the object '{0}' is inactive",
                   gameObject_ ? gameObject_->GetName() : GetName());
        return {};
    }
    return gameObject_->GetWorld()->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (gameObject_) gameObject_->GetWorld()->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (gameObject_) gameObject_->GetWorld()->Routines().StopAllFor(this);
}

}  // namespace Engine
