// Keeps the terminal's mode, to put it back however the program ends.
#pragma once

#if !defined(_WIN32)

#include <signal.h>
#include <termios.h>

#include <array>

namespace nimbrel_sim {

// Puts a terminal back in the mode it was found in on every way out of the
// program: when the keeper ends, and when a signal ends the program (Ctrl-\,
// a hangup, kill) or stops it (Ctrl-Z). When the stopped program is
// continued (fg), the terminal gets the mode it had at the stop again. One
// keeper at a time: the signal handlers know only one terminal. Ctrl-C is
// the InterruptCatcher's, which ends the program through endOnSignal.
class TerminalKeeper {
public:
    explicit TerminalKeeper(int terminal);
    ~TerminalKeeper();
    TerminalKeeper(const TerminalKeeper&) = delete;
    TerminalKeeper& operator=(const TerminalKeeper&) = delete;

    // Whether the program was stopped and continued, or the terminal's
    // window changed size, since the last call: what is shown on the
    // terminal must then be drawn again. Signals interrupt a wait for the
    // terminal (poll), so a reader asks after each interrupted wait.
    static bool takeContinued();
    static bool takeResized();

    // Puts the kept terminal, if any, back, removes the program's leftover
    // file (LeftoverFile), and ends the program by the signal's own action,
    // with the status it would have had without the keeper. In a handler of
    // that signal, the program ends as the handler returns.
    static void endOnSignal(int signal);
    // Puts the kept terminal, if any, back in the mode it was found in; safe
    // in a signal handler, for one that ends the program its own way.
    static void putBack();

private:
    // The signals the keeper handles, and the handlers they had before.
    // SIGABRT, a crash's signal, is nimbrel-sim's crash report's, which puts the
    // terminal back too (putBack).
    static constexpr std::array<int, 6> handled{SIGHUP,  SIGQUIT, SIGTERM,
                                                SIGPIPE, SIGTSTP, SIGWINCH};
    std::array<struct sigaction, handled.size()> previous_{};
    bool keeping_ = false;
};

}  // namespace nimbrel_sim

#endif
