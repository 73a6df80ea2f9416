// Ctrl-C as a request to stop, answered where the program can stop cleanly.
#pragma once

namespace nimbrel_sim {

// Ctrl-C (SIGINT), and a request to end (SIGTERM, SIGHUP), as a request to
// stop, which the program answers where it can stop cleanly: a run between
// two instants of its clock, a script between two commands. While the
// catcher lives, such a signal only marks the request. A second one that
// comes before the program has answered the first ends the program at once,
// as the signal does (putting a kept terminal back first): a command that
// waits for what never comes cannot hold the program. A program started
// with a signal ignored keeps ignoring it. At the prompt, the keeper of the
// terminal takes SIGTERM and SIGHUP, which end the program there at once
// (TerminalKeeper). One catcher at a time. On Windows
// the console's Ctrl-C keeps its own meaning: nothing is caught, and nothing
// is ever requested.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    // Whether a signal came and was not forgotten since.
    static bool requested();
    // The request is answered: the next signal is a first one again.
    static void forget();
    // Ends the program as the signal that made the request would have ended
    // it without the catcher, so that a shell sees it end by that signal
    // (status 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).
    [[noreturn]] static void endTheProgram();
};

}  // namespace nimbrel_sim
