// SignalEmitter: a marker that carries a signal asset. When passed, the signal goes to the signal
// receivers of the track's bound object (the bound receiver itself, or every receiver on the bound
// object's scene object), in component order, if they are active and enabled. The timeline's own
// emitters go to the receivers on the player's scene object. An emitter without a signal does nothing.
#pragma once

#include "platform/scene/Ref.h"
#include "platform/sequencer/Marker.h"
#include "platform/sequencer/SignalAsset.h"

namespace Engine {

class SignalEmitter : public Marker {
public:
    SignalEmitter() = default;
    explicit SignalEmitter(SignalAsset* s) : signal(s) {}

    Ref<SignalAsset> signal;

    void OnPassed(const MarkerContext& context) const override;

    template <class V>
    void Visit(V& v) {
        Marker::Visit(v);
        v("signal", signal);
    }
};

}  // namespace Engine
