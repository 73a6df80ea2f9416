/*
 * Asks the C library whether the descriptor behind a stdio stream is a terminal; both
 * standard-stream checks go through the same test.
 */
#include "script/terminal.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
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

bool standardInputIsTerminal() {
    return isTerminal(stdin);
}

bool standardOutputIsTerminal() {
    return isTerminal(stdout);
}

}  // namespace nimbrel_sim
