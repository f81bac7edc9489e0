/*
 * Measures how far apart two words are and uses that to pick the nearest of a list of candidates,
 * or none if all are too far away.
 */
#include "app/Suggest.h"

#include <algorithm>

#include "platform/base/Strings.h"

namespace Velmora::App {

using Engine::ToLower;

size_t EditDistance(std::string_view a, std::string_view b) {
    // Optimal string alignment over three rolling rows.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = ToLower(a[i - 1]) == ToLower(b[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            // For "paly" and "play" this finds the swapped pair at i = 3, j = 3 and gives
            // before[1] + 1 = 1.
            if (i > 1 && j > 1 && ToLower(a[i - 1]) == ToLower(b[j - 2]) && ToLower(a[i - 2]) == ToLower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // The two swaps move the finished row into previous; current gets the oldest row, which
        // the next pass overwrites.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::optional<std::string> ClosestMatch(std::string_view text, const std::vector<std::string>& candidates) {
    std::optional<std::string> best;
    size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        const size_t d = EditDistance(text, c);
        // Six letters against seven allow 6 / 3 = 2 edits.
        const size_t allowed = std::max<size_t>(1, std::min(text.size(), c.size()) / 3);
        if (d > allowed || (best && d >= bestDistance)) continue;
        best = c;
        bestDistance = d;
    }
    return best;
}

}  // namespace Velmora::App
