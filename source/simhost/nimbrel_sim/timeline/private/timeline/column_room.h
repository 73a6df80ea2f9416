// Which columns of a band of the picture are taken, to find a label room there.
#pragma once

#include <optional>
#include <vector>

namespace nimbrel_sim {

// Which pixel columns of one horizontal band of the picture something already
// covers, to find a label room there. Intervals are closed and in picture
// coordinates; a column counts as taken when anything touches it, so a label
// set on free columns never touches what took the others.
class ColumnRoom {
public:
    ColumnRoom(double left, double right);

    // Both clip the interval to the band.
    void take(double from, double to);
    bool isFree(double from, double to) const;
    // The left edge of a free interval `width` wide inside [from, to], the
    // one whose left edge lies nearest to `preferred`.
    std::optional<double> find(double from, double to, double width, double preferred) const;

private:
    // The columns an interval touches, clipped to the band.
    struct Columns {
        long first;
        long last;  // first > last: none
    };
    Columns columnsOf(double from, double to) const;

    double left_;
    std::vector<bool> taken_;
};

}  // namespace nimbrel_sim
