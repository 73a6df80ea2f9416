// Every colour of the timeline picture, in one table.
#pragma once

#include <array>
#include <cstddef>

namespace nimbrel_sim {

// What a colour paints.
enum class Paint : std::size_t {
    Background,  // of the picture
    Ink,         // titles, names, the strip's words, the key
    Scale,       // the axis's ticks and caption, a lane's percents
    TickLabel,   // the times under the ticks
    Note,        // why a lane has no line, what a null car is
    Lane,
    LaneFrame,
    NoCar,
    Grid,  // drawn at a low opacity
    FillLine,
    NullLine,
    Band,
    BandEdge,
    Hidden,
    HiddenTint,
    HalfHidden,
    HalfHiddenTint,
    NoEventLine,  // the hatch of a game without its event
    Command,
    CommandCrowd,  // drawn at a low opacity
    Stop,          // where a script stopped, and why
    StripEdge,
    // The game row of the strip, a colour for each kind of game.
    NoGame,
    OfflineMatch,
    OnlineMatch,
    Freeplay,
    CustomTraining,
    // The plug-in row.
    ModuleNotLoaded,
    NoPluginObject,
    OtherClassPlugin,  // an object that is not a NimbrelPlugin
    PluginOff,
    Hiding,
    Waiting,
    Count,  // how many there are: stays last
};

struct PaintColour {
    Paint paint;
    const char* hex;
};

// The strip's colours, each plain and under the hatch of a game without its
// event, lie at a colour difference (CIEDE2000) of at least 10 from one
// another and from the band and the hidden hatches, so that no span reads as
// another's legend entry; the hatches are opaque, so that each reads alike
// over the lane's white and over the band.
inline constexpr std::array timelineColours{
    PaintColour{Paint::Background, "#ffffff"},
    PaintColour{Paint::Ink, "#222"},
    PaintColour{Paint::Scale, "#555"},
    PaintColour{Paint::TickLabel, "#333"},
    PaintColour{Paint::Note, "#666"},
    PaintColour{Paint::Lane, "#ffffff"},
    PaintColour{Paint::LaneFrame, "#b8b8b8"},
    PaintColour{Paint::NoCar, "#ededed"},
    PaintColour{Paint::Grid, "#000"},
    PaintColour{Paint::FillLine, "#12355b"},
    PaintColour{Paint::NullLine, "#8a8a8a"},
    PaintColour{Paint::Band, "#c7d7f8"},
    PaintColour{Paint::BandEdge, "#7aaee0"},
    PaintColour{Paint::Hidden, "#c0392b"},
    PaintColour{Paint::HiddenTint, "#fae6e4"},
    PaintColour{Paint::HalfHidden, "#7d3c98"},
    PaintColour{Paint::HalfHiddenTint, "#f5ebff"},
    PaintColour{Paint::NoEventLine, "#333"},
    PaintColour{Paint::Command, "#6b6b6b"},
    PaintColour{Paint::CommandCrowd, "#6b6b6b"},
    PaintColour{Paint::Stop, "#b0106a"},
    PaintColour{Paint::StripEdge, "#9a9a9a"},
    PaintColour{Paint::NoGame, "#c9c9c9"},
    PaintColour{Paint::OfflineMatch, "#61bff0"},
    PaintColour{Paint::OnlineMatch, "#fb9684"},
    PaintColour{Paint::Freeplay, "#c8a5d6"},
    PaintColour{Paint::CustomTraining, "#94c1b9"},
    PaintColour{Paint::ModuleNotLoaded, "#ffffff"},
    PaintColour{Paint::NoPluginObject, "#f1d7a6"},
    PaintColour{Paint::OtherClassPlugin, "#f0a050"},
    PaintColour{Paint::PluginOff, "#989dc5"},
    PaintColour{Paint::Hiding, "#73b76e"},
    PaintColour{Paint::Waiting, "#ffcc2b"},
};

// Each paint has its row, in the order of Paint, so that a paint added
// without a colour, or a row out of place, does not build.
constexpr bool everyPaintHasItsRow() {
    for (std::size_t index = 0; index < timelineColours.size(); ++index) {
        if (static_cast<std::size_t>(timelineColours[index].paint) != index ||
            timelineColours[index].hex == nullptr)
            return false;
    }
    return static_cast<std::size_t>(Paint::Count) == timelineColours.size();
}
static_assert(everyPaintHasItsRow());

constexpr const char* paintColour(Paint paint) {
    return timelineColours[static_cast<std::size_t>(paint)].hex;
}

}  // namespace nimbrel_sim
