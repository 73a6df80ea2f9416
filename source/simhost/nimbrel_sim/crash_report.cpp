// Ends the program with a line and status 3 when a module's code or the loader crashes it.
#include "crash_report.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "console/crash_handler_code.h"
#include "console/leftover_file.h"
#include "script/errors.h"
#include "sim/module_call.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "console/terminal_keeper.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define NIMBREL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBREL_SANITIZED 1
#endif
#endif
#if defined(NIMBREL_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

namespace nimbrel_sim {

namespace {

const sim::ModuleCallNote* note = nullptr;

// The words of a line, written as they are: no allocation, no lock.
struct Words {
    std::array<const char*, 8> parts{};
    std::size_t count = 0;
    NIMBREL_CRASH_HANDLER_CODE void add(const char* part) {
        if (part != nullptr && count < parts.size())
            parts[count++] = part;
    }
};

#if defined(_WIN32)

void writeLine(const Words& words) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    for (std::size_t index = 0; index < words.count; ++index) {
        DWORD written = 0;
        WriteFile(error, words.parts[index], static_cast<DWORD>(std::strlen(words.parts[index])),
                  &written, nullptr);
    }
}

const char* exceptionWords(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "an access violation";
        case EXCEPTION_IN_PAGE_ERROR:
            return "a page that could not be read in";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
            return "an illegal instruction";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
            return "an arithmetic fault";
        case EXCEPTION_STACK_OVERFLOW:
            return "a stack overflow";
        case EXCEPTION_BREAKPOINT:
            return "a breakpoint";
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return "a misaligned access";
        default:
            return "an exception";
    }
}

// The exception's code as Windows writes it, "0xc0000005".
std::array<char, 11> codeText(DWORD code) {
    std::array<char, 11> text{'0', 'x'};
    for (int digit = 0; digit < 8; ++digit)
        text[2 + digit] = "0123456789abcdef"[(code >> (28 - 4 * digit)) & 0xf];
    return text;
}

