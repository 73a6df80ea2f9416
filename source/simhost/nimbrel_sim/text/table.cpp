// Prints rows of text cells in columns as wide as their widest cell.
#include "text/table.h"

#include <algorithm>

namespace nimbrel_sim {

// Measures all rows before writing, since a late row can widen a column. Rows may differ in
// length, and widths are counted in bytes.
std::string TextTable::render() const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows_) {
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    std::string text;
    for (const auto& row : rows_) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (column > 0)
                line += "  ";
            line += row[column];
            // The last cell of a row gets no padding. Empty cells before it still leave spaces,
            // which the loop below strips.
            if (column + 1 < row.size())
                line.append(widths[column] - row[column].size(), ' ');
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace nimbrel_sim
