// How nimbrel-sim prints any text and any name safely on one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrel_sim {

// The text in double quotes, written with the escapes that scripts use (the
// table textEscapes, and \xHH for any other byte) wherever a byte is not
// printable ASCII (and \x22 for a quote), cut after `limit` bytes with a
// note of the full length, so that any text prints safely on one line.
//
// This is the quoting of what nimbrel-sim prints. The host's errors quote a
// module's texts by a rule of their own (module_host::quotedModuleText), and
// the two differ on purpose: this one writes the escapes that a script reads
// back (unescapeText), so that what stands between the quotes can be typed
// into a script as its text, while the host library, below nimbrel-sim and used by
// tests and benchmarks with no script language, writes every other byte as
// \xHH and cuts at 64 bytes, since a module's text there is named, never
// typed back.
std::string quote(std::string_view text, std::size_t limit = 200);

// A name as typed when that reads unambiguously (printable, no spaces, quotes
// or backslashes, at most 60 bytes), else quoted.
std::string displayName(std::string_view name);

}  // namespace nimbrel_sim
