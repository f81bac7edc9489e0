// SignalAsset: a named signal, shared by reference between the markers that emit it and the
// receivers that react to it. Receivers match signals by identity (the same asset object), which
// is what sharing one loaded asset gives; the name (the file's base name for a content asset) is
// for lookups by name and for messages. Content: {"type": "SignalAsset"} in assets/NAME.asset.json.
#pragma once

#include <string>

#include "platform/assets/Asset.h"

namespace Engine {

class SignalAsset : public Asset {
public:
    SignalAsset() = default;
    explicit SignalAsset(std::string name) { SetName(std::move(name)); }

    template <class V>
    void Visit(V&) {}
};

}  // namespace Engine
