// Asks the platform whether a stream shows on a terminal, and how wide it is.
#include "console/terminal.h"

#include <cstdio>

#if defined(_WIN32)
#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace nimbrel_sim {

bool isTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

void showUtf8OnTheConsole() {
#if defined(_WIN32)
    SetConsoleOutputCP(CP_UTF8);
#endif
}

bool standardInputIsTerminal() {
    return isTerminal(stdin);
}

bool standardOutputIsTerminal() {
    return isTerminal(stdout);
}

std::optional<std::size_t> usableColumns(std::FILE* stream) {
#if defined(_WIN32)
    // The console's window, not its buffer, which is often far wider than
    // what shows.
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(console, &info) != 0 &&
        info.srWindow.Right > info.srWindow.Left)
        return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left);
#else
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col - std::size_t{1};
#endif
    return std::nullopt;
}

}  // namespace nimbrel_sim
