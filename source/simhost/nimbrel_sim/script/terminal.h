#pragma once

namespace nimbrel_sim {

// Whether a person types the commands, so that the program prompts for them.
bool standardInputIsTerminal();
// Whether standard output shows on a terminal.
bool standardOutputIsTerminal();

}  // namespace nimbrel_sim
