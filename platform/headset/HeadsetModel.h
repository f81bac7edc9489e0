// HeadsetModel: the headset models the runtime can report. The values are fixed (the system tests
// for the first-generation Quest by its value 8), and ToString spells each enumerator's own name,
// which is the text the log and the command line use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

enum class HeadsetModel : int32_t {
    Unknown = 0,
    Quest = 8,
    Quest2 = 9,
};

// The enumerator's name; "Unknown" for a value that names no model.
const char* ToString(HeadsetModel model);

// The model whose name is exactly `name` (as ToString spells it), or nothing.
std::optional<HeadsetModel> ParseHeadsetModel(std::string_view name);

}  // namespace Engine
