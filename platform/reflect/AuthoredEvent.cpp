/*
 * Builds and runs lists of calls on objects. AddCall resolves the method once through the type
 * registry and stores it, so Invoke needs no lookup by name. Copies of an event share one list,
 * and additions go through MutableCalls, which first splits off a private copy.
 */
#include "platform/reflect/AuthoredEvent.h"

#include "platform/base/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Engine {

AuthoredArgument AuthoredArgument::Bool(bool v) {
    AuthoredArgument a;
    a.kind = ArgumentKind::Bool;
    a.boolValue = v;
    return a;
}
AuthoredArgument AuthoredArgument::Int(int v) {
    AuthoredArgument a;
    a.kind = ArgumentKind::Int;
    a.intValue = v;
    return a;
}
AuthoredArgument AuthoredArgument::Float(float v) {
    AuthoredArgument a;
    a.kind = ArgumentKind::Float;
    a.floatValue = v;
    return a;
}
AuthoredArgument AuthoredArgument::String(std::string v) {
    AuthoredArgument a;
    a.kind = ArgumentKind::String;
    a.stringValue = std::move(v);
    return a;
}
AuthoredArgument AuthoredArgument::ObjectRef(Object* v) {
    AuthoredArgument a;
    a.kind = ArgumentKind::Object;
    a.objectValue = v;
    return a;
}

// One shared empty list lets Calls return a reference even when the event has no list.
const std::vector<AuthoredCall>& AuthoredEvent::NoCalls() {
    static const std::vector<AuthoredCall> none;
    return none;
}

// Invoke holds a second owner of the list, so a change made during a call lands in a fresh copy.
// Do not keep the returned reference across a copy of the event: writes through it would reach
// both.
std::vector<AuthoredCall>& AuthoredEvent::MutableCalls() {
    if (!calls_) calls_ = std::make_shared<std::vector<AuthoredCall>>();
    else if (calls_.use_count() > 1) calls_ = std::make_shared<std::vector<AuthoredCall>>(*calls_);
    return *calls_;
}

void AuthoredEvent::Invoke() const {
    // Holding the list keeps it whole and unchanged while a call changes the event it belongs to.
    const std::shared_ptr<const std::vector<AuthoredCall>> calls = calls_;
    if (!calls) return;
    for (const AuthoredCall& call : *calls) {
        if (!call.method || !call.method->invoke) continue;
        // Looked up just before each call, since an earlier call in the list may have destroyed
        // this target.
        Object* target = call.target.Get();
        if (!target) {
            Log::Warning("Authored event: the target of {0}.{1} is missing; the call is skipped",
                         call.type ? call.type->name : std::string("?"), call.method->name);
            continue;
        }
        call.method->invoke(target, call.argument);
    }
}

bool AuthoredEvent::AddCall(Object* target, std::string_view method, AuthoredArgument argument) {
    if (!target) {
        Log::Error("Authored event: cannot add a call to '{0}' without a target", method);
        return false;
    }
    const TypeInfo* type = TypeRegistry::Instance().FindFor(target);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        // For an unregistered type the name comes from the object's dynamic type instead.
        Log::Error("Authored event: {0} has no registered method '{1}'",
                   type ? type->name : TypeDisplayName(typeid(*target)), method);
        return false;
    }
    AuthoredCall call;
    call.target = target;
    call.type = type;
    call.method = m;
    call.argument = std::move(argument);
    MutableCalls().push_back(std::move(call));
    return true;
}

}  // namespace Engine
