// KeyCode: the keys of the keyboard, by their usual names (Escape, Space, Return, LeftShift, A–Z,
// Alpha0–Alpha9 for the digit row, UpArrow…, F1–F12). The names are the registered enum's, so
// content, viewer scripts and messages spell a key one way: ToString and ParseKeyCode read them
// from the registration.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

enum class KeyCode : int32_t {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Comma,
    Period,
    Minus,
    Equals,
    Slash,
    Backslash,
    Semicolon,
    Quote,
    LeftBracket,
    RightBracket,
    BackQuote,
};

// Keys are numbered 0 .. KEY_CODE_COUNT - 1.
inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::BackQuote) + 1;

// "LeftShift"; "unknown" for a value that is no key.
const char* ToString(KeyCode key);
// The key of that exact name ("None" included); nothing for any other text.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace Engine
