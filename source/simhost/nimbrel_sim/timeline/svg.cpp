#include "timeline/svg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "timeline/column_room.h"
#include "timeline/lane_rooms.h"
#include "timeline/legend.h"
#include "timeline/palette.h"
#include "timeline/spans.h"
#include "timeline/style.h"
#include "timeline/svg_document.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

// --- Layout, in pixels ---
constexpr double plotRight = pictureWidth - 24;
constexpr double titleHeight = 30;
constexpr double markRowHeight = 15;
constexpr int maximumMarkRows = 8;
constexpr double markerRowHeight = 12;
constexpr double stripRowHeight = 20;
constexpr double stripRowGap = 2;
constexpr double laneHeight = 82;
constexpr double laneGap = 14;
constexpr double axisHeight = 42;
constexpr double sectionGap = 28;

// --- Text sizes ---
constexpr double titleSize = 17;
constexpr double markSize = 11;
constexpr double stripSize = 11;
constexpr double stripHeadingSize = 12;
constexpr double laneNameSize = 14;
constexpr double percentSize = 10;
constexpr double tagSize = 11;
constexpr double noteSize = 10;
constexpr double tickSize = 11;

constexpr const char* font = "DejaVu Sans, Verdana, Arial, sans-serif";

std::string seconds(sim::Micros at) {
    return formatNumber("%.6f", static_cast<double>(at) / 1e6) + " s";
}

std::string during(sim::Micros from, sim::Micros to) {
    return "from " + seconds(from) + " to " + seconds(to);
}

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

// One run's section of the picture.
class Section {
public:
    Section(const RecordedRun& run, const TimelineLegend& legend, double top, double plotLeft)
        : run_(run),
          legend_(legend),
          top_(top),
          plotLeft_(plotLeft),
          plotWidth_(plotRight - plotLeft),
          end_(std::max<sim::Micros>(run.end, 1'000'000)),
          markColumns_(plotLeft, plotRight) {
        placeTicks();
        placeMarks();
        marksTop_ = top_ + titleHeight + legend_.height() + 6;
        markerTop_ = marksTop_ + markRowsUsed_ * markRowHeight;
        stripTop_ = markerTop_ + markerRowHeight + 2;
        lanesTop_ = stripTop_ + 2 * stripRowHeight + stripRowGap + 12;
    }

    double height() const { return lanesBottom() - top_ + axisHeight; }

    void draw(SvgDocument& svg) const {
        drawHeading(svg);
        legend_.draw(svg, top_ + titleHeight);
        for (std::size_t car = 0; car < run_.cars.size(); ++car)
            drawLane(svg, car);
        drawStrip(svg);
        drawAxis(svg);
        drawMarks(svg);
    }

private:
    struct PlacedMark {
        sim::Micros at;
        std::string label;
        int row;  // -1: no room; a marker stands for it
        bool toTheLeft;
    };

    struct Tick {
        double x;
        std::string label;
    };

    struct Crowd {
        double left;
        std::string text;
        std::string tooltip;
    };

    double x(sim::Micros at) const {
        return plotLeft_ + plotWidth_ * static_cast<double>(at) / static_cast<double>(end_);
    }
    double laneTop(std::size_t car) const {
        return lanesTop_ + static_cast<double>(car) * (laneHeight + laneGap);
    }
    double lanesBottom() const {
        return run_.cars.empty() ? stripTop_ + 2 * stripRowHeight + stripRowGap
                                 : laneTop(run_.cars.size()) - laneGap;
    }
    // Fills outside 0 to 1 lie on the lane's edges.
    double fillY(std::size_t car, float fill) const {
        const double clamped = std::clamp(static_cast<double>(fill), 0.0, 1.0);
        return laneTop(car) + laneHeight * (1.0 - clamped);
    }
    double markBaseline(int row) const { return marksTop_ + row * markRowHeight + 11; }

