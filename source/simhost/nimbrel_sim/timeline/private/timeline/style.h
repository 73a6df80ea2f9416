// What every part of the picture shares: its sizes, hatches, looks and styles.
#pragma once

#include <string>
#include <string_view>

#include "timeline/colours.h"
#include "timeline/svg_document.h"

namespace nimbrel_sim {

// What every part of the timeline picture shares: its width, margins,
// hatches and looks, and how it writes styles.
inline constexpr double pictureWidth = 1000;
inline constexpr double margin = 16;
// Between a label and any other label or line.
inline constexpr double clearance = 2;

// Parallel lines over an optional tint, filling a shape as a pattern of the
// picture's <defs>: over a colour, it reads as that colour mixed with its
// lines and tint, which must stay apart from every other colour.
struct Hatch {
    const char* id;
    double spacing;    // from one line to the next
    double angle;      // of the lines against the vertical, in degrees
    const char* tint;  // nullptr: none
    double tintOpacity;
    const char* lineColour;
    double lineWidth;
    double lineOpacity;
};
// Opaque, so that each reads alike over the lane's white and over the band;
// the half-hidden one's lines lean the other way, which tells the two apart
// without their colours too.
inline constexpr Hatch hiddenHatch{
    "hidden", 8, 45, paintColour(Paint::HiddenTint), 1, paintColour(Paint::Hidden), 2.2, 0.45};
inline constexpr Hatch halfHiddenHatch{
    "halfHidden", 8,    -45, paintColour(Paint::HalfHiddenTint), 1, paintColour(Paint::HalfHidden),
    2.2,          0.45,
};
inline constexpr Hatch noEventHatch{"noEvent", 6,  -45, nullptr, 0, paintColour(Paint::NoEventLine),
                                    2,         0.9};

// How a lane shows a car that the game does not show as it shows others:
// hidden (both flags 1) or half hidden (any other pair but both 0). The
// colour is that of the bar under the hatch and of the tag.
struct HiddenLook {
    const Hatch& hatch;
    const char* colour;
    const char* tag;
};
inline constexpr HiddenLook hiddenLook{hiddenHatch, paintColour(Paint::Hidden), "hidden"};
inline constexpr HiddenLook halfHiddenLook{halfHiddenHatch, paintColour(Paint::HalfHidden),
                                           "half hidden"};

// The <pattern> element of a hatch, and the fill that uses it.
std::string patternDefinition(const Hatch& hatch);
std::string hatchFill(const Hatch& hatch);

std::string textStyle(double size, const char* colour, bool bold = false);
std::string fillStyle(const char* colour);
// A boost fill, the fill of a null car, a command.
std::string fillLineStyle();
std::string nullLineStyle();
std::string commandLineStyle();
// Where a script stopped: a solid line, in a colour no command has.
std::string stopLineStyle();

// A small triangle pointing down at a command's line from `top`.
void drawCommandMarker(SvgDocument& svg, double x, double top, std::string_view tooltip,
                       Paint paint = Paint::Command);
inline constexpr double commandMarkerHeight = 7;

// A small triangle whose tip touches a lane's edge at `edgeY` from inside:
// the fill at `x` lies beyond that edge, off the scale.
void drawOffScaleTick(SvgDocument& svg, double x, double edgeY, bool upwards,
                      std::string_view tooltip);
inline constexpr double offScaleTickHeight = 7;
inline constexpr double offScaleTickHalfWidth = 4.5;

}  // namespace nimbrel_sim
