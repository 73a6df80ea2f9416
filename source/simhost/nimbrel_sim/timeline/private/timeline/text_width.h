// How wide and tall the picture's font writes a text, to keep labels apart.
#pragma once

#include <string_view>

namespace nimbrel_sim {

// How wide a line of printable ASCII is drawn, in pixels, at `size` pixels,
// a little wider than the picture's first font draws it so that a narrower
// fallback font only leaves more room. Other bytes count as the widest
// character.
double textWidth(std::string_view text, double size, bool bold = false);

// How far a line of text reaches above its baseline and below it, at `size`
// pixels: capitals and digits above, descenders below.
double textAscent(double size);
double textDescent(double size);

}  // namespace nimbrel_sim
