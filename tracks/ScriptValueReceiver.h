// ScriptValueReceiver: one float, Value, that ScriptValueTrack clips write and scripts read (through
// authored bindings). Nothing else in the system reads it.
//   {"type": "ScriptValueReceiver"}
#pragma once

#include "platform/scene/Component.h"

namespace Velmora::Tracks {

class ScriptValueReceiver final : public Engine::Component {
public:
    float Value = 0.0f;
};

}  // namespace Velmora::Tracks
