// Finds the known name that a mistyped one most likely means.
#include "script/closest_name.h"

#include <algorithm>

namespace nimbrel_sim {

std::size_t editDistance(std::string_view from, std::string_view to) {
    // Three rows of the table: the one before the last, the last and this one.
    std::vector<std::size_t> twoBack(to.size() + 1);
    std::vector<std::size_t> previous(to.size() + 1);
    std::vector<std::size_t> current(to.size() + 1);
    for (std::size_t column = 0; column <= to.size(); ++column)
        previous[column] = column;
    for (std::size_t row = 1; row <= from.size(); ++row) {
        current[0] = row;
        for (std::size_t column = 1; column <= to.size(); ++column) {
            const std::size_t change = from[row - 1] == to[column - 1] ? 0 : 1;
            current[column] = std::min(
                {previous[column] + 1, current[column - 1] + 1, previous[column - 1] + change});
            if (row > 1 && column > 1 && from[row - 1] == to[column - 2] &&
                from[row - 2] == to[column - 1]) {
                current[column] = std::min(current[column], twoBack[column - 2] + 1);
            }
        }
        std::swap(twoBack, previous);
        std::swap(previous, current);
    }
    return previous[to.size()];
}

std::optional<std::string> closestName(std::string_view name,
                                       const std::vector<std::string>& known) {
    std::optional<std::string> best;
    std::size_t bestDistance = 0;
    for (const std::string& candidate : known) {
        const std::size_t longer = std::max(name.size(), candidate.size());
        // The lengths' difference alone takes that many edits: a name far
        // longer than any known one is no slip, and is never compared.
        const std::size_t shorter = std::min(name.size(), candidate.size());
        if ((longer - shorter) * 4 > longer)
            continue;
        const std::size_t distance = editDistance(name, candidate);
        if (distance == 0)
            return std::nullopt;
        if (distance * 4 > longer)
            continue;
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace nimbrel_sim
