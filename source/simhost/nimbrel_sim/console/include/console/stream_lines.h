// The line source of a script file or of standard input.
#pragma once

#include <istream>

#include "console/line_source.h"

namespace nimbrel_sim {

// The lines of a script file, or of standard input when no person types
// them. A carriage return before the line feed is dropped, so scripts saved
// with CR LF line ends read the same.
class StreamLines final : public LineSource {
public:
    explicit StreamLines(std::istream& stream) : stream_(stream) {}

    std::optional<std::string> nextLine() override;
    bool interactive() const override { return false; }

private:
    std::istream& stream_;
};

}  // namespace nimbrel_sim
