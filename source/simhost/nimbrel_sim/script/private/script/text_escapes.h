// The escapes that a script's text may hold.
#pragma once

#include <string>
#include <string_view>

namespace nimbrel_sim {

// Turns the escapes of a script's text (the table textEscapes, and \xHH) into
// the bytes they stand for; any other backslash throws ScriptError.
std::string unescapeText(std::string_view text);

}  // namespace nimbrel_sim
