#pragma once

// A text as its lines, for tests that compare output line by line.

#include <sstream>
#include <string>
#include <vector>

// The lines of `text`, without their line ends; a last line end starts no
// line of its own.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
