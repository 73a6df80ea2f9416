#include "script/terminal_keeper.h"

#if !defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace nimbrel_sim {

namespace {

// What the handlers need; only calls that are safe in a signal handler
// touch it there.
int keptTerminal = -1;
struct termios foundMode {};
volatile std::sig_atomic_t continuedSinceAsked = 0;
volatile std::sig_atomic_t resizedSinceAsked = 0;

void putTheTerminalBack() {
    if (keptTerminal == -1)
        return;
    while (tcsetattr(keptTerminal, TCSANOW, &foundMode) == -1 && errno == EINTR) {
    }
}

// The signal's own action, once the terminal is back: the program ends as
// it would have without the keeper, with the same status.
void endOnSignal(int signal) {
    putTheTerminalBack();
    struct sigaction ownAction {};
    ownAction.sa_handler = SIG_DFL;
    sigemptyset(&ownAction.sa_mask);
    sigaction(signal, &ownAction, nullptr);
    // Blocked until this handler returns, and then delivered.
    raise(signal);
}

void onStop(int signal);

void handleStops() {
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl-Z: the shell gets the terminal as it was found; at fg the program's
// mode comes back before anything else runs.
void onStop(int) {
    const int savedErrno = errno;
    struct termios programMode {};
    const bool known = tcgetattr(keptTerminal, &programMode) == 0;
    putTheTerminalBack();

    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
    sigset_t onlyStop;
    sigset_t blocked;
    sigemptyset(&onlyStop);
    sigaddset(&onlyStop, SIGTSTP);
    raise(SIGTSTP);
    // The stop comes as the signal is unblocked. A process group that no
    // shell controls is not stopped (the system drops the signal): it goes
    // on at once.
    sigprocmask(SIG_UNBLOCK, &onlyStop, &blocked);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    handleStops();

    if (known) {
        while (tcsetattr(keptTerminal, TCSANOW, &programMode) == -1 && errno == EINTR) {
        }
    }
    continuedSinceAsked = 1;
    errno = savedErrno;
}

void onResize(int) {
    resizedSinceAsked = 1;
}

}  // namespace

TerminalKeeper::TerminalKeeper(int terminal) {
    if (keptTerminal != -1)
        throw std::logic_error("a terminal is kept already");
    if (tcgetattr(terminal, &foundMode) != 0)
        return;
    keptTerminal = terminal;
    keeping_ = true;
    continuedSinceAsked = 0;
    resizedSinceAsked = 0;
    for (std::size_t index = 0; index < handled.size(); ++index) {
        const int signal = handled[index];
        sigaction(signal, nullptr, &previous_[index]);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (previous_[index].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = signal == SIGTSTP    ? onStop
                            : signal == SIGWINCH ? onResize
                                                 : endOnSignal;
        sigemptyset(&action.sa_mask);
        // Output written as a signal comes must not fail for it; the waits
        // for keys use poll, which signals interrupt all the same.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
        replaced_[index] = true;
    }
}

TerminalKeeper::~TerminalKeeper() {
    if (!keeping_)
        return;
    putTheTerminalBack();
    for (std::size_t index = 0; index < handled.size(); ++index) {
        if (replaced_[index])
            sigaction(handled[index], &previous_[index], nullptr);
    }
    keptTerminal = -1;
}

void TerminalKeeper::putTheTerminalBackNow() {
    putTheTerminalBack();
}

bool TerminalKeeper::takeContinued() {
    const bool continued = continuedSinceAsked != 0;
    continuedSinceAsked = 0;
    return continued;
}

bool TerminalKeeper::takeResized() {
    const bool resized = resizedSinceAsked != 0;
    resizedSinceAsked = 0;
    return resized;
}

}  // namespace nimbrel_sim

#endif
