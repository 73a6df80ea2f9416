// The keys typed at a terminal, read for a whole session.
#pragma once

#if !defined(_WIN32)

#include <cstddef>
#include <string>

namespace nimbrel_sim {

// The keys typed at a terminal, read for a whole session: first those the
// terminal already holds, then each key as it comes. Keys typed while the
// program does something else wait here, in order, however long that takes.
class KeyReader {
public:
    explicit KeyReader(int terminal) : terminal_(terminal) {}

    // Takes what the terminal holds in its own line mode, before the program
    // puts it in another. Call it while the terminal is still in that mode.
    // There, Ctrl-D on an empty line is no byte but a mark that a read meets
    // as a read of nothing; a change of mode turns each mark still unread
    // into a NUL byte, and the end of input it meant is lost. So Ctrl-D is
    // made a plain key first, which no mode change alters, and every mark
    // made until then is taken now as the Ctrl-D it was.
    void takeWhatTheTerminalHolds();

    enum class Got {
        key,          // a key's byte
        end,          // the terminal has no more to give
        interrupted,  // a signal came while waiting
        failed,       // the read failed; errno says why
    };
    // The next byte, waiting for it if none is waiting.
    Got next(unsigned char& key);

private:
    // notYet: the terminal was opened not to wait, and had nothing after all.
    enum class Read { bytes, nothing, notYet, failed };
    // Adds the keys that have come to those waiting, without waiting for
    // more.
    void collectWaiting();
    // Adds what one read gives to the keys waiting.
    Read readAvailable();

    int terminal_;
    std::string waiting_;
    std::size_t taken_ = 0;  // how much of waiting_ has been given out
};

}  // namespace nimbrel_sim

#endif
