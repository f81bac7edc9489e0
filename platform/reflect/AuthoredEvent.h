// AuthoredEvent: a reaction written in content, an ordered list of calls, each {target object,
// component type, method, optional argument}. Invoke calls them in order. Promises:
//  - only methods registered with VELMORA_METHOD can be called (plus the built-ins: SetActive(bool)
//    on "GameObject", SetEnabled(bool) on any component);
//  - the argument is converted when the event is read, so a call cannot fail on its argument later;
//  - a call whose target has been destroyed is skipped with a warning; the others still run;
//  - copies of objects remap targets and object arguments that point into the copied subtree.
//
// JSON form:
//   [{"target": {"ref": "Path/To/Object"}, "component": "Drum", "method": "Play", "argument": 2}, ...]
// "argument" is left out for methods without one; an object argument is written as a reference
// ({"ref": …} with an optional "component", or {"asset": …}); an enum argument by name or number.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Ref.h"

namespace Engine {

struct AuthoredArgument {
    ArgumentKind kind = ArgumentKind::None;
    bool boolValue = false;
    int intValue = 0;  // also the value of an enum argument
    float floatValue = 0.0f;
    std::string stringValue;
    Ref<Object> objectValue;

    static AuthoredArgument None() { return {}; }
    static AuthoredArgument Bool(bool v);
    static AuthoredArgument Int(int v);
    static AuthoredArgument Float(float v);
    static AuthoredArgument String(std::string v);
    template <class E>
    requires std::is_enum_v<E>
    static AuthoredArgument Enum(E v) {
        AuthoredArgument a;
        a.kind = ArgumentKind::Enum;
        a.intValue = static_cast<int>(v);
        return a;
    }
    static AuthoredArgument ObjectRef(Object* v);
};

struct AuthoredCall {
    Ref<Object> target;              // the component (or, for "GameObject", the object) called
    const TypeInfo* type = nullptr;  // the component type the content named
    const MethodInfo* method = nullptr;
    AuthoredArgument argument;
};

// Copies share their list of calls until one of them changes it, so copying an event (as a
// signal's reaction is copied before it runs) and invoking it allocate nothing.
class AuthoredEvent {
public:
    // Calls every call in order: the calls as they were when the invocation began, even when one
    // of them changes the event.
    void Invoke() const;

    size_t Count() const { return calls_ ? calls_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    const std::vector<AuthoredCall>& Calls() const { return calls_ ? *calls_ : NoCalls(); }
    // The list of this event alone (copied first when it is shared).
    std::vector<AuthoredCall>& MutableCalls();
    void Clear() { calls_.reset(); }

    // Adds a call made in code: target is a component (or a GameObject for its built-ins) whose
    // registered type has the method. False, with an error logged, when it has not.
    bool AddCall(Object* target, std::string_view method, AuthoredArgument argument = {});

private:
    static const std::vector<AuthoredCall>& NoCalls();

    std::shared_ptr<std::vector<AuthoredCall>> calls_;  // null: no calls
};

}  // namespace Engine
