#pragma once

#include <cstdio>

namespace nimbrel_sim {

// Whether a person types the commands, so that the program prompts for them.
bool standardInputIsTerminal();
// Whether standard output shows on a terminal.
bool standardOutputIsTerminal();
// Whether what is written to `stream` shows on a terminal.
bool isTerminal(std::FILE* stream);

}  // namespace nimbrel_sim
