// Whether the program's streams show on a terminal, and its width.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>

namespace nimbrel_sim {

// Whether a person types the commands, so that the program prompts for them.
bool standardInputIsTerminal();
// Whether standard output shows on a terminal.
bool standardOutputIsTerminal();
// Whether what is written to `stream` shows on a terminal.
bool isTerminal(std::FILE* stream);

// The program writes UTF-8 (a path outside the system's code page among
// it): a Windows console is told to show it so. Elsewhere terminals take it
// as it is.
void showUtf8OnTheConsole();

// The columns that a line written to `stream` may take without wrapping, on
// the terminal as it is now: all but the last, where some terminals wrap at
// once. Nothing when `stream` shows on no terminal, or the terminal does not
// say.
std::optional<std::size_t> usableColumns(std::FILE* stream);

}  // namespace nimbrel_sim
