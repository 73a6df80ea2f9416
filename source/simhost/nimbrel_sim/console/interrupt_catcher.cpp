// Catches Ctrl-C as a request to stop; a second one before the answer ends the program.
#include "console/interrupt_catcher.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#if !defined(_WIN32)
#include "console/terminal_keeper.h"
#endif

namespace nimbrel_sim {

#if defined(_WIN32)

InterruptCatcher::InterruptCatcher() = default;
InterruptCatcher::~InterruptCatcher() = default;

bool InterruptCatcher::requested() {
    return false;
}

void InterruptCatcher::forget() {}

void InterruptCatcher::endTheProgram() {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    std::_Exit(128 + SIGINT);
}

#else

namespace {

volatile std::sig_atomic_t interruptRequested = 0;
bool catching = false;
struct sigaction previousAction {};

void onInterrupt(int) {
    if (interruptRequested == 0) {
        interruptRequested = 1;
        return;
    }
    // The first is still unanswered: the program ends as this handler
    // returns.
    TerminalKeeper::endOnSignal(SIGINT);
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
    if (catching)
        throw std::logic_error("interrupts are caught already");
    catching = true;
    interruptRequested = 0;
    sigaction(SIGINT, nullptr, &previousAction);
    if (previousAction.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on; the request waits for its answer.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

InterruptCatcher::~InterruptCatcher() {
    sigaction(SIGINT, &previousAction, nullptr);
    catching = false;
}

bool InterruptCatcher::requested() {
    return interruptRequested != 0;
}

void InterruptCatcher::forget() {
    interruptRequested = 0;
}

void InterruptCatcher::endTheProgram() {
    TerminalKeeper::endOnSignal(SIGINT);
    // Where interrupts are blocked, the one just raised waits, and ends the
    // program as they are unblocked.
    sigset_t onlyInterrupt;
    sigemptyset(&onlyInterrupt);
    sigaddset(&onlyInterrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &onlyInterrupt, nullptr);
    // Only if the signal could not end it.
    std::_Exit(128 + SIGINT);
}

#endif

}  // namespace nimbrel_sim
