#include "platform/sequencer/TrackMixer.h"

namespace Engine {

void TrackMixer::ProcessInputs(const FrameInfo& info, Object* binding) {
    const uint64_t epoch = epoch_ ? *epoch_ : 0;
    FrameInfo f = info;
    for (ClipBehaviour* b : active_) {
        SetInput(f, *b);
        b->ProcessFrame(f, binding);
        if (epoch_ && *epoch_ != epoch) return;  // the player paused, stopped or jumped meanwhile
    }
}

}  // namespace Engine
