// Reads a script file's lines, or standard input's, each cut at its line end.
#include "console/stream_lines.h"

#include <cerrno>
#include <system_error>

namespace nimbrel_sim {

std::optional<std::string> StreamLines::nextLine() {
    // Read in pieces, so that a line without end stops at the limit rather
    // than when memory runs out.
    constexpr std::streamsize piece = std::streamsize{64} * 1024;
    char buffer[piece];
    std::string line;
    bool readAny = false;
    for (;;) {
        errno = 0;
        stream_.getline(buffer, piece);
        if (stream_.bad()) {
            const int reason = errno;
            throw UnreadableInput(reason != 0 ? std::generic_category().message(reason)
                                              : "the read failed");
        }
        auto got = static_cast<std::size_t>(stream_.gcount());
        readAny = readAny || got > 0;
        // Without the fail bit, getline found the line feed, and counted it.
        const bool ended = stream_.eof() || !stream_.fail();
        if (!stream_.eof() && !stream_.fail())
            --got;
        if (got > longestLine - line.size())
            throw LineTooLong();
        line.append(buffer, got);
        if (ended)
            break;
        // The piece filled up before the line ended.
        stream_.clear();
    }
    if (!readAny)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace nimbrel_sim
