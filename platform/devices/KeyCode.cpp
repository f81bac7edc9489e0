/*
 * Registers the names of the keys and converts keys to names and back by searching that
 * registration.
 */
#include "platform/devices/KeyCode.h"

#include "platform/reflect/Registry.h"

// A key added to the enum must be added here too; without an entry ToString gives "unknown" and
// ParseKeyCode finds nothing.
VELMORA_ENUM(Engine::KeyCode,
             (None, Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown, UpArrow,
              DownArrow, RightArrow, LeftArrow, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8,
              Alpha9, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, F1, F2, F3, F4, F5,
              F6, F7, F8, F9, F10, F11, F12, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, Comma,
              Period, Minus, Equals, Slash, Backslash, Semicolon, Quote, LeftBracket, RightBracket, BackQuote));

namespace Engine {

namespace {
// The names live once, in the registration above.
const EnumInfo& KeyNames() {
    // Looked up once, at the first call, and a null result is kept too, so the first call must
    // come after the registration has run.
    static const EnumInfo* info = TypeRegistry::Instance().FindEnum(typeid(KeyCode));
    static const EnumInfo empty;
    return info ? *info : empty;
}
}  // namespace

const char* ToString(KeyCode key) {
    for (const EnumEntry& e : KeyNames().entries)
        if (e.value == static_cast<int64_t>(key)) return e.name.c_str();
    return "unknown";
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    // Letter case counts: "leftshift" finds nothing.
    for (const EnumEntry& e : KeyNames().entries)
        if (e.name == name) return static_cast<KeyCode>(e.value);
    return std::nullopt;
}

}  // namespace Engine
