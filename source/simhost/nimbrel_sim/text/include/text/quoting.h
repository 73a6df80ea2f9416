#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrel_sim {

// The text in double quotes, written with the escapes that scripts use
// (\t \n \v \f \r \0 \\ \xHH) wherever a byte is not printable ASCII (and
// \x22 for a quote), cut after `limit` bytes with a note of the full length,
// so that any text prints safely on one line.
std::string quote(std::string_view text, std::size_t limit = 200);

// A name as typed when that reads unambiguously (printable, no spaces, quotes
// or backslashes, at most 60 bytes), else quoted.
std::string displayName(std::string_view name);

}  // namespace nimbrel_sim
