/*
 * Builds a component's note, with an empty scene name when it has no object or scene.
 */
#include "platform/scene/Journal.h"

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Engine {

void Journal::NoteFrom(const Component& from, std::string_view subsystem, std::string_view what,
                       std::span<const JournalValue> values) {
    std::string_view scene;
    if (const GameObject* object = from.GetGameObject())
        if (const Scene* s = object->GetScene()) scene = s->GetName();
    // sink_ is not tested here, because the callers in the header test it first.
    sink_->OnNote(JournalNote{scene, subsystem, what, values});
}

}  // namespace Engine
