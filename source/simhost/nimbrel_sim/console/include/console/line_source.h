// Where a session's lines come from, and how long a line may be.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace nimbrel_sim {

// The longest line a session reads: four times the 16 MiB texts that the
// hostile-text scenarios set, and small enough that a file with no line ends
// (/dev/zero) is refused after a bounded read instead of filling memory.
inline constexpr std::size_t longestLine = std::size_t{64} << 20;

// A line longer than longestLine; the session ends there.
class LineTooLong : public std::runtime_error {
public:
    LineTooLong()
        : std::runtime_error("the line is longer than " + std::to_string(longestLine >> 20) +
                             " MiB, the most a line may hold") {}
};

// The input failed as it was read; what() is the platform's reason.
class UnreadableInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a session's lines come from: a script, standard input, or a person
// at the prompt.
class LineSource {
public:
    // The next line without its line end; nothing at the end of the input.
    // Throws LineTooLong or UnreadableInput.
    virtual std::optional<std::string> nextLine() = 0;
    // A person types the lines: a mistake or a false expect is reported
    // without ending the session.
    virtual bool interactive() const = 0;
    // Where a person watches a command work (the progress of a run): the
    // terminal the prompt shows on. Null when nobody watches.
    virtual std::FILE* watchedTerminal() const { return nullptr; }

protected:
    ~LineSource() = default;
};

}  // namespace nimbrel_sim
