// Puts the terminal back in its mode on every way out, signals included.
#include "console/terminal_keeper.h"

#if !defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "console/crash_handler_code.h"
#include "console/leftover_file.h"

namespace nimbrel_sim {

namespace {

// What the handlers need; only calls that are safe in a signal handler
// touch it there.
int keptTerminal = -1;
struct termios foundMode {};
volatile std::sig_atomic_t continuedSinceAsked = 0;
volatile std::sig_atomic_t resizedSinceAsked = 0;

NIMBREL_CRASH_HANDLER_CODE void setMode(const struct termios& mode) {
    while (tcsetattr(keptTerminal, TCSANOW, &mode) == -1 && errno == EINTR) {
    }
}

void putTheTerminalBack() {
    if (keptTerminal != -1)
        setMode(foundMode);
}

void handleWith(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Output written as a signal comes must not fail for it; the waits for
    // keys use poll, which signals interrupt all the same.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Ctrl-Z: the shell gets the terminal as it was found; at fg the program's
// mode comes back before anything else runs.
void onStop(int) {
    const int savedErrno = errno;
    struct termios programMode {};
    const bool known = tcgetattr(keptTerminal, &programMode) == 0;
    putTheTerminalBack();

    handleWith(SIGTSTP, SIG_DFL);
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
    handleWith(SIGTSTP, onStop);

    if (known)
        setMode(programMode);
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
        if (previous_[index].sa_handler != SIG_IGN)
            handleWith(signal, signal == SIGTSTP    ? onStop
                               : signal == SIGWINCH ? onResize
                                                    : endOnSignal);
    }
}

TerminalKeeper::~TerminalKeeper() {
    if (!keeping_)
        return;
    putTheTerminalBack();
    // An ignored signal was left as it was: setting it back changes nothing.
    for (std::size_t index = 0; index < handled.size(); ++index)
        sigaction(handled[index], &previous_[index], nullptr);
    keptTerminal = -1;
}

// The signal's own action, once the terminal is back: the program ends as
// it would have without the keeper, with the same status.
void TerminalKeeper::endOnSignal(int signal) {
    putTheTerminalBack();
    LeftoverFile::removeNow();
    handleWith(signal, SIG_DFL);
    // In a handler of this signal, blocked until the handler returns, and
    // then delivered.
    raise(signal);
}

NIMBREL_CRASH_HANDLER_CODE void TerminalKeeper::putBack() {
    if (keptTerminal != -1)
        setMode(foundMode);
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
