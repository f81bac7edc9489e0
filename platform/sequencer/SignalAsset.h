// SignalAsset: a named signal, shared by reference between the markers that emit it and the
// receivers that react to it. Receivers match signals by identity (the same asset object), which
// is what sharing one loaded asset gives; the name is for lookups and messages.
#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace Engine {

class SignalAsset : public Object {
public:
    SignalAsset() = default;
    explicit SignalAsset(std::string name) : Object(std::move(name)) {}
};

}  // namespace Engine
