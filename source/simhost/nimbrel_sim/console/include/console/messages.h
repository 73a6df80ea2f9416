// Where a session's messages go, and how a long one wraps on a terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace nimbrel_sim {

// `message` broken at its spaces into lines of at most `columns` bytes, each
// line after the first indented by two spaces, so that a reader sees where
// one message goes on. A word longer than a line stands on a line of its
// own; a message that fits is left as it is.
std::string wrapMessage(std::string_view message, std::size_t columns);

// The columns that a message may take where it shows, asked at each message,
// since a terminal may be resized; nothing for a message that must stay on
// one line.
using MessageColumns = std::function<std::optional<std::size_t>()>;

// The columns of the terminal that standard error shows on (see
// usableColumns); nothing when it shows on none.
std::optional<std::size_t> standardErrorColumns();

// `message` on a line of its own on `terminal`, wrapped to its width.
void writeOnTerminal(std::FILE* terminal, std::string_view message);

// Where a session's messages go: errors, failed expectations, warnings and
// stops, one a line. Each comes after what standard output holds so far, so
// that it follows what led to it. Where `columns` gives a width (a
// terminal), a long message wraps; elsewhere each stays on one line, which
// scripts and tests match.
class Messages {
public:
    Messages(std::ostream& out, std::ostream& err, MessageColumns columns = {})
        : out_(out), err_(err), columns_(std::move(columns)) {}

    void say(std::string_view message) const;

private:
    std::ostream& out_;
    std::ostream& err_;
    MessageColumns columns_;
};

}  // namespace nimbrel_sim
