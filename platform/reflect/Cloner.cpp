/*
 * Holds the non-template part of deep copying: redirecting references into the copied subtree,
 * rebuilding event lists and reporting fields that could not be copied.
 */
#include "platform/reflect/Cloner.h"

#include "platform/base/Log.h"

namespace Engine {

Object* Cloner::Remap(Object* original) const {
    if (!remap_ || !original) return original;
    auto it = remap_->find(original);
    return it == remap_->end() ? original : it->second;
}

void Cloner::CopyEvent(AuthoredEvent& destination, const AuthoredEvent& source) const {
    // Dropping the old list first makes MutableCalls start an empty one instead of duplicating a
    // shared one.
    destination.Clear();
    auto& calls = destination.MutableCalls();
    calls.reserve(source.Count());
    for (const AuthoredCall& c : source.Calls()) {
        AuthoredCall copy;
        copy.type = c.type;
        copy.method = c.method;
        copy.argument = c.argument;
        if (Object* t = c.target.Get()) copy.target = Remap(t);
        else copy.target = c.target;
        // Object arguments are redirected like targets, or the copy would act on the original's
        // objects.
        if (Object* o = c.argument.objectValue.Get()) copy.argument.objectValue = Remap(o);
        calls.push_back(std::move(copy));
    }
}

// CopyPointer passes a null name, which selects the second message.
void Cloner::FieldMismatch(const char* name) const {
    if (name)
        Log::Error(
            "Copy: the field '{0}' could not be copied: the type's Visit listed different fields for the "
            "original and the copy",
            name);
    else Log::Error("Copy: a polymorphic field holds a type that is not registered, so it could not be copied");
}

}  // namespace Engine
