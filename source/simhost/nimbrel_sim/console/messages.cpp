// Says a session's messages after its output, wrapped where a terminal shows them.
#include "console/messages.h"

#include "console/terminal.h"

namespace nimbrel_sim {

namespace {

constexpr std::string_view goesOn = "  ";

}  // namespace

// Words are packed greedily and never cut, so one wider than the limit overruns its line. Widths
// count bytes. With 10 columns, "alpha beta gamma" gives "alpha beta", exactly 10, then "  gamma".
std::string wrapMessage(std::string_view message, std::size_t columns) {
    // A width no larger than the indent leaves later lines no room for a word, so the message
    // stays whole.
    if (message.size() <= columns || columns <= goesOn.size())
        return std::string(message);
    std::string text;
    std::string line;
    bool startOfLine = true;  // `line` holds no word yet, at most the indent
    std::size_t from = 0;
    for (bool more = true; more;) {
        std::size_t end = message.find(' ', from);
        more = end != std::string_view::npos;
        if (!more)
            end = message.size();
        const std::string_view word = message.substr(from, end - from);
        from = end + 1;
        if (startOfLine) {
            // The spaces where a line breaks go with the break.
            if (word.empty() && !text.empty())
                continue;
            line += word;
            startOfLine = false;
        } else if (line.size() + 1 + word.size() <= columns) {
            line += ' ';
            line += word;
        } else {
            // If the line is all spaces, npos + 1 wraps to 0 and an empty line is stored.
            text += line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
            line = goesOn;
            line += word;
            // An empty word means two spaces in a row: the new line still counts as unstarted, so
            // further spaces are dropped.
            startOfLine = word.empty();
        }
    }
    return text + line;
}

std::optional<std::size_t> standardErrorColumns() {
    return usableColumns(stderr);
}

void writeOnTerminal(std::FILE* terminal, std::string_view message) {
    const std::optional<std::size_t> columns = usableColumns(terminal);
    const std::string text = columns ? wrapMessage(message, *columns) : std::string(message);
    std::fprintf(terminal, "%s\n", text.c_str());
    std::fflush(terminal);
}

void Messages::say(std::string_view message) const {
    // Buffered output goes out first, so the message follows it where both share a terminal.
    out_ << std::flush;
    const std::optional<std::size_t> columns = columns_ ? columns_() : std::nullopt;
    if (columns) {
        err_ << wrapMessage(message, *columns) << std::endl;
    } else {
        err_ << message << std::endl;
    }
}

}  // namespace nimbrel_sim
