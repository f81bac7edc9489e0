// MouseButton: the mouse's buttons. Left is the primary button, Right the secondary.
#pragma once

#include <cstdint>

namespace Engine {

enum class MouseButton : int32_t { Left = 0, Right = 1, Middle = 2 };

inline constexpr int MOUSE_BUTTON_COUNT = 3;

// "Left", "Right", "Middle"; "unknown" for a value that is no button.
const char* ToString(MouseButton button);

}  // namespace Engine
