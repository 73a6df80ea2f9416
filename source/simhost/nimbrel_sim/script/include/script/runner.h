// Plays a script's lines in a fresh session, with the settings asked for.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "console/line_source.h"
#include "console/messages.h"
#include "sim/host_behaviour.h"
#include "timeline/recorder.h"

namespace nimbrel_sim {

struct ScriptInput {
    std::string name;  // as the messages name it
    LineSource& lines;
};

struct RunSettings {
    std::filesystem::path module;
    bool trace = false;
    bool recordTimeline = false;
    sim::HostBehaviour hostBehaviour;
    bool events = false;
};

struct ScriptOutcome {
    int status = 0;                       // an ExitStatus
    std::optional<RecordedRun> timeline;  // when recordTimeline is set
    // An interrupt (Ctrl-C, SIGTERM, SIGHUP) ended the script, which no
    // person typed: the program is to end as the signal ends a program.
    bool interrupted = false;
};

// Plays one script in a fresh host: no game, no module, clock at 0, an event
// with no cars, no console variables. A script ends at its first failure,
// with its status. At the prompt a failure (a rejected line, a false expect,
// a refused load) is reported and forgotten: the session goes on, and ends
// with 0. A host fault ends the session at once, interactive or not, with 2:
// a real host would not have survived it. So does a line that cannot be
// read, and `out` once a write to it has failed (the caller reports that, as
// it knows what `out` writes to). quit and exit end it as the end of its
// input does. An interrupt (see InterruptCatcher) stops a run where it
// stands; at the prompt the session then goes on, and the stop is no
// failure, while any other script ends there, a run's stop reported. The
// host then leaves as at the end of the script. Messages go to `err`,
// wrapped to `messageColumns` where it gives a width.
ScriptOutcome runScript(const ScriptInput& input, const RunSettings& settings, std::ostream& out,
                        std::ostream& err, MessageColumns messageColumns = {});

}  // namespace nimbrel_sim
