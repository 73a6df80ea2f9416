// Rows of text printed in columns.
#pragma once

#include <string>
#include <vector>

namespace nimbrel_sim {

// Rows of text cells printed in columns as wide as their widest cell.
class TextTable {
public:
    void addRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    // Each row on a line of its own, columns two spaces apart, no trailing
    // spaces.
    std::string render() const;

private:
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace nimbrel_sim
