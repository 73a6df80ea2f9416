// The kinds of game the world can run, each with its words: the one list.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sim {

enum class GameKind { None, OfflineMatch, OnlineMatch, Freeplay, CustomTraining, Count };

struct GameKindWords {
    GameKind kind;
    std::string_view name;  // as scripts write it: "offline"
    std::string_view text;  // as the tools show it: "offline match"
};

// Scripts, `show`, the events and the picture all name a kind from this
// list, so that a kind added here is known to each of them.
inline constexpr std::array gameKinds{
    GameKindWords{GameKind::None, "none", "no game"},
    GameKindWords{GameKind::OfflineMatch, "offline", "offline match"},
    GameKindWords{GameKind::OnlineMatch, "online", "online match"},
    GameKindWords{GameKind::Freeplay, "freeplay", "freeplay"},
    GameKindWords{GameKind::CustomTraining, "training", "custom training"},
};

// Each kind has its row, in the order of GameKind, so that a kind added
// without its words does not build.
constexpr bool everyGameKindHasItsRow() {
    for (std::size_t index = 0; index < gameKinds.size(); ++index) {
        if (static_cast<std::size_t>(gameKinds[index].kind) != index)
            return false;
    }
    return static_cast<std::size_t>(GameKind::Count) == gameKinds.size();
}
static_assert(everyGameKindHasItsRow());

constexpr const GameKindWords& gameKindWords(GameKind kind) {
    return gameKinds.at(static_cast<std::size_t>(kind));
}

// "none", "offline", "online", "freeplay", "training".
constexpr std::string_view gameKindName(GameKind kind) {
    return gameKindWords(kind).name;
}

// "no game", "offline match", "online match", "freeplay", "custom training".
constexpr std::string_view gameKindText(GameKind kind) {
    return gameKindWords(kind).text;
}

}  // namespace sim
