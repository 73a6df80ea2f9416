// Plays a script in a fresh session, line by line, and leaves as a host does.
#include "script/runner.h"

#include <exception>
#include <string>
#include <utility>

#include "console/interrupt_catcher.h"
#include "console/messages.h"
#include "console/terminal.h"
#include "script/commands.h"
#include "script/errors.h"
#include "script/syntax.h"
#include "session/event_log.h"
#include "session/session.h"
#include "text/quoting.h"
#include "timeline/recorder.h"

namespace nimbrel_sim {

namespace {

// The next line, or nothing at the end of the input or when it cannot be
// read, which is reported, given in `failure`, and makes `status` a
// rejection unless it tells of an earlier failure. Nothing too once `out`
// has failed: the script ends there, and the caller, who knows what `out`
// writes to, says so.
std::optional<std::string> nextLine(const ScriptInput& input, std::size_t lineNumber,
                                    std::ostream& out, const Messages& messages, int& status,
                                    std::string& failure) {
    try {
        // What the last command printed comes before the next prompt, and a
        // person learns at once that it could not be written.
        if (input.lines.interactive())
            out << std::flush;
        if (!out)
            return std::nullopt;
        return input.lines.nextLine();
    } catch (const LineTooLong& tooLong) {
        failure = tooLong.what();
        messages.say(input.name + ":" + std::to_string(lineNumber) + ": " + failure);
    } catch (const UnreadableInput& unreadable) {
        failure = "cannot read the script: " + std::string(unreadable.what());
        messages.say("nimbrel-sim: cannot read the script " + input.name + ": " +
                     unreadable.what());
    }
    if (status == ranToTheEnd)
        status = rejected;
    return std::nullopt;
}

// A comment line as a caption line: without its '#' and the space after it,
// and made safe to print.
std::string commentText(std::string_view line) {
    std::string_view text = line.substr(line.find('#') + 1);
    if (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    std::string printable = quote(text, 160);
    return printable.substr(1, printable.size() - 2) + "\n";
}

// What one command line did: ran, or how it failed and what to say.
struct LineOutcome {
    int status = ranToTheEnd;  // an ExitStatus
    std::string message;       // for a failure
    bool hostFault = false;    // a real host would not have survived it
    // What to say of a run that an interrupt stopped, which is no failure.
    std::optional<std::string> stopped{};
};

// Runs one command line and turns whatever it throws into its outcome. A fault in the
// world's record outweighs what was thrown: a module that catches the fault
// does not undo it.
LineOutcome runLine(CommandSite& site, std::string_view line, const std::vector<Word>& words) {
    LineOutcome outcome;
    try {
        try {
            runCommand(site, line, words);
        } catch (const RunInterrupted& interrupted) {
            outcome.stopped = interrupted.what();
        }
    } catch (const sim::HostFault&) {
        // Reported from the world's record below.
    } catch (const ExpectationFailure& failure) {
        outcome = {expectationFailed, failure.what()};
    } catch (const ScriptError& error) {
        outcome = {rejected, error.what()};
    } catch (const HostError& error) {
        outcome = {rejected, error.what()};
    } catch (const std::exception& error) {
        // From the module, or from the platform (a path it cannot take).
        outcome = {rejected, std::string("failed: ") + error.what()};
    } catch (...) {
        outcome = {rejected, "failed: the module threw something other than an exception"};
    }
    const std::vector<sim::FaultRecord>& faults = site.session.world().faults();
    if (!faults.empty())
        outcome = {rejected, sim::formatFault(faults.front()), true};
    return outcome;
}

// A host fault stops the script where the first one came.
ScriptStop faultStop(Session& session, std::string where) {
    const sim::FaultRecord& fault = session.world().faults().front();
    return {fault.at, std::move(where), fault.message};
}

// The observers the settings ask for, which the session owns; the recorder
// when a timeline is drawn.
TimelineRecorder* startObserving(Session& session, const RunSettings& settings,
                                 const std::string& name, std::ostream& out) {
    if (settings.trace)
        session.traceCalls(out);
    if (settings.events)
        session.observe<EventLog>(session, out);
    if (!settings.recordTimeline)
        return nullptr;
    return &session.observe<TimelineRecorder>(name, session);
}

// The progress of a run goes only where a person watches a terminal, never
// into a file (a prompt without a terminal of its own shows on standard
// error). Lines that a run writes on the same terminal would break into it;
// they show the clock themselves.
std::FILE* progressTerminalFor(const ScriptInput& input, const RunSettings& settings) {
    std::FILE* terminal = input.lines.watchedTerminal();
    const bool runsWrite = settings.trace || settings.events;
    if (terminal != nullptr && (!isTerminal(terminal) || (runsWrite && standardOutputIsTerminal())))
        return nullptr;
    return terminal;
}

// Plays a script's lines one by one.
struct LinePlayer {
    const ScriptInput& input;
    Session& session;
    std::ostream& out;
    const Messages& messages;
    std::FILE* progressTerminal;
    int& status;  // the script's ExitStatus
    std::size_t lineNumber = 0;
    std::string caption{};
    // Where and why the script stopped before its end, if it did.
    std::optional<ScriptStop> stop{};

    // Reads and plays the next line; false once the script ends.
    bool playNext();
    bool playCommand(const std::string& line, const std::vector<Word>& words);
    // The script stops between two lines, after the last one it played.
    bool stopsBetweenLines(std::string reason) {
        stop = ScriptStop{session.world().now(),
                          lineNumber == 0 ? std::string("before its first line")
                                          : "after line " + std::to_string(lineNumber),
                          std::move(reason)};
        return false;
    }
};

bool LinePlayer::playNext() {
    const bool interactive = input.lines.interactive();
    if (!interactive && InterruptCatcher::requested())
        return stopsBetweenLines("interrupted");
    std::string failure;
    const std::optional<std::string> next =
        nextLine(input, lineNumber + 1, out, messages, status, failure);
    if (!failure.empty()) {
        stop =
            ScriptStop{session.world().now(), "at line " + std::to_string(lineNumber + 1), failure};
        return false;
    }
    if (!out)
        return stopsBetweenLines("standard output could not be written");
    if (!next)
        return false;
    // At the prompt, an interrupt belongs to the command that it came
    // during; one that came before this line was read is no request.
    if (interactive)
        InterruptCatcher::forget();
    ++lineNumber;
    const std::vector<Word> words = splitWords(*next);
    if (!words.empty())
        return playCommand(*next, words);
    // A comment block captions the command right below it; a blank line
    // ends it.
    if (isComment(*next)) {
        caption += commentText(*next);
    } else {
        caption.clear();
    }
    return true;
}

bool LinePlayer::playCommand(const std::string& line, const std::vector<Word>& words) {
    const bool interactive = input.lines.interactive();
    const std::string commandCaption = std::exchange(caption, {});
    const std::string where = input.name + ":" + std::to_string(lineNumber);
    CommandSite site{session, out, messages, where, commandCaption, progressTerminal};
    const LineOutcome result = runLine(site, line, words);
    // A failed command may have changed something before it failed; a host
    // fault ends the session with the state it left, unreported.
    if (!result.hostFault)
        session.afterCommand();
    const std::string atLine = "at line " + std::to_string(lineNumber);
    if (result.stopped) {
        messages.say(where + ": " + *result.stopped);
        if (!interactive) {
            stop = ScriptStop{session.world().now(), atLine, *result.stopped};
            return false;
        }
        InterruptCatcher::forget();
        return true;
    }
    if (result.status != ranToTheEnd) {
        messages.say(where + ": " + result.message);
        // A person at the prompt is told of a mistake and goes on, and the
        // session's status forgets it; a host fault is no mistake of theirs,
        // and no real host would have survived it.
        if (!interactive || result.hostFault) {
            status = result.status;
            stop = result.hostFault ? faultStop(session, atLine)
                                    : ScriptStop{session.world().now(), atLine, result.message};
            return false;
        }
    }
    return !site.ended;
}

// The host leaves quietly: its unloading is not part of the script, but a
// fault the module makes as it goes still counts, and stops the script.
void leave(Session& session, const Messages& messages, const std::string& name, int& status,
           std::optional<ScriptStop>& stop) {
    session.stopObserving();
    if (!session.world().faults().empty() || !session.libraryOpen())
        return;
    try {
        session.unload();
    } catch (...) {
        // Only a fault is the host's to report, and it is in the record.
    }
    if (!session.world().faults().empty()) {
        messages.say(name + ": at the end of the script, " +
                     sim::formatFault(session.world().faults().front()));
        if (status == ranToTheEnd)
            status = rejected;
        if (!stop)
            stop = faultStop(session, "at the end of the script");
    }
}

}  // namespace

ScriptOutcome runScript(const ScriptInput& input, const RunSettings& settings, std::ostream& out,
                        std::ostream& err, MessageColumns messageColumns) {
    ScriptOutcome outcome;
    const Messages messages(out, err, std::move(messageColumns));
    Session session(settings.module);
    session.flushBeforeModuleCalls(out);
    session.world().setHostBehaviour(settings.hostBehaviour);
    TimelineRecorder* const timeline = startObserving(session, settings, input.name, out);
    LinePlayer player{input,         session, out, messages, progressTerminalFor(input, settings),
                      outcome.status};
    while (player.playNext()) {
    }
    if (!input.lines.interactive() && InterruptCatcher::requested())
        outcome.interrupted = true;
    if (timeline != nullptr)
        outcome.timeline = timeline->finish(session);
    leave(session, messages, input.name, outcome.status, player.stop);
    if (outcome.timeline)
        outcome.timeline->stop = player.stop;
    out << std::flush;
    return outcome;
}

}  // namespace nimbrel_sim
