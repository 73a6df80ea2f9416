// The script's commands, looked up by name and carried out on a session.
#pragma once

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "script/syntax.h"

namespace nimbrel_sim {

class Messages;
class Session;

// Where a command runs: the session it acts on, where its output and its
// warnings go, and where it stands in the script. (The session's context is
// another thing: the game and the plug-in, as its observers see them.)
struct CommandSite {
    Session& session;
    std::ostream& out;
    const Messages& messages;  // for warnings: the command goes on
    std::string_view where;    // "FILE:LINE" of the command
    std::string_view caption;  // the comment block right above the command
    // Where a long run shows its progress: the terminal of the prompt; null
    // for none.
    std::FILE* progressTerminal = nullptr;
    // Set by quit and exit: the session ends after this command, as at the
    // end of its input.
    bool ended = false;
};

// A run that an interrupt stopped before its end, between two instants: the
// clock stands at the last instant whose timers ran.
class RunInterrupted : public std::runtime_error {
public:
    RunInterrupted(sim::Micros reached, sim::Micros wanted);
};

// The most cars an event may have; far more than any match.
inline constexpr int maximumCars = 1000;

// The commands' names, and those of expect's sub-commands, in the order of
// their tables.
std::vector<std::string> commandNames();
std::vector<std::string> expectationNames();

// Runs one script command. Throws ScriptError for an unknown command or bad
// arguments, HostError for what the host refuses, ExpectationFailure for an
// `expect` that does not hold, RunInterrupted for a run that an interrupt
// stopped (see InterruptCatcher).
void runCommand(CommandSite& site, std::string_view line, const std::vector<Word>& words);

}  // namespace nimbrel_sim
