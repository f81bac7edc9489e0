// NestedPlayerTrack: a track of nested-player clips (NestedPlayerClip); it is bound to nothing.
#pragma once

#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/TrackKind.h"

namespace Engine {

class NestedPlayerTrack : public TrackKind<void, NestedPlayerClip> {};

}  // namespace Engine
