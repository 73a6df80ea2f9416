#pragma once

#include <string>
#include <string_view>

#include "timeline/svg_document.h"

namespace nimbrel_sim {

// What every part of the timeline picture shares: its width, margins and
// colours, and how it writes styles.
inline constexpr double pictureWidth = 1000;
inline constexpr double margin = 16;
// Between a label and any other label or line.
inline constexpr double clearance = 2;

inline constexpr const char* inkColour = "#222";
inline constexpr const char* fillLineColour = "#12355b";
inline constexpr const char* nullLineColour = "#8a8a8a";
inline constexpr const char* bandColour = "#cfe3f7";
inline constexpr const char* bandEdgeColour = "#7aaee0";
inline constexpr const char* hiddenColour = "#c0392b";
inline constexpr const char* markColour = "#6b6b6b";
inline constexpr const char* stripEdgeColour = "#9a9a9a";

std::string textStyle(double size, const char* colour, bool bold = false);
std::string fillStyle(const char* colour);
// A boost fill, the fill of a null car, a command.
std::string fillLineStyle();
std::string nullLineStyle();
std::string commandLineStyle();

// A small triangle pointing down at a command's line from `top`.
void drawCommandMarker(SvgDocument& svg, double x, double top, std::string_view tooltip);
inline constexpr double commandMarkerHeight = 7;

}  // namespace nimbrel_sim