// Says what crashed and ends the program: with status 3 in the module's
// code, with `code` in nimbrel-sim's own.
void endTheCrash(const char* what, const char* code, UINT status) {
    const char* doing = note->doing;
    Words line;
    line.add(doing != nullptr ? "nimbrel-sim: the module crashed (" : "nimbrel-sim: crashed (");
    line.add(what);
    line.add(code);
    line.add(doing != nullptr ? ") " : ") in its own code");
    line.add(doing);
    if (doing != nullptr && note->subject != nullptr) {
        line.add(" ");
        line.add(note->subject);
    }
    line.add("\n");
    writeLine(line);
    LeftoverFile::removeNow();
    // Not ExitProcess, which waits for the loader's lock that a crash in the
    // loader holds.
    TerminateProcess(GetCurrentProcess(), doing != nullptr ? UINT{crashedInTheModule} : status);
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* pointers) {
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    std::array<char, 13> codeWords{',', ' '};
    const std::array<char, 11> digits = codeText(code);
    std::copy(digits.begin(), digits.end(), codeWords.begin() + 2);
    endTheCrash(exceptionWords(code), codeWords.data(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A fault whose stack pointer no frame can be on: the system hands it to no
// handler of the stack, and would end the program without a word.
LONG WINAPI onHopelessFault(EXCEPTION_POINTERS* pointers) {
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    const DWORD64 stack = pointers->ContextRecord->Rsp;
    if ((stack & 7) != 0 || stack < low || stack > high)
        return onCrash(pointers);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The module's own start-up code, or its runtime, may find itself damaged
// and abort, which ends the program with 3 too, but without a word.
void onAbort(int) {
    if (note->doing == nullptr) {
        std::signal(SIGABRT, SIG_DFL);
        return;
    }
    endTheCrash("an abort", "", crashedInTheModule);
}

}  // namespace

void reportModuleCrashes() {
    if (note != nullptr)
        throw std::logic_error("crashes are reported already");
    note = &sim::ModuleCall::note();
    // Neither Windows' dialog nor a debugger: the filter decides.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onCrash);
    AddVectoredExceptionHandler(1, onHopelessFault);
    std::signal(SIGABRT, onAbort);
}

#else

// The system's own calls, not the sanitizer's stand-ins for them, which
// take a report of the sanitizer under way for one more fault.
NIMBREL_CRASH_HANDLER_CODE std::size_t lengthOf(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

[[noreturn]] NIMBREL_CRASH_HANDLER_CODE void exitWith(int status) {
    syscall(SYS_exit_group, status);
    _exit(status);
}

NIMBREL_CRASH_HANDLER_CODE void writeLine(const Words& words) {
    for (std::size_t index = 0; index < words.count; ++index) {
        const char* text = words.parts[index];
        std::size_t left = lengthOf(text);
        while (left > 0) {
            const auto written = syscall(SYS_write, STDERR_FILENO, text, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            text += written;
            left -= static_cast<std::size_t>(written);
        }
    }
}

constexpr std::array<int, 7> crashSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE,
                                          SIGTRAP, SIGSYS, SIGABRT};
std::array<struct sigaction, crashSignals.size()> previousActions{};

NIMBREL_CRASH_HANDLER_CODE const char* signalWords(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV, an invalid memory access";
        case SIGBUS:
            return "SIGBUS, a bus error";
        case SIGILL:
            return "SIGILL, an illegal instruction";
        case SIGFPE:
            return "SIGFPE, an arithmetic fault";
        case SIGTRAP:
            return "SIGTRAP, a trap";
        case SIGSYS:
            return "SIGSYS, a bad system call";
        default:
            return "SIGABRT, an abort";
    }
}

// The handler the signal had before, which takes the crash as it comes
// again: a fault comes again as the faulting instruction runs again, a
// signal sent or a trap only when raised.
NIMBREL_CRASH_HANDLER_CODE void passOn(int signal, const siginfo_t* info) {
    for (std::size_t index = 0; index < crashSignals.size(); ++index) {
        if (crashSignals[index] == signal)
            sigaction(signal, &previousActions[index], nullptr);
    }
    if (info->si_code <= 0 || signal == SIGTRAP || signal == SIGABRT)
        raise(signal);
}

// Says what crashed the module and ends the program.
[[noreturn]] NIMBREL_CRASH_HANDLER_CODE void endTheCrash(const char* what, const char* doing) {
    Words line;
    line.add("nimbrel-sim: the module crashed (");
    line.add(what);
    line.add(") ");
    line.add(doing);
    if (note->subject != nullptr) {
        line.add(" ");
        line.add(note->subject);
    }
    line.add("\n");
    writeLine(line);
    exitWith(crashedInTheModule);
}

NIMBREL_CRASH_HANDLER_CODE void onCrash(int signal, siginfo_t* info, void*) {
    TerminalKeeper::putBack();
    LeftoverFile::removeNow();
    const char* doing = note->doing;
    if (doing == nullptr) {
        passOn(signal, info);
        return;
    }
    endTheCrash(signalWords(signal), doing);
}

#if defined(NIMBREL_SANITIZED)
// A sanitizer that ends the program has found a fault before it became a
// crash: in the module's code, as the module's crash, after its report.
NIMBREL_CRASH_HANDLER_CODE void onSanitizerEnd() {
    if (const char* doing = note->doing; doing != nullptr) {
        TerminalKeeper::putBack();
        LeftoverFile::removeNow();
        endTheCrash("a fault the sanitizer found, reported above", doing);
    }
}
#endif

// A stack of the handler's own, for a crash that a stack overflow makes;
// the one the program has, if any, stays.
alignas(16) std::array<unsigned char, std::size_t{64} * 1024> handlerStack;

}  // namespace

void reportModuleCrashes() {
    if (note != nullptr)
        throw std::logic_error("crashes are reported already");
    note = &sim::ModuleCall::note();
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t own{};
        own.ss_sp = handlerStack.data();
        own.ss_size = handlerStack.size();
        sigaltstack(&own, nullptr);
    }
#if defined(NIMBREL_SANITIZED)
    __sanitizer_set_death_callback(onSanitizerEnd);
#endif
    for (std::size_t index = 0; index < crashSignals.size(); ++index) {
        struct sigaction action {};
        action.sa_sigaction = onCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(crashSignals[index], &action, &previousActions[index]);
    }
}

#endif

}  // namespace nimbrel_sim
