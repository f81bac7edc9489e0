/*
 * Gives each object an anchor holding one reference for the object itself, and clears it before
 * release, so that Refs outliving the object read null.
 */
#include "platform/scene/Object.h"

#include "platform/base/InstanceIds.h"

namespace Engine {

Object::Object() : anchor_(new detail::Anchor{this, 1}), instanceId_(InstanceIds::Next()) {}

Object::Object(std::string name) : Object() { name_ = std::move(name); }

Object::~Object() {
    Detach();
    detail::Release(anchor_);
}

void Object::Detach() {
    if (anchor_) anchor_->target = nullptr;
}

}  // namespace Engine
