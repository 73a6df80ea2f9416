// A text cut or broken into lines no wider than the room the picture has for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nimbrel_sim {

// The longest start of `text` that fits `room` pixels at `size` with "..."
// after it.
std::string cutToWidth(std::string_view text, double room, double size, bool bold = false);

// `text` in lines no wider than `room` pixels at `size`, broken after its
// commas where it must; a piece still too wide is cut with "...".
std::vector<std::string> wrapToWidth(const std::string& text, double room, double size,
                                     bool bold = false);

}  // namespace nimbrel_sim
