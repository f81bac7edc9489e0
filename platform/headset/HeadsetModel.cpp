/*
 * Turns headset models into text and back through one shared table, so the two directions cannot
 * drift apart.
 */
#include "platform/headset/HeadsetModel.h"

#include <array>
#include <utility>

namespace Engine {

namespace {
constexpr std::array<std::pair<HeadsetModel, const char*>, 3> MODEL_NAMES{{
    {HeadsetModel::Unknown, "Unknown"},
    {HeadsetModel::Quest, "Quest"},
    {HeadsetModel::Quest2, "Quest2"},
}};
}  // namespace

const char* ToString(HeadsetModel model) {
    for (const auto& [value, name] : MODEL_NAMES)
        if (value == model) return name;
    return "Unknown";
}

// The match is exact and case-sensitive: "Quest2" gives a model, "quest2" or an empty text gives
// nothing.
std::optional<HeadsetModel> ParseHeadsetModel(std::string_view name) {
    for (const auto& [value, text] : MODEL_NAMES)
        if (name == text) return value;
    return std::nullopt;
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_ENUM(Engine::HeadsetModel, (Unknown, Quest, Quest2));
