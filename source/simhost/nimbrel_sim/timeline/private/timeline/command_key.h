// The key that lists the commands whose labels found no room, by their numbers.
#pragma once

#include <string>
#include <vector>

namespace nimbrel_sim {

// The numbered list under a section that gives the text of each command
// whose label found no room at its mark: "7  set nimbrel_boost_range ... at
// 2.150000 s", in as many columns as the widest entry allows, read down each
// column. An entry wider than the picture wraps after a comma, and a piece
// still too wide is cut with "...": every entry keeps its number and time.
class CommandKey {
public:
    struct Entry {
        int number;
        std::string text;  // the command's label and its time
    };
    // One piece of text where it goes.
    struct Line {
        double x;
        double baseline;
        std::string text;
        double size;
        bool bold;
    };

    // No key: no height, nothing to draw.
    CommandKey() = default;
    // The heading, then the entries, down from the key's own top at 0.
    CommandKey(const std::vector<Entry>& entries, const std::string& heading);

    double height() const { return height_; }
    const std::vector<Line>& lines() const { return lines_; }

private:
    double height_ = 0;
    std::vector<Line> lines_;
};

inline constexpr double keySize = 11;
inline constexpr double keyHeadingSize = 12;
inline constexpr double keyLineHeight = 15;

}  // namespace nimbrel_sim
