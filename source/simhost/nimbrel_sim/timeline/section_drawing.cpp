#include "timeline/section_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "timeline/column_room.h"
#include "timeline/lane_rooms.h"
#include "timeline/palette.h"
#include "timeline/spans.h"
#include "timeline/style.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

std::string during(sim::Micros from, sim::Micros to) {
    return "from " + secondsText(from) + " to " + secondsText(to);
}

// Draws one run's section, each part where the layout puts it.
class SectionDrawing {
public:
    SectionDrawing(const RecordedRun& run, const SectionLayout& layout,
                   const TimelineLegend& legend)
        : run_(run), layout_(layout), legend_(legend) {}

    void draw(SvgDocument& svg) const {
        drawHeading(svg);
        legend_.draw(svg, layout_.top() + titleHeight);
        for (std::size_t car = 0; car < run_.cars.size(); ++car)
            drawLane(svg, car);
        drawStrip(svg);
        drawAxis(svg);
        drawMarks(svg);
    }

private:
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
        svg.text(margin, layout_.top() + 21, title, textStyle(titleSize, inkColour, true), "start",
                 heading + run_.name);
    }

    // Each row names its spans where a name fits between the commands'
    // lines; every span's tooltip names it and its times.
    void drawStripRow(SvgDocument& svg, double rowTop, const std::string& heading,
                      ContextLook (*lookOf)(const ContextState&)) const {
        svg.text(layout_.plotLeft() - 8, rowTop + 14, heading,
                 textStyle(stripHeadingSize, inkColour), "end");
        ColumnRoom room = layout_.markColumns();
        auto runs =
            runsOf<ContextLook>([&](sim::Micros from, sim::Micros to, const ContextLook& look) {
                const double left = layout_.x(from);
                const double width = layout_.x(to) - left;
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
        drawStripRow(svg, layout_.stripTop(), "game", gameLook);
        drawStripRow(svg, layout_.stripTop() + stripRowHeight + stripRowGap, "plug-in", pluginLook);
    }

    void drawLane(SvgDocument& svg, std::size_t car) const {
        const std::vector<CarSample>& lane = run_.cars[car];
        const double top = layout_.laneTop(car);
        const std::string name = "car " + std::to_string(car);
        LaneRooms rooms(top, laneHeight, layout_.markColumns());
        svg.rect(layout_.plotLeft(), top, layout_.plotWidth(), laneHeight,
                 "fill=\"#ffffff\" stroke=\"#b8b8b8\"");

        {
            auto absent = runsOf<bool>([&](sim::Micros from, sim::Micros to, bool) {
                svg.rect(layout_.x(from), top, layout_.x(to) - layout_.x(from), laneHeight,
                         "fill=\"#ededed\"", "no " + name + " " + during(from, to));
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
                svg.rect(layout_.x(from), top, layout_.x(to) - layout_.x(from), laneHeight,
                         "fill=\"url(#hidden)\"", name + " hidden " + during(from, to));
                svg.rect(layout_.x(from), top + laneHeight - 5, layout_.x(to) - layout_.x(from), 5,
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
            if (const auto place =
                    rooms.place(layout_.x(from) + 1, layout_.x(to) - 1, tagWidth, tagSize,
                                layout_.x(from) + 4, {LaneRooms::Top, LaneRooms::Bottom})) {
                svg.text(place->left, place->baseline, "hidden",
                         textStyle(tagSize, hiddenColour, true));
            }
        }
        drawNotes(svg, car, rooms);

        svg.text(margin, top + laneHeight / 2 + 5, name, textStyle(laneNameSize, inkColour, true));
        for (const double percent : {0.0, 0.5, 1.0}) {
            svg.text(layout_.plotLeft() - 6, top + laneHeight * (1 - percent) + 3.5,
                     formatNumber("%.0f%%", percent * 100), textStyle(percentSize, "#555"), "end");
        }
    }

    // The range applies where it is active and the car exists; an empty
    // range has no band.
    void drawBand(SvgDocument& svg, std::size_t car, LaneRooms& rooms) const {
        auto bands = runsOf<std::pair<float, float>>(
            [&](sim::Micros from, sim::Micros to, const std::pair<float, float>& range) {
                const double upper = layout_.fillY(car, range.second);
                const double lower = layout_.fillY(car, range.first);
                const double left = layout_.x(from);
                const double right = layout_.x(to);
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
            grid += "M" + px(layout_.plotLeft()) + " " + px(y) + "H" + px(plotRight);
        }
        for (std::size_t tick = 1; tick < layout_.ticks().size(); ++tick) {
            grid += "M" + px(layout_.ticks()[tick].x) + " " + px(top) + "V" + px(top + laneHeight);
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
                          const double left = layout_.x(from);
                          const double right = layout_.x(to);
                          const double y = layout_.fillY(car, state->fill);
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
            const double left = layout_.x(from);
            const double right = layout_.x(to);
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
        const double bottom = layout_.lanesBottom();
        for (const auto& [tickX, label] : layout_.ticks()) {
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
        const double bottom = layout_.lanesBottom();
        for (const SectionLayout::PlacedMark& mark : layout_.marks()) {
            const double markX = layout_.x(mark.at);
            const std::string tooltip = mark.label + " at " + secondsText(mark.at);
            if (mark.row < 0) {
                drawCommandMarker(svg, markX, layout_.markerTop() + 1, tooltip);
                svg.line(markX, layout_.markerTop() + 1 + commandMarkerHeight, markX, bottom,
                         commandLineStyle());
                continue;
            }
            const double baseline = layout_.markBaseline(mark.row);
            svg.line(markX, baseline - textAscent(markSize), markX, bottom, commandLineStyle());
            svg.text(mark.toTheLeft ? markX - 3 : markX + 3, baseline, mark.label,
                     textStyle(markSize, markColour), mark.toTheLeft ? "end" : "start", tooltip);
        }
        for (const SectionLayout::Crowd& crowd : layout_.crowds()) {
            svg.text(crowd.left, layout_.markerTop() + 9, crowd.text,
                     textStyle(noteSize, markColour), "start", crowd.tooltip);
        }
    }

    const RecordedRun& run_;
    const SectionLayout& layout_;
    const TimelineLegend& legend_;
};

}  // namespace

void drawSection(SvgDocument& svg, const RecordedRun& run, const SectionLayout& layout,
                 const TimelineLegend& legend) {
    SectionDrawing(run, layout, legend).draw(svg);
}

}  // namespace nimbrel_sim
