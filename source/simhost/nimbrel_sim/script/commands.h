#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "script/syntax.h"

namespace nimbrel_sim {

class EventLog;
class Session;
class TimelineRecorder;

struct CommandContext {
    Session& session;
    std::ostream& out;
    std::ostream& err;           // for warnings: the command goes on
    std::string_view where;      // "FILE:LINE" of the command
    std::string_view caption;    // the comment block right above the command
    TimelineRecorder* timeline;  // null when no timeline is drawn
    EventLog* events;            // null without --events
};

// The most cars an event may have; far more than any match.
inline constexpr int maximumCars = 1000;

// Runs one script command. Throws ScriptError for an unknown command or bad
// arguments, HostError for what the host refuses, ExpectationFailure for an
// `expect` that does not hold.
void runCommand(CommandContext& context, std::string_view line, const std::vector<Word>& words);

}  // namespace nimbrel_sim
