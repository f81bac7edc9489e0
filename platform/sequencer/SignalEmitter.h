// SignalEmitter: a marker that carries a signal asset. When passed, the signal goes to the signal
// receivers of the track's bound object (the bound receiver itself, or every receiver on the bound
// object's scene object), in component order, if they are active and enabled. The timeline's own
// emitters go to the receivers on the player's scene object. An emitter without a signal does nothing.
#pragma once

#include <memory>

#include "platform/sequencer/Marker.h"
#include "platform/sequencer/SignalAsset.h"

namespace Engine {

class SignalEmitter : public Marker {
public:
    SignalEmitter() = default;
    explicit SignalEmitter(std::shared_ptr<SignalAsset> signal) : asset(std::move(signal)) {}

    std::shared_ptr<SignalAsset> asset;

    void OnPassed(const MarkerContext& context) const override;
};

}  // namespace Engine
