// The taken columns of one band, and the search for a free stretch among them.
#include "timeline/column_room.h"

#include <algorithm>
#include <cmath>

namespace nimbrel_sim {

ColumnRoom::ColumnRoom(double left, double right)
    : left_(left), taken_(static_cast<std::size_t>(std::max(0.0, std::ceil(right - left)) + 1)) {}

// An interval wholly outside the band comes back with first above last, so the loops in take and
// isFree do nothing.
ColumnRoom::Columns ColumnRoom::columnsOf(double from, double to) const {
    const auto last = static_cast<long>(taken_.size()) - 1;
    const long first = std::max(0L, static_cast<long>(std::floor(from - left_)));
    return {first, std::min(last, static_cast<long>(std::floor(to - left_)))};
}

void ColumnRoom::take(double from, double to) {
    const Columns columns = columnsOf(from, to);
    for (long column = columns.first; column <= columns.last; ++column)
        taken_[static_cast<std::size_t>(column)] = true;
}

bool ColumnRoom::isFree(double from, double to) const {
    const Columns columns = columnsOf(from, to);
    for (long column = columns.first; column <= columns.last; ++column) {
        if (taken_[static_cast<std::size_t>(column)])
            return false;
    }
    return true;
}

std::optional<double> ColumnRoom::find(double from, double to, double width,
                                       double preferred) const {
    // Lefts lie on whole columns, so that a free run of columns is a free
    // interval: a left on column c touches columns c to c + span.
    const auto size = static_cast<long>(taken_.size());
    // A width of 10.5 gives a span of 10: set on column 3 it ends at 13.5 and touches columns 3 to
    // 13, eleven in all.
    const auto span = static_cast<long>(std::floor(width));
    const long lowest = std::max(0L, static_cast<long>(std::ceil(from - left_)));
    const long highest =
        std::min(size - 1 - span, static_cast<long>(std::floor(to - width - left_)));
    const double target = preferred - left_;
    std::optional<long> best;
    // Offers one free run. Its best left is the column nearest the target, clamped so the label
    // stays within the run and the limits; a run too short is skipped. On a tie the earlier run
    // stays, as the comparison is strict.
    const auto consider = [&](long firstFree, long lastFree) {
        const long lo = std::max(firstFree, lowest);
        const long hi = std::min(lastFree - span, highest);
        if (lo > hi)
            return;
        const long candidate = std::clamp(std::lround(target), lo, hi);
        if (!best || std::abs(static_cast<double>(candidate) - target) <
                         std::abs(static_cast<double>(*best) - target)) {
            best = candidate;
        }
    };
    long firstFree = lowest;
    for (long column = lowest; column <= highest + span; ++column) {
        if (taken_[static_cast<std::size_t>(column)]) {
            consider(firstFree, column - 1);
            firstFree = column + 1;
        }
    }
    // The last run has no taken column to close it, so it is offered here.
    consider(firstFree, highest + span);
    if (!best)
        return std::nullopt;
    return left_ + static_cast<double>(*best);
}

}  // namespace nimbrel_sim
