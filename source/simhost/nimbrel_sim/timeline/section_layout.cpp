#include "timeline/section_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "timeline/svg_document.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

// Seconds between labelled ticks: a 1-2-5 step giving at most about a dozen.
double tickStep(double total) {
    for (double decade = 0.001;; decade *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            if (total / (step * decade) <= 12)
                return step * decade;
        }
    }
}

std::string tickLabel(double at, double step) {
    return formatNumber(step >= 1 ? "%.0f s" : step >= 0.1 ? "%.1f s" : "%.2f s", at);
}

}  // namespace

std::string secondsText(sim::Micros at) {
    return formatNumber("%.6f", static_cast<double>(at) / 1e6) + " s";
}

SectionLayout::SectionLayout(const RecordedRun& run, double legendHeight, double top,
                             double plotLeft)
    : top_(top),
      plotLeft_(plotLeft),
      plotWidth_(plotRight - plotLeft),
      end_(std::max<sim::Micros>(run.end, 1'000'000)),
      lanes_(run.cars.size()),
      markColumns_(plotLeft, plotRight) {
    placeTicks();
    placeMarks(run.marks);
    marksTop_ = top_ + titleHeight + legendHeight + 6;
    markerTop_ = marksTop_ + markRowsUsed_ * markRowHeight;
    stripTop_ = markerTop_ + markerRowHeight + 2;
    lanesTop_ = stripTop_ + 2 * stripRowHeight + stripRowGap + 12;
}

double SectionLayout::lanesBottom() const {
    return lanes_ == 0 ? stripTop_ + 2 * stripRowHeight + stripRowGap : laneTop(lanes_) - laneGap;
}

double SectionLayout::fillY(std::size_t car, float fill) const {
    const double clamped = std::clamp(static_cast<double>(fill), 0.0, 1.0);
    return laneTop(car) + laneHeight * (1.0 - clamped);
}

void SectionLayout::placeTicks() {
    const double total = static_cast<double>(end_) / 1e6;
    const double step = tickStep(total);
    for (int tick = 0;; ++tick) {
        const double at = tick * step;
        if (at > total + step * 1e-9)
            break;
        ticks_.push_back(
            {x(static_cast<sim::Micros>(std::llround(at * 1e6))), tickLabel(at, step)});
    }
}

// Marks of one instant share a label. A label goes to the first row where it
// touches no other label, no line of a mark above it crosses it, and its own
// line crosses no label below it. Those rules hold between any two marks
// whatever their order, so the marks with the most room around them go
// first: a crowd of commands close together cannot take the room of a
// command standing alone. A mark that finds no row gets a marker, and its
// label goes into the marker's tooltip.
void SectionLayout::placeMarks(const std::vector<Mark>& marks) {
    for (std::size_t index = 0; index < marks.size();) {
        PlacedMark mark{marks[index].at, marks[index].label, -1, false};
        for (++index; index < marks.size() && marks[index].at == mark.at; ++index) {
            mark.label += ", " + marks[index].label;
        }
        const double markX = x(mark.at);
        markColumns_.take(markX - 0.5 - clearance, markX + 0.5 + clearance);
        marks_.push_back(std::move(mark));
    }
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t index = 0; index < marks_.size(); ++index) {
        double room = plotWidth_;
        if (index > 0)
            room = std::min(room, x(marks_[index].at) - x(marks_[index - 1].at));
        if (index + 1 < marks_.size())
            room = std::min(room, x(marks_[index + 1].at) - x(marks_[index].at));
        order.emplace_back(-room, index);
    }
    std::stable_sort(order.begin(), order.end());

    const double labelsRight = pictureWidth - 6;
    const ColumnRoom empty(plotLeft_, labelsRight);
    std::vector<ColumnRoom> rows(maximumMarkRows, empty);
    std::vector<ColumnRoom> labelsOnly(maximumMarkRows, empty);
    for (const auto& [room, index] : order) {
        PlacedMark& mark = marks_[index];
        const double markX = x(mark.at);
        const double width = textWidth(mark.label, markSize);
        for (int row = 0; row < maximumMarkRows && mark.row < 0; ++row) {
            const bool lineCrossesNoLabel = std::all_of(
                labelsOnly.begin() + row + 1, labelsOnly.end(), [&](const ColumnRoom& below) {
                    return below.isFree(markX - 0.5 - clearance, markX + 0.5 + clearance);
                });
            if (!lineCrossesNoLabel)
                continue;
            for (const bool toTheLeft : {false, true}) {
                const double left = toTheLeft ? markX - 3 - width : markX + 3;
                if (left >= plotLeft_ && left + width <= labelsRight &&
                    rows[row].isFree(left - clearance, left + width + clearance)) {
                    rows[row].take(left, left + width);
                    labelsOnly[row].take(left, left + width);
                    for (int below = row + 1; below < maximumMarkRows; ++below)
                        rows[below].take(markX - 0.5, markX + 0.5);
                    mark.row = row;
                    mark.toTheLeft = toTheLeft;
                    markRowsUsed_ = std::max(markRowsUsed_, row + 1);
                    break;
                }
            }
        }
    }
    countCrowds();
}

// Markers crowd where many commands come close together; each crowd says how
// many it holds beside its last marker, or its first, where there is room
// between the lines, and lists them in its tooltip.
void SectionLayout::countCrowds() {
    ColumnRoom room(plotLeft_, pictureWidth - 6);
    for (const PlacedMark& mark : marks_) {
        const double markX = x(mark.at);
        room.take(markX - (mark.row < 0 ? 3.5 : 0.5), markX + (mark.row < 0 ? 3.5 : 0.5));
    }
    constexpr double crowdGap = 12;
    for (std::size_t first = 0; first < marks_.size();) {
        if (marks_[first].row >= 0) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < marks_.size() && marks_[last + 1].row < 0 &&
               x(marks_[last + 1].at) - x(marks_[last].at) <= crowdGap) {
            ++last;
        }
        const std::size_t count = last - first + 1;
        if (count >= 2) {
            Crowd crowd{0, std::to_string(count) + " commands", {}};
            // A tooltip is for reading: a long crowd lists its first commands.
            constexpr std::size_t listed = 40;
            for (std::size_t index = first; index <= last && index < first + listed; ++index) {
                crowd.tooltip += (index == first ? "" : "; ") + marks_[index].label + " at " +
                                 secondsText(marks_[index].at);
            }
            if (count > listed)
                crowd.tooltip += "; and " + std::to_string(count - listed) + " more";
            const double width = textWidth(crowd.text, noteSize);
            for (const double left : {x(marks_[last].at) + 3.5 + clearance + 1,
                                      x(marks_[first].at) - 3.5 - clearance - 1 - width}) {
                if (left >= plotLeft_ && room.isFree(left - clearance, left + width + clearance)) {
                    room.take(left, left + width);
                    crowd.left = left;
                    crowds_.push_back(std::move(crowd));
                    break;
                }
            }
        }
        first = last + 1;
    }
}

}  // namespace nimbrel_sim