    void placeTicks() {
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

    // Marks of one instant share a label. A label goes to the first row
    // where it touches no other label, no line of a mark above it crosses
    // it, and its own line crosses no label below it. Those rules hold
    // between any two marks whatever their order, so the marks with the most
    // room around them go first: a crowd of commands close together cannot
    // take the room of a command standing alone. A mark that finds no row
    // gets a marker, and its label goes into the marker's tooltip.
    void placeMarks() {
        for (std::size_t index = 0; index < run_.marks.size();) {
            PlacedMark mark{run_.marks[index].at, run_.marks[index].label, -1, false};
            for (++index; index < run_.marks.size() && run_.marks[index].at == mark.at; ++index) {
                mark.label += ", " + run_.marks[index].label;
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

    // Markers crowd where many commands come close together; each crowd says
    // how many it holds beside its last marker, or its first, where there is
    // room between the lines, and lists them in its tooltip.
    void countCrowds() {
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
                                     seconds(marks_[index].at);
                }
                if (count > listed)
                    crowd.tooltip += "; and " + std::to_string(count - listed) + " more";
                const double width = textWidth(crowd.text, noteSize);
                for (const double left : {x(marks_[last].at) + 3.5 + clearance + 1,
                                          x(marks_[first].at) - 3.5 - clearance - 1 - width}) {
                    if (left >= plotLeft_ &&
                        room.isFree(left - clearance, left + width + clearance)) {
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

    void drawHeading(SvgDocument& svg) const {
        const std::string heading = "Nimbrel timeline: ";
        std::string title = heading + run_.name;
        if (textWidth(title, titleSize, true) > pictureWidth - 2 * margin) {
            // A long path loses its start; the tooltip keeps the whole.
            const std::string_view name = run_.name;
            double room = pictureWidth - 2 * margin - textWidth(heading + "...", titleSize, true);
            std::size_t kept = 0;
            for (; kept < name.size(); ++kept) {
                const double width =
                    textWidth(name.substr(name.size() - kept - 1, 1), titleSize, true);
                if (width > room)
                    break;
                room -= width;
            }
            title = heading + "..." + std::string(name.substr(name.size() - kept));
        }
        svg.text(margin, top_ + 21, title, textStyle(titleSize, inkColour, true), "start",
                 heading + run_.name);
    }

    // Each row names its spans where a name fits between the commands'
    // lines; every span's tooltip names it and its times.
    void drawStripRow(SvgDocument& svg, double rowTop, const std::string& heading,
                      ContextLook (*lookOf)(const ContextState&)) const {
        svg.text(plotLeft_ - 8, rowTop + 14, heading, textStyle(stripHeadingSize, inkColour),
                 "end");
        ColumnRoom room = markColumns_;
        auto runs =
            runsOf<ContextLook>([&](sim::Micros from, sim::Micros to, const ContextLook& look) {
                const double left = x(from);
                const double width = x(to) - left;
                svg.rect(left, rowTop, width, stripRowHeight,
                         fillStyle(look.fill) + " stroke=\"" + stripEdgeColour + "\"",
                         look.name + " " + during(from, to));
                if (look.hatched)
                    svg.rect(left, rowTop, width, stripRowHeight, "fill=\"url(#noEvent)\"");
                for (const std::string& name : {look.name, look.shortName}) {
                    const double textW = textWidth(name, stripSize) + 2 * clearance;
                    const std::optional<double> at =
                        room.find(left + 1, left + width - 1, textW, left + (width - textW) / 2);
                    if (at) {
                        room.take(*at, *at + textW);
                        svg.text(*at + textW / 2, rowTop + 14, name,
                                 textStyle(stripSize, inkColour), "middle");
                        break;
                    }
                }
            });
        forEachSample(run_.context, run_.end,
                      [&](sim::Micros from, sim::Micros to, const ContextState& state) {
                          runs.add(from, to, lookOf(state));
                      });
    }

    void drawStrip(SvgDocument& svg) const {
        drawStripRow(svg, stripTop_, "game", gameLook);
        drawStripRow(svg, stripTop_ + stripRowHeight + stripRowGap, "plug-in", pluginLook);
    }

    void drawLane(SvgDocument& svg, std::size_t car) const {
        const std::vector<CarSample>& lane = run_.cars[car];
        const double top = laneTop(car);
        const std::string name = "car " + std::to_string(car);
        LaneRooms rooms(top, laneHeight, markColumns_);
        svg.rect(plotLeft_, top, plotWidth_, laneHeight, "fill=\"#ffffff\" stroke=\"#b8b8b8\"");

        {
            auto absent = runsOf<bool>([&](sim::Micros from, sim::Micros to, bool) {
                svg.rect(x(from), top, x(to) - x(from), laneHeight, "fill=\"#ededed\"",
                         "no " + name + " " + during(from, to));
            });
            forEachSample(
                lane, run_.end,
                [&](sim::Micros from, sim::Micros to, const std::optional<CarState>& state) {
                    absent.add(from, to, state ? std::nullopt : std::optional(true));
                });
        }
        drawBand(svg, car, rooms);
        drawGrid(svg, top);
        std::vector<std::pair<sim::Micros, sim::Micros>> hiddenSpans;
        {
            auto hidden = runsOf<bool>([&](sim::Micros from, sim::Micros to, bool) {
                svg.rect(x(from), top, x(to) - x(from), laneHeight, "fill=\"url(#hidden)\"",
                         name + " hidden " + during(from, to));
                svg.rect(x(from), top + laneHeight - 5, x(to) - x(from), 5,
                         fillStyle(hiddenColour));
                hiddenSpans.emplace_back(from, to);
            });
            forEachSample(
                lane, run_.end,
                [&](sim::Micros from, sim::Micros to, const std::optional<CarState>& state) {
                    hidden.add(from, to,
                               state && state->hidden() ? std::optional(true) : std::nullopt);
                });
        }
        drawFillLine(svg, car, rooms);

        // Tags in the hatch where the fill line leaves room, then the notes.
        const double tagWidth = textWidth("hidden", tagSize, true);
        for (const auto& [from, to] : hiddenSpans) {
            if (const auto place = rooms.place(x(from) + 1, x(to) - 1, tagWidth, tagSize,
                                               x(from) + 4, {LaneRooms::Top, LaneRooms::Bottom})) {
                svg.text(place->left, place->baseline, "hidden",
                         textStyle(tagSize, hiddenColour, true));
            }
        }
        drawNotes(svg, car, rooms);

        svg.text(margin, top + laneHeight / 2 + 5, name, textStyle(laneNameSize, inkColour, true));
        for (const double percent : {0.0, 0.5, 1.0}) {
            svg.text(plotLeft_ - 6, top + laneHeight * (1 - percent) + 3.5,
                     formatNumber("%.0f%%", percent * 100), textStyle(percentSize, "#555"), "end");
        }
    }

    // The range applies where it is active and the car exists; an empty
    // range has no band.
    void drawBand(SvgDocument& svg, std::size_t car, LaneRooms& rooms) const {
        auto bands = runsOf<std::pair<float, float>>(
            [&](sim::Micros from, sim::Micros to, const std::pair<float, float>& range) {
                const double upper = fillY(car, range.second);
                const double lower = fillY(car, range.first);
                const double left = x(from);
                const double right = x(to);
                svg.rect(left, upper, right - left, lower - upper, fillStyle(bandColour),
                         "active range " + formatNumber("%g", range.first) + " to " +
                             formatNumber("%g", range.second) + " " + during(from, to));
                for (const double y : {upper, lower}) {
                    svg.line(left, y, right, y, std::string("stroke=\"") + bandEdgeColour + "\"");
                    rooms.takeLine({left, right, y - 0.5, y + 0.5});
                }
            });
        forEachJointSpan(
            run_.context, run_.cars[car], run_.end,
            [&](sim::Micros from, sim::Micros to, const ContextState& context,
                const std::optional<CarState>& state) {
                const bool shown =
                    state && context.rangeActive() && context.range.lower <= context.range.upper;
                bands.add(from, to,
                          shown ? std::optional(std::pair(context.range.lower, context.range.upper))
                                : std::nullopt);
            });
    }

    void drawGrid(SvgDocument& svg, double top) const {
        std::string grid;
        for (const double percent : {0.25, 0.5, 0.75}) {
            const double y = top + laneHeight * (1 - percent);
            grid += "M" + px(plotLeft_) + " " + px(y) + "H" + px(plotRight);
        }
        for (std::size_t tick = 1; tick < ticks_.size(); ++tick) {
            grid += "M" + px(ticks_[tick].x) + " " + px(top) + "V" + px(top + laneHeight);
        }
        svg.path(grid, "stroke=\"#000\" stroke-opacity=\"0.08\"");
    }

    // A step line: a fill holds until the script changes it. A null car's
    // line is dotted; a car without a boost component, or with a NaN fill,
    // has none.
    void drawFillLine(SvgDocument& svg, std::size_t car, LaneRooms& rooms) const {
        std::string solid;
        std::string dotted;
        enum class Style { None, Solid, Dotted } previous = Style::None;
        double previousY = 0;
        forEachSample(run_.cars[car], run_.end,
                      [&](sim::Micros from, sim::Micros to, const std::optional<CarState>& state) {
                          Style style = Style::None;
                          if (state && state->hasBoost && !std::isnan(state->fill))
                              style = state->present ? Style::Solid : Style::Dotted;
                          if (style == Style::None) {
                              previous = style;
                              return;
                          }
                          const double left = x(from);
                          const double right = x(to);
                          const double y = fillY(car, state->fill);
                          std::string& data = style == Style::Solid ? solid : dotted;
                          if (style == previous) {
                              data += "V" + px(y) + "H" + px(right);
                              rooms.takeLine({left - 1.5, left + 1.5, std::min(y, previousY) - 1.5,
                                              std::max(y, previousY) + 1.5});
                          } else {
                              data += "M" + px(left) + " " + px(y) + "H" + px(right);
                          }
                          rooms.takeLine({left - 1.5, right + 1.5, y - 1.5, y + 1.5});
                          previous = style;
                          previousY = y;
                      });
        svg.path(solid, fillLineStyle());
        svg.path(dotted, nullLineStyle());
    }

    // Why a lane has no line, where it has none, and once what a dotted line
    // means; each where it fits, in the shorter words if need be.
    void drawNotes(SvgDocument& svg, std::size_t car, LaneRooms& rooms) const {
        using Words = std::pair<std::string_view, std::string_view>;
        const auto note = [&](sim::Micros from, sim::Micros to, const Words& words, bool centred,
                              std::initializer_list<LaneRooms::Slot> slots) {
            const double left = x(from);
            const double right = x(to);
            for (const std::string_view text : {words.first, words.second}) {
                const double width = textWidth(text, noteSize);
                const double preferred = centred ? (left + right - width) / 2 : left + 4;
                if (const auto place =
                        rooms.place(left + 1, right - 1, width, noteSize, preferred, slots)) {
                    svg.text(place->left, place->baseline, text, textStyle(noteSize, "#666"));
                    return true;
                }
            }
            return false;
        };
        {
            auto gaps = runsOf<Words>([&](sim::Micros from, sim::Micros to, const Words& words) {
                note(from, to, words, true, {LaneRooms::Middle, LaneRooms::Top, LaneRooms::Bottom});
            });
            forEachSample(
                run_.cars[car], run_.end,
                [&](sim::Micros from, sim::Micros to, const std::optional<CarState>& state) {
                    std::optional<Words> gap;
                    if (state && !state->hasBoost)
                        gap = Words("no boost component", "no boost");
                    else if (state && std::isnan(state->fill))
                        gap = Words("fill NaN", "NaN");
                    gaps.add(from, to, gap);
                });
        }
        bool nullNoted = false;
        auto nulls = runsOf<bool>([&](sim::Micros from, sim::Micros to, bool) {
            if (!nullNoted) {
                nullNoted = note(from, to, Words("null in the car list", "null"), false,
                                 {LaneRooms::Bottom, LaneRooms::Top, LaneRooms::Middle});
            }
        });
        forEachSample(
            run_.cars[car], run_.end,
            [&](sim::Micros from, sim::Micros to, const std::optional<CarState>& state) {
                nulls.add(from, to,
                          state && !state->present && state->hasBoost && !std::isnan(state->fill)
                              ? std::optional(true)
                              : std::nullopt);
            });
    }

    void drawAxis(SvgDocument& svg) const {
        const double bottom = lanesBottom();
        for (const auto& [tickX, label] : ticks_) {
            svg.line(tickX, bottom, tickX, bottom + 5, "stroke=\"#555\"");
            // The last label may not reach past the picture's edge.
            const double halfWidth = textWidth(label, tickSize) / 2;
            const double labelX = std::min(tickX, pictureWidth - 4 - halfWidth);
            svg.text(labelX, bottom + 18, label, textStyle(tickSize, "#333"), "middle");
        }
        svg.text(plotRight, bottom + 34, "time (seconds of the match clock)",
                 textStyle(tickSize, "#555"), "end");
    }

    void drawMarks(SvgDocument& svg) const {
        const double bottom = lanesBottom();
        for (const PlacedMark& mark : marks_) {
            const double markX = x(mark.at);
            const std::string tooltip = mark.label + " at " + seconds(mark.at);
            if (mark.row < 0) {
                drawCommandMarker(svg, markX, markerTop_ + 1, tooltip);
                svg.line(markX, markerTop_ + 1 + commandMarkerHeight, markX, bottom,
                         commandLineStyle());
                continue;
            }
            const double baseline = markBaseline(mark.row);
            svg.line(markX, baseline - textAscent(markSize), markX, bottom, commandLineStyle());
            svg.text(mark.toTheLeft ? markX - 3 : markX + 3, baseline, mark.label,
                     textStyle(markSize, markColour), mark.toTheLeft ? "end" : "start", tooltip);
        }
        for (const Crowd& crowd : crowds_) {
            svg.text(crowd.left, markerTop_ + 9, crowd.text, textStyle(noteSize, markColour),
                     "start", crowd.tooltip);
        }
    }

    const RecordedRun& run_;
    const TimelineLegend& legend_;
    double top_;
    double plotLeft_;
    double plotWidth_;
    sim::Micros end_;
    std::vector<Tick> ticks_;
    std::vector<PlacedMark> marks_;
    std::vector<Crowd> crowds_;
    int markRowsUsed_ = 0;
    // The columns of every command's line, which no label in the strip or the
    // lanes may touch.
    ColumnRoom markColumns_;
    double marksTop_ = 0;
    double markerTop_ = 0;
    double stripTop_ = 0;
    double lanesTop_ = 0;
};

// Room on the left for the widest car name and the percent labels beside it.
double plotLeftFor(const std::vector<RecordedRun>& runs) {
    std::size_t lanes = 1;
    for (const RecordedRun& run : runs)
        lanes = std::max(lanes, run.cars.size());
    const double names = textWidth("car " + std::to_string(lanes - 1), laneNameSize, true);
    const double strip = textWidth("plug-in", stripHeadingSize);
    return std::max(margin + names + 10 + textWidth("100%", percentSize) + 6, margin + strip + 8);
}

}  // namespace

std::string renderTimelineSvg(const std::vector<RecordedRun>& runs) {
    SvgDocument svg;
    const double plotLeft = plotLeftFor(runs);
    const TimelineLegend legend;
    double top = 0;
    for (const RecordedRun& run : runs) {
        const Section section(run, legend, top, plotLeft);
        section.draw(svg);
        top += section.height() + sectionGap;
    }
    const double height = std::max(top, 60.0);
    std::string picture = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(pictureWidth) +
                          "\" height=\"" + px(height) + "\" viewBox=\"0 0 " + px(pictureWidth) +
                          " " + px(height) + "\" font-family=\"" + font + "\">\n";
    picture +=
        "<defs><pattern id=\"hidden\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\"><rect width=\"8\" height=\"8\" fill=\"#f4c7c2\" "
        "fill-opacity=\"0.45\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"8\" stroke=\"#c0392b\" "
        "stroke-width=\"2.2\" stroke-opacity=\"0.45\"/></pattern>"
        "<pattern id=\"noEvent\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(-45)\"><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" "
        "stroke=\"#555\" stroke-width=\"1.4\" stroke-opacity=\"0.5\"/></pattern></defs>\n";
    picture += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    if (runs.empty()) {
        picture += "<text x=\"16\" y=\"36\" font-size=\"14\">no script ran</text>\n";
    }
    picture += svg.body();
    picture += "</svg>\n";
    return picture;
}

}  // namespace nimbrel_sim
