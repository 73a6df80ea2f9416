// Catches Ctrl-C, SIGTERM and SIGHUP as a request to stop; a second one before the answer ends the
// program.
#include "console/interrupt_catcher.h"

#include <array>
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

// The signal that made the request; 0 for none.
volatile std::sig_atomic_t requestedBy = 0;
bool catching = false;
constexpr std::array<int, 3> caught{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, caught.size()> previousActions{};

void onRequest(int signal) {
    if (requestedBy == 0) {
        requestedBy = signal;
        return;
    }
    // The first is still unanswered: the program ends as this handler
    // returns.
    TerminalKeeper::endOnSignal(signal);
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
    if (catching)
        throw std::logic_error("interrupts are caught already");
    catching = true;
    requestedBy = 0;
    for (std::size_t index = 0; index < caught.size(); ++index) {
        sigaction(caught[index], nullptr, &previousActions[index]);
        if (previousActions[index].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onRequest;
        sigemptyset(&action.sa_mask);
        // Reads and writes under way go on; the request waits for its answer.
        action.sa_flags = SA_RESTART;
        sigaction(caught[index], &action, nullptr);
    }
}

InterruptCatcher::~InterruptCatcher() {
    for (std::size_t index = 0; index < caught.size(); ++index)
        sigaction(caught[index], &previousActions[index], nullptr);
    catching = false;
}

bool InterruptCatcher::requested() {
    return requestedBy != 0;
}

void InterruptCatcher::forget() {
    requestedBy = 0;
}

void InterruptCatcher::endTheProgram() {
    const int signal = requestedBy != 0 ? static_cast<int>(requestedBy) : SIGINT;
    TerminalKeeper::endOnSignal(signal);
    // Where the signal is blocked, the one just raised waits, and ends the
    // program as it is unblocked.
    sigset_t onlyThat;
    sigemptyset(&onlyThat);
    sigaddset(&onlyThat, signal);
    sigprocmask(SIG_UNBLOCK, &onlyThat, nullptr);
    // Only if the signal could not end it.
    std::_Exit(128 + signal);
}

#endif

}  // namespace nimbrel_sim
