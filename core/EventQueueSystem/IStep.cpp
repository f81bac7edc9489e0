/*
 * Builds the default text form of a step from its runtime type and, where the step is also an
 * engine object, that object's name.
 */
#include "core/EventQueueSystem/IStep.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <fmt/format.h>

#include "platform/scene/Component.h"

namespace Velmora::EventQueueSystem {

namespace {
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must be released with
    // std::free and not delete. If demangling fails, the raw type name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

std::string IStep::ToString() const {
    std::string type = TypeName(typeid(*this));
    // A component goes by its object's name, as everything else about it does.
    if (const auto* component = dynamic_cast<const Engine::Component*>(this))
        if (const Engine::GameObject* go = component->GetGameObject())
            return fmt::format("{0} ({1})", go->GetName(), type);
    if (const auto* object = dynamic_cast<const Engine::Object*>(this))
        return fmt::format("{0} ({1})", object->GetName(), type);
    return type;
}

}  // namespace Velmora::EventQueueSystem
