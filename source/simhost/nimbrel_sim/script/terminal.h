#pragma once

namespace nimbrel_sim {

// Whether a person types the commands, so that the program prompts for them.
bool standardInputIsTerminal();

}  // namespace nimbrel_sim
