// The escapes that a script's text may hold.
#pragma once

#include <string>
#include <string_view>

namespace nimbrel_sim {

// Turns the escapes \t \n \v \f \r \0 \\ and \xHH of a script's text into the
// bytes they stand for; any other backslash throws ScriptError.
std::string unescapeText(std::string_view text);

}  // namespace nimbrel_sim
