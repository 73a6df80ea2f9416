#include "stream_lines.h"

#include <cerrno>
#include <system_error>

namespace nimbrel_sim {

std::optional<std::string> StreamLines::nextLine() {
    // Read in pieces, so that a line without end stops at the limit rather
    // than when memory runs out.
    constexpr std::streamsize piece = 64 * 1024;
    char buffer[piece];
    std::string line;
    bool readAny = false;
    for (;;) {
        errno = 0;
        stream_.getline(buffer, piece);
        const std::streamsize got = stream_.gcount();
        readAny = readAny || got > 0;
        if (stream_.bad()) {
            const int reason = errno;
            throw UnreadableInput(reason != 0 ? std::generic_category().message(reason)
                                              : "the read failed");
        }
        if (stream_.eof()) {
            line.append(buffer, static_cast<std::size_t>(got));
            if (!readAny)
                return std::nullopt;
            break;
        }
        if (stream_.fail()) {
            // The piece filled up before the line ended.
            line.append(buffer, static_cast<std::size_t>(got));
            stream_.clear();
        } else {
            // gcount counts the line feed, which getline does not store.
            line.append(buffer, static_cast<std::size_t>(got - 1));
            break;
        }
        if (line.size() > longestLine)
            throw LineTooLong();
    }
    if (line.size() > longestLine)
        throw LineTooLong();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace nimbrel_sim
