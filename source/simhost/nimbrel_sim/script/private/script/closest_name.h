// A guess at the name that a mistyped one means, for "did you mean".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrel_sim {

// The name among `known` that `name` most likely misspells: the one fewest
// edits away (a byte added, dropped, changed, or two neighbours swapped),
// when those edits are at most a quarter of the longer name's length; the
// first of equals. Nothing when no name is that close, or `name` is one of
// them: a wrong guess misleads more than none. Names of one prefix, such as
// nimbrel_, share much; a looser bound takes "nimbrel_range" for
// "nimbrel_enabled".
std::optional<std::string> closestName(std::string_view name,
                                       const std::vector<std::string>& known);

// The edits between two texts as counted above (the optimal string alignment
// distance).
std::size_t editDistance(std::string_view from, std::string_view to);

}  // namespace nimbrel_sim
