/*
 * Fires authored events by name without regard to letter case. Awake rebuilds the map under
 * lower-cased keys and has to run before lookups, since GetEvent lower-cases the name it is given
 * and would miss a key such as "Open".
 */
#include "interactivity/AnimatorEventListener.h"

#include <cctype>

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, which a byte above 127 becomes
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void AnimatorEventListener::Awake() {
    std::map<std::string, Engine::AuthoredEvent> lowered;
    for (auto& [name, event] : events) {
        // The map iterates in key order and capitals sort before small letters, so of "Open" and
        // "open" the first is kept.
        auto [it, added] = lowered.emplace(Lower(name), std::move(event));
        if (!added)
            Engine::Log::Warning(
                Engine::LogContext(GetGameObject()),
                "AnimatorEventListener on '{0}': the event '{1}' has the name of another one in lower case "
                "('{2}'); it is left out",
                GetGameObject()->GetName(), name, it->first);
    }
    events = std::move(lowered);
}

Engine::AuthoredEvent& AnimatorEventListener::GetEvent(std::string_view eventName) { return events[Lower(eventName)]; }

void AnimatorEventListener::TriggerEvent(std::string eventName) { GetEvent(eventName).Invoke(); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::AnimatorEventListener);
VELMORA_METHOD(Velmora::AnimatorEventListener, TriggerEvent);
VELMORA_METHOD(Velmora::AnimatorEventListener, ClearEvents);
