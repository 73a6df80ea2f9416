// A section's geometry: its ticks, the commands' rows and numbers, its groups.
#include "timeline/section_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "session/wording.h"
#include "sim/clock.h"
#include "timeline/svg_document.h"
#include "timeline/text_width.h"
#include "timeline/wrapped_text.h"

namespace nimbrel_sim {

namespace {

// Seconds between labelled ticks, a 1-2-5 step giving at most about a dozen
// from a microsecond, the clock's own step, up; and the decimals that write
// every tick of that step.
struct TickStep {
    double seconds;
    int decimals;
};

TickStep tickStep(double total) {
    for (int exponent = -6;; ++exponent) {
        // Exact powers of ten, rounded once, rather than a product that
        // drifts from one decade to the next.
        const double decade =
            exponent < 0 ? 1.0 / std::pow(10.0, -exponent) : std::pow(10.0, exponent);
        for (const double step : {1.0, 2.0, 5.0}) {
            if (total / (step * decade) <= 12)
                return {step * decade, std::max(0, -exponent)};
        }
    }
}

std::string tickLabel(double at, int decimals) {
    return formatNumber(("%." + std::to_string(decimals) + "f s").c_str(), at);
}

}  // namespace

std::string SectionLayout::PlacedMark::labelWithTime() const {
    return label + " at " + sim::secondsText(at);
}

std::string SectionLayout::PlacedMark::tooltip() const {
    return reason.empty() ? labelWithTime() : labelWithTime() + ": " + reason;
}

namespace {

// What the note under a stopped script's title says.
std::string stopStatementOf(const std::optional<ScriptStop>& stop) {
    if (!stop)
        return {};
    return "The script stopped " + stop->where + ", at " + sim::secondsText(stop->at) + ": " +
           stop->reason;
}

}  // namespace

SectionLayout::SectionLayout(const RecordedRun& run, double plotLeft, bool titled)
    : titled_(titled),
      stopStatement_(stopStatementOf(run.stop)),
      plotLeft_(plotLeft),
      plotWidth_(plotRight - plotLeft),
      clockStoodStill_(run.end == 0),
      end_(std::max<sim::Micros>(run.end, 1)),
      lanes_(clockStoodStill_ ? 0 : run.cars.size()),
      markColumns_(plotLeft, plotRight) {
    stopNoteTop_ = (titled ? titleHeight : 0) + 6;
    if (!stopStatement_.empty())
        stopNote_ = wrapToWidth(stopStatement_, pictureWidth - 2 * margin, stopNoteSize, true);
    marksTop_ = stopNoteTop_ + static_cast<double>(stopNote_.size()) * stopNoteLineHeight;
    if (clockStoodStill_) {
        // With no time to draw, the key is the commands' one place.
        std::vector<CommandKey::Entry> entries;
        entries.reserve(run.marks.size());
        for (const Mark& mark : run.marks)
            entries.push_back({static_cast<int>(entries.size()) + 1, mark.label});
        key_ = CommandKey(entries, "Commands, in order");
        keyTops_ = {marksTop_ + 20};
        return;
    }
    placeTicks();
    placeMarks(run.marks, run.stop);
    numberUnplacedMarks();
    markerOffset_ = groupAxisHeight + markRowsUsed_ * markRowHeight;
    stripOffset_ =
        markerOffset_ + markerRowHeight + (numberTags_.empty() ? 0 : numberRowHeight) + 2;
    lanesOffset_ = stripOffset_ + stripHeight + 12;
    key_ = keyOfNumberedMarks();
    placeGroups();
}

std::size_t SectionLayout::lanesIn(std::size_t group) const {
    return std::min(lanesPerGroup_, lanes_ - std::min(lanes_, group * lanesPerGroup_));
}

double SectionLayout::lanesBottom(std::size_t group) const {
    const std::size_t lanes = lanesIn(group);
    return lanes == 0 ? stripTop(group) + stripHeight
                      : laneTop(group * lanesPerGroup_ + lanes - 1) + laneHeight;
}

double SectionLayout::fillOffset(float fill) {
    if (fill > 1.0f)
        return 0;
    if (!(fill >= 0.0f))
        return laneHeight;
    const double scale = laneHeight - fillScaleTop - fillScaleBottom;
    return fillScaleTop + scale * (1.0 - static_cast<double>(fill));
}

// A group's strip and the next one's lie a period apart, so a screen that
// starts anywhere holds a whole strip while the period and the strip fit in
// it; the axis and the rows of labels are lower than the strip, so they fit
// too. A group takes as many lanes as that allows, and at least one.
void SectionLayout::placeGroups() {
    const double lane = laneHeight + laneGap;
    const double oneLane = lanesOffset_ + laneHeight;
    lanesPerGroup_ = 1 + static_cast<std::size_t>(std::max(
                             0.0, std::floor((screenHeight - stripHeight - oneLane) / lane)));
    groupPeriod_ = oneLane + static_cast<double>(lanesPerGroup_ - 1) * lane;
    groups_ = std::max<std::size_t>(1, (lanes_ + lanesPerGroup_ - 1) / lanesPerGroup_);
    // A reader deep in the lanes finds the numbers' key at the top as well
    // as at the bottom; in a section of one group the bottom is near.
    groupsTop_ = marksTop_;
    if (groups_ > 1 && key_.height() > 0) {
        keyTops_.push_back(marksTop_);
        groupsTop_ += key_.height() + 6;
    }
    keyTops_.push_back(lanesBottom() + axisHeight);
}

void SectionLayout::placeTicks() {
    const double total = static_cast<double>(end_) / 1e6;
    const TickStep step = tickStep(total);
    for (int tick = 0;; ++tick) {
        const double at = tick * step.seconds;
        if (at > total + step.seconds * 1e-9)
            break;
        ticks_.push_back(
            {x(static_cast<sim::Micros>(std::llround(at * 1e6))), tickLabel(at, step.decimals)});
    }
}

// Marks of one instant share a label. A label goes to the first row where it
// touches no other label, no line of a mark above it crosses it, and its own
// line crosses no label below it. Those rules hold between any two marks
// whatever their order, so the marks with the most room around them go
// first: a crowd of commands close together cannot take the room of a
// command standing alone. A mark that finds no row gets a marker, and its
// label goes into the marker's tooltip.
void SectionLayout::placeMarks(const std::vector<Mark>& marks,
                               const std::optional<ScriptStop>& stop) {
    for (std::size_t index = 0; index < marks.size();) {
        PlacedMark mark{marks[index].at, marks[index].label, -1, false, 0, false};
        for (++index; index < marks.size() && marks[index].at == mark.at; ++index) {
            mark.label += ", " + marks[index].label;
        }
        marks_.push_back(std::move(mark));
    }
    // The script stopped after every command it ran: its mark comes last,
    // on a label of its own.
    if (stop)
        marks_.push_back(
            {stop->at, "stopped " + stop->where, -1, false, 0, false, true, stop->reason});
    for (const PlacedMark& mark : marks_) {
        const double markX = x(mark.at);
        markColumns_.take(markX - 0.5 - clearance, markX + 0.5 + clearance);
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
}

// Each command without a label gets the next number, in the order of time.
// Its number goes into the row under the markers, centred under its marker;
// markers close together share one tag, "7-12", and tags that would come
// too close to each other merge, so that numbers may crowd but are never
// dropped. The commands' lines break where a tag stands, so that no line
// crosses one. Each tag's tooltip lists its commands.
void SectionLayout::numberUnplacedMarks() {
    int next = 0;
    for (PlacedMark& mark : marks_) {
        if (mark.row < 0)
            mark.number = ++next;
    }
    constexpr double crowdGap = 12;
    const double rowRight = pictureWidth - 6;
    const auto tagOf = [&](std::size_t first, std::size_t last) {
        const int from = marks_[first].number;
        const int to = marks_[last].number;
        NumberTag tag{
            0, std::to_string(from) + (to > from ? "-" + std::to_string(to) : ""), {}, first, last};
        const double width = textWidth(tag.text, noteSize, true);
        const double centre = (x(marks_[first].at) + x(marks_[last].at)) / 2;
        tag.left = std::clamp(centre - width / 2, plotLeft_, rowRight - width);
        return tag;
    };
    const auto rightOf = [](const NumberTag& tag) {
        return tag.left + textWidth(tag.text, noteSize, true);
    };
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
        NumberTag tag = tagOf(first, last);
        while (!numberTags_.empty() && rightOf(numberTags_.back()) + 2 * clearance > tag.left) {
            tag = tagOf(numberTags_.back().first, last);
            numberTags_.pop_back();
        }
        numberTags_.push_back(std::move(tag));
        first = last + 1;
    }
    // Tags and marks both run left to right.
    std::size_t tag = 0;
    for (PlacedMark& mark : marks_) {
        const double markX = x(mark.at);
        while (tag < numberTags_.size() && rightOf(numberTags_[tag]) + clearance < markX - 0.5)
            ++tag;
        mark.underTag =
            tag < numberTags_.size() && numberTags_[tag].left - clearance <= markX + 0.5;
    }
    for (NumberTag& numberTag : numberTags_)
        numberTag.tooltip = tagTooltip(numberTag.first, numberTag.last);
}

// A tooltip is for reading: a long tag lists its first forty commands.
std::string SectionLayout::tagTooltip(std::size_t first, std::size_t last) const {
    constexpr int listed = 40;
    std::string tooltip;
    int count = 0;
    for (std::size_t index = first; index <= last; ++index) {
        const PlacedMark& mark = marks_[index];
        if (mark.number == 0)
            continue;
        if (++count <= listed) {
            tooltip +=
                (tooltip.empty() ? "" : "; ") + std::to_string(mark.number) + ": " + mark.tooltip();
        }
    }
    if (count > listed)
        tooltip += "; and " + std::to_string(count - listed) + " more";
    return tooltip;
}

CommandKey SectionLayout::keyOfNumberedMarks() const {
    std::vector<CommandKey::Entry> entries;
    for (const PlacedMark& mark : marks_) {
        if (mark.number > 0)
            entries.push_back({mark.number, mark.labelWithTime()});
    }
    return {entries, "Commands without room for their labels, by the numbers at their marks"};
}

}  // namespace nimbrel_sim
