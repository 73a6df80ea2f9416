// Reads the keys typed at the prompt, those the terminal holds first.
#include "console/key_reader.h"

#if !defined(_WIN32)

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace nimbrel_sim {

namespace {

// The key that ends the input at the prompt, whichever key the terminal's
// line mode took for it.
constexpr char endOfInputKey = '\x04';

}  // namespace

void KeyReader::takeWhatTheTerminalHolds() {
    struct termios mode {};
    if (tcgetattr(terminal_, &mode) == 0 && (mode.c_lflag & ICANON) != 0 &&
        mode.c_cc[VEOF] != _POSIX_VDISABLE) {
        mode.c_cc[VEOF] = _POSIX_VDISABLE;
        while (tcsetattr(terminal_, TCSANOW, &mode) == -1 && errno == EINTR) {
        }
    }
    collectWaiting();
}

void KeyReader::collectWaiting() {
    for (;;) {
        pollfd ready{terminal_, POLLIN, 0};
        const int got = poll(&ready, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || (ready.revents & POLLIN) == 0)
            return;
        switch (readAvailable()) {
            case Read::bytes:
                break;
            case Read::nothing:
                waiting_ += endOfInputKey;
                // A terminal that hung up reads as nothing again and again.
                if ((ready.revents & POLLHUP) != 0)
                    return;
                break;
            case Read::notYet:
            case Read::failed:
                // A failure comes again at the next wait for a key, which
                // reports it.
                return;
        }
    }
}

KeyReader::Read KeyReader::readAvailable() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(terminal_, buffer, sizeof buffer);
        if (got > 0) {
            waiting_.append(buffer, static_cast<std::size_t>(got));
            return Read::bytes;
        }
        if (got == 0)
            return Read::nothing;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Read::notYet;
        if (errno != EINTR)
            return Read::failed;
    }
}

KeyReader::Got KeyReader::next(unsigned char& key) {
    for (;;) {
        if (taken_ < waiting_.size()) {
            key = static_cast<unsigned char>(waiting_[taken_++]);
            if (taken_ == waiting_.size()) {
                waiting_.clear();
                taken_ = 0;
            }
            return Got::key;
        }
        pollfd ready{terminal_, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0)
            return errno == EINTR ? Got::interrupted : Got::failed;
        switch (readAvailable()) {
            case Read::bytes:
            case Read::notYet:
                break;
            case Read::nothing:
                return Got::end;
            case Read::failed:
                return Got::failed;
        }
    }
}

}  // namespace nimbrel_sim

#endif
