// TrackedDevice: a snapshot of the device at one body node, as the generic tracked-device query
// reports it (HeadsetRuntime::GetDevice). Without a valid device the snapshot reads an empty name,
// not tracked, zero position, identity rotation, and every feature released / 0 / zero. The name
// is one of the runtime's fixed device names (valid for the process), so a snapshot allocates
// nothing.
#pragma once

#include <array>
#include <string_view>

#include "platform/headset/InputFeature.h"
#include "platform/headset/TrackedNode.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct TrackedDevice {
    TrackedNode node = TrackedNode::Head;
    bool valid = false;
    std::string_view name;
    bool tracked = false;
    Vector3 position;     // tracking space
    Quaternion rotation;  // tracking space
    std::array<bool, BUTTON_FEATURE_COUNT> buttons{};
    std::array<float, FLOAT_FEATURE_COUNT> floats{};
    std::array<Vector2, AXIS_FEATURE_COUNT> axes{};

    bool GetButton(ButtonFeature f) const noexcept { return valid && buttons[static_cast<size_t>(f)]; }
    float GetFloat(FloatFeature f) const noexcept { return valid ? floats[static_cast<size_t>(f)] : 0.0f; }
    Vector2 GetAxis(AxisFeature f) const noexcept { return valid ? axes[static_cast<size_t>(f)] : Vector2::Zero(); }
};

}  // namespace Engine
