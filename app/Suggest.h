// Suggest: "did you mean …" for a mistyped command, option or name. Matching is case-blind; a
// transposed pair of letters counts as one slip.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::App {

// Edits (insert, delete, replace, swap neighbours) from a to b, ignoring letter case.
size_t EditDistance(std::string_view a, std::string_view b);

// The candidate the text most likely meant, when one is close enough: within a third of its
// length in edits (at least one), the nearest winning and the earlier of equals.
std::optional<std::string> ClosestMatch(std::string_view text, const std::vector<std::string>& candidates);

}  // namespace Velmora::App
