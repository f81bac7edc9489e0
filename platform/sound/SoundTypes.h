// Identifiers the sound engine hands out or takes: objects that sounds play on, playing instances and
// opened packages. The two reserved object ids sit at the top of the 64-bit range, so engine instance
// ids (32-bit) widened with ToGameObjectId never collide with them.
#pragma once

#include <cstdint>

namespace Engine::Sound {

using GameObjectId = std::uint64_t;
using PlayingId = std::uint32_t;
using PackageId = std::uint32_t;

// "No object": parameters set here are global; events posted here play on the listener's own object.
inline constexpr GameObjectId GLOBAL_OBJECT = ~GameObjectId{0};
// Every object at once (StopAll); never a target of an event or a parameter.
inline constexpr GameObjectId ALL_OBJECTS = ~GameObjectId{0} - 1;

inline constexpr PlayingId INVALID_PLAYING_ID = 0;
inline constexpr PackageId INVALID_PACKAGE_ID = 0;

// Widens an engine instance id without sign extension, so negative ids stay clear of the reserved ids.
constexpr GameObjectId ToGameObjectId(std::int32_t instanceId) noexcept {
    return static_cast<GameObjectId>(static_cast<std::uint32_t>(instanceId));
}

}  // namespace Engine::Sound
