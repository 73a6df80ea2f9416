#include "timeline/section_drawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "session/percent.h"
#include "session/wording.h"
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

constexpr const char* crowdStyle = "fill=\"#6b6b6b\" fill-opacity=\"0.22\"";

// The range of one band span, and the text it was read from.
struct BandKey {
    float lower;
    float upper;
    std::string source;

    bool operator==(const BandKey& other) const = default;
};

// Draws one run's section, each part where the layout puts it.
class SectionDrawing {
public:
    SectionDrawing(const RecordedRun& run, const SectionLayout& layout, ShownKinds& shown)
        : run_(run), layout_(layout), shown_(shown) {}

    void draw(SvgDocument& svg, const std::string& id) const {
        if (layout_.titled())
            drawTitle(svg, 0, "", run_.name);
        if (layout_.clockStoodStill()) {
            svg.text(margin, layout_.stillNoteBaseline(),
                     "The script never moved the clock, so there is no time to draw: every "
                     "command came at " +
                         secondsText(0) + ".",
                     textStyle(tickSize, inkColour));
        } else {
            for (std::size_t car = 0; car < run_.cars.size(); ++car)
                drawLane(svg, car);
            drawGroups(svg, id + "-group");
            drawAxis(svg, layout_.lanesBottom());
            svg.text(plotRight, layout_.lanesBottom() + 34, "time (seconds of the match clock)",
                     textStyle(tickSize, "#555"), "end");
        }
        for (const double top : layout_.keyTops())
            drawKey(svg, top);
    }

private:
    // Every group over its lanes: the first written once, each of the same
    // size drawn again from it, and a shorter last one on its own.
    void drawGroups(SvgDocument& svg, const std::string& id) const {
        svg.beginGroup(id);
        drawGroup(svg, 0);
        svg.endGroup();
        for (std::size_t group = 1; group < layout_.groups(); ++group) {
            if (layout_.lanesIn(group) == layout_.lanesIn(0))
                svg.use(id, layout_.groupTop(group) - layout_.groupTop(0));
            else
                drawGroup(svg, group);
        }
    }

    void drawGroup(SvgDocument& svg, std::size_t group) const {
        drawAxis(svg, layout_.axisTop(group));
        drawStrip(svg, group);
        drawMarks(svg, group);
    }

    // Each row names its spans where a name fits between the commands'
    // lines; every span's tooltip names it and its times.
    void drawStripRow(SvgDocument& svg, double rowTop, const std::string& heading,
                      ContextLook (*lookOf)(const ContextState&),
                      std::set<std::string>& shownLooks) const {
        svg.text(layout_.plotLeft() - 8, rowTop + 14, heading,
                 textStyle(stripHeadingSize, inkColour), "end");
        ColumnRoom room = layout_.markColumns();
        forEachRun<ContextLook>(
            run_.context, run_.end, lookOf,
            [&](sim::Micros from, sim::Micros to, const ContextLook& look) {
                const double left = layout_.x(from);
                const double width = layout_.x(to) - left;
                svg.rect(left, rowTop, width, stripRowHeight,
                         fillStyle(look.fill) + " stroke=\"" + stripEdgeColour + "\"",
                         look.name + " " + during(from, to));
                shownLooks.insert(look.name);
                if (look.hatched) {
                    svg.rect(left, rowTop, width, stripRowHeight, hatchFill(noEventHatch));
                    shown_.noEvent = true;
                }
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
    }

    void drawStrip(SvgDocument& svg, std::size_t group) const {
        const double top = layout_.stripTop(group);
        drawStripRow(svg, top, "game", gameLook, shown_.gameLooks);
        drawStripRow(svg, top + stripRowHeight + stripRowGap, "plug-in", pluginLook,
                     shown_.pluginLooks);
    }

    void drawLane(SvgDocument& svg, std::size_t car) const {
        const std::vector<CarSample>& lane = run_.cars[car];
        const double top = layout_.laneTop(car);
        const std::string name = "car " + std::to_string(car);
        LaneRooms rooms(top, laneHeight, layout_.markColumns());
        svg.rect(layout_.plotLeft(), top, layout_.plotWidth(), laneHeight,
                 "fill=\"#ffffff\" stroke=\"#b8b8b8\"");

        forEachRun<bool>(
            lane, run_.end,
            [](const std::optional<CarState>& state) {
                return state ? std::nullopt : std::optional(true);
            },
            [&](sim::Micros from, sim::Micros to, bool) {
                svg.rect(layout_.x(from), top, layout_.x(to) - layout_.x(from), laneHeight,
                         "fill=\"#ededed\"", "no " + name + " " + during(from, to));
            });
        const std::string bandEdges = drawBand(svg, car, rooms);
        const std::vector<HiddenSpan> hiddenSpans = drawHiddenSpans(svg, car, name);
        drawGrid(svg, car);
        svg.path(bandEdges, std::string("stroke=\"") + bandEdgeColour + "\"");
        drawFillLine(svg, car, rooms);
        const std::vector<OffScale> offScale = drawOffScaleMarks(svg, car, name, rooms);

        // Tags in the hatch where the fill line leaves room, then the labels
        // of the fills off the scale, then the notes.
        for (const HiddenSpan& span : hiddenSpans) {
            const HiddenLook& look = *span.look;
            const double tagWidth = textWidth(look.tag, tagSize, true);
            if (const auto place =
                    rooms.place(layout_.x(span.from) + 1, layout_.x(span.to) - 1, tagWidth, tagSize,
                                layout_.x(span.from) + 4, {LaneRooms::Top, LaneRooms::Bottom})) {
                svg.text(place->left, place->baseline, look.tag,
                         textStyle(tagSize, look.colour, true));
            }
        }
        labelOffScale(svg, offScale, rooms);
        drawNotes(svg, car, rooms);

        svg.text(margin, top + laneHeight / 2 + 5, name, textStyle(laneNameSize, inkColour, true));
        for (const float fill : {0.0f, 0.5f, 1.0f}) {
            svg.text(layout_.plotLeft() - 6, layout_.fillY(car, fill) + 3.5, percent(fill),
                     textStyle(percentSize, "#555"), "end");
        }
    }

    // A span in which the game does not show the car as it shows others: its
    // look, and where it lies.
    struct HiddenSpan {
        sim::Micros from;
        sim::Micros to;
        const HiddenLook* look;
    };

    // A hatch over each span in which the car is hidden or half hidden, with
    // a bar under it in the hatch's colour; a half-hidden span's tooltip
    // gives the flags, which a module may have set to anything.
    std::vector<HiddenSpan> drawHiddenSpans(SvgDocument& svg, std::size_t car,
                                            const std::string& name) const {
        using Flags = std::pair<std::uint32_t, std::uint32_t>;
        std::vector<HiddenSpan> spans;
        const double top = layout_.laneTop(car);
        forEachRun<Flags>(
            run_.cars[car], run_.end,
            [](const std::optional<CarState>& state) {
                return state && state->seen() != Seen::Shown
                           ? std::optional(Flags(state->hidden2, state->hiddenSelf))
                           : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, const Flags& flags) {
                const Seen seen = seenOf(flags.first, flags.second);
                const HiddenLook& look = seen == Seen::Hidden ? hiddenLook : halfHiddenLook;
                std::string what = name + " " + std::string(seenText(seen));
                if (seen == Seen::HalfHidden) {
                    what += " (hidden2 " + std::to_string(flags.first) + ", hiddenSelf " +
                            std::to_string(flags.second) + ")";
                }
                const double left = layout_.x(from);
                const double width = layout_.x(to) - left;
                svg.rect(left, top, width, laneHeight, hatchFill(look.hatch),
                         what + " " + during(from, to));
                svg.rect(left, top + laneHeight - 5, width, 5, fillStyle(look.colour));
                spans.push_back({from, to, &look});
                (seen == Seen::Hidden ? shown_.hidden : shown_.halfHidden) = true;
            });
        return spans;
    }

    // The range applies where it is active and the car exists; an empty
    // range has no band. Returns the band's edges, to be drawn over the
    // hatch of the hidden spans, which covers the band's colour.
    std::string drawBand(SvgDocument& svg, std::size_t car, LaneRooms& rooms) const {
        std::string edges;
        // The last band is handed on as `bands` goes, which must come before
        // `edges` is returned.
        {
            auto bands = runsOf<BandKey>([&](sim::Micros from, sim::Micros to, const BandKey& key) {
                double upper = layout_.fillY(car, key.upper);
                double lower = layout_.fillY(car, key.lower);
                // A range of one fill, (50,50), hides the cars at that fill:
                // its band keeps a height that shows and takes the pointer,
                // around that fill and inside the lane.
                if (lower - upper < minimumBandHeight) {
                    const double top = layout_.laneTop(car);
                    upper = std::clamp((upper + lower - minimumBandHeight) / 2, top,
                                       top + laneHeight - minimumBandHeight);
                    lower = upper + minimumBandHeight;
                }
                const double left = layout_.x(from);
                const double right = layout_.x(to);
                svg.rect(left, upper, right - left, lower - upper, fillStyle(bandColour),
                         "active " + rangeText({key.lower, key.upper}, key.source) + " " +
                             during(from, to));
                shown_.band = true;
                for (const double y : {upper, lower}) {
                    edges += "M" + px(left) + " " + px(y) + "H" + px(right);
                    rooms.takeLine({left, right, y - 0.5, y + 0.5});
                }
            });
            forEachJointSpan(run_.context, run_.cars[car], run_.end,
                             [&](sim::Micros from, sim::Micros to, const ContextState& context,
                                 const std::optional<CarState>& state) {
                                 const bool shown = state && context.rangeActive() &&
                                                    context.range.lower <= context.range.upper;
                                 bands.add(from, to,
                                           shown ? std::optional(BandKey{context.range.lower,
                                                                         context.range.upper,
                                                                         context.rangeSource})
                                                 : std::nullopt);
                             });
        }
        return edges;
    }

    void drawGrid(SvgDocument& svg, std::size_t car) const {
        const double top = layout_.laneTop(car);
        std::string grid;
        for (const float fill : {0.25f, 0.5f, 0.75f}) {
            const double y = layout_.fillY(car, fill);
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
        shown_.fillLine = shown_.fillLine || !solid.empty();
        shown_.nullLine = shown_.nullLine || !dotted.empty();
    }

    // A fill off the scale: where its mark stands and what its label says.
    struct OffScale {
        double x;
        double right;  // of its span
        bool above;
        std::string text;
        std::string shortText;
    };

    // A mark on the lane's edge where each fill off the scale starts: on the
    // top edge above a full tank, on the bottom edge below an empty one and
    // for NaN, which lies nowhere.
    std::vector<OffScale> drawOffScaleMarks(SvgDocument& svg, std::size_t car,
                                            const std::string& name, LaneRooms& rooms) const {
        std::vector<OffScale> marks;
        const double top = layout_.laneTop(car);
        forEachRun<std::uint32_t>(
            run_.cars[car], run_.end,
            [](const std::optional<CarState>& state) {
                return state && state->hasBoost && offTheScale(state->fill)
                           ? std::optional(std::bit_cast<std::uint32_t>(state->fill))
                           : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, std::uint32_t bits) {
                const auto fill = std::bit_cast<float>(bits);
                const bool above = fill > 1.0f;
                const double x = layout_.x(from);
                const double edge = above ? top : top + laneHeight;
                const std::string value = "fill " + percent(fill);
                drawOffScaleMark(svg, x, edge, above,
                                 name + " " + value + ", off the scale " + during(from, to));
                const double markTop = above ? edge : edge - offScaleMarkHeight;
                rooms.takeLine({x - offScaleMarkHalfWidth, x + offScaleMarkHalfWidth, markTop,
                                markTop + offScaleMarkHeight});
                marks.push_back(
                    {x, layout_.x(to), above, value + ", off the scale", percent(fill)});
                shown_.offScale = true;
            });
        return marks;
    }

    // Writes the first of `texts` that finds room between `from` and `to` in
    // one of `slots`, nearest to where preferredLeft(width) would start it;
    // the longer words come first. Returns whether one found room.
    template <class PreferredLeft>
    static bool placeWords(SvgDocument& svg, LaneRooms& rooms,
                           std::initializer_list<std::string_view> texts, double from, double to,
                           PreferredLeft preferredLeft,
                           std::initializer_list<LaneRooms::Slot> slots, const char* colour) {
        for (const std::string_view text : texts) {
            const double width = textWidth(text, noteSize);
            if (const auto place =
                    rooms.place(from, to, width, noteSize, preferredLeft(width), slots)) {
                svg.text(place->left, place->baseline, text, textStyle(noteSize, colour));
                return true;
            }
        }
        return false;
    }

    // Each label right of its mark, inside its span or past it, in the words
    // that fit; the longer words first.
    static void labelOffScale(SvgDocument& svg, const std::vector<OffScale>& marks,
                              LaneRooms& rooms) {
        constexpr double reach = 220;
        for (const OffScale& mark : marks) {
            const double from = mark.x + offScaleMarkHalfWidth + 1;
            const double to = std::min(std::max(mark.right, from + reach), plotRight);
            const LaneRooms::Slot edge = mark.above ? LaneRooms::Top : LaneRooms::Bottom;
            placeWords(
                svg, rooms, {mark.text, mark.shortText}, from, to, [&](double) { return from + 2; },
                {edge, LaneRooms::Middle}, fillLineColour);
        }
    }

    // Why a lane has no line, where it has none, and once what a dotted line
    // means; each where it fits, in the shorter words if need be.
    void drawNotes(SvgDocument& svg, std::size_t car, LaneRooms& rooms) const {
        using Words = std::pair<std::string_view, std::string_view>;
        const auto note = [&](sim::Micros from, sim::Micros to, const Words& words, bool centred,
                              std::initializer_list<LaneRooms::Slot> slots) {
            const double left = layout_.x(from);
            const double right = layout_.x(to);
            return placeWords(
                svg, rooms, {words.first, words.second}, left + 1, right - 1,
                [&](double width) { return centred ? (left + right - width) / 2 : left + 4; },
                slots, "#666");
        };
        forEachRun<Words>(
            run_.cars[car], run_.end,
            [](const std::optional<CarState>& state) {
                return state && !state->hasBoost
                           ? std::optional(Words("no boost component", "no boost"))
                           : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, const Words& words) {
                note(from, to, words, true, {LaneRooms::Middle, LaneRooms::Top, LaneRooms::Bottom});
            });
        bool nullNoted = false;
        forEachRun<bool>(
            run_.cars[car], run_.end,
            [](const std::optional<CarState>& state) {
                return state && !state->present && state->hasBoost && !std::isnan(state->fill)
                           ? std::optional(true)
                           : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, bool) {
                if (!nullNoted) {
                    nullNoted = note(from, to, Words("null in the car list", "null"), false,
                                     {LaneRooms::Bottom, LaneRooms::Top, LaneRooms::Middle});
                }
            });
    }

    // The ticks down from `top`, and their times under them.
    void drawAxis(SvgDocument& svg, double top) const {
        std::string ticks;
        for (const auto& [tickX, label] : layout_.ticks()) {
            ticks += "M" + px(tickX) + " " + px(top) + "V" + px(top + 5);
            // The last label may not reach past the picture's edge.
            const double halfWidth = textWidth(label, tickSize) / 2;
            const double labelX = std::min(tickX, pictureWidth - 4 - halfWidth);
            svg.text(labelX, top + 17, label, textStyle(tickSize, "#333"), "middle");
        }
        svg.path(ticks, "stroke=\"#555\"");
    }

    // A command's line from its label or marker down through the group's
    // lanes, broken where it meets a number tag.
    std::string commandLine(const SectionLayout::PlacedMark& mark, std::size_t group, double from,
                            double to) const {
        const double x = layout_.x(mark.at);
        std::string data;
        double at = from;  // where the next piece starts
        if (mark.underTag && layout_.numberTop(group) < to) {
            data += "M" + px(x) + " " + px(at) + "V" + px(layout_.numberTop(group));
            at = layout_.numberBottom(group);
        }
        if (at < to)
            data += "M" + px(x) + " " + px(at) + "V" + px(to);
        return data;
    }

    // Where lines of commands come within a few pixels of each other, three
    // or more, their dashes would merge into a dark bar over the lanes: from
    // the strip down, the first and last line frame a light band instead,
    // and the lines between stop above the strip. Returns whether each mark
    // stands inside such a crowd.
    std::vector<bool> drawLineCrowds(SvgDocument& svg, std::size_t group) const {
        constexpr double crowdGap = 3;
        const std::vector<SectionLayout::PlacedMark>& marks = layout_.marks();
        std::vector<bool> inside(marks.size(), false);
        const double top = layout_.stripTop(group) - 2;
        for (std::size_t first = 0; first < marks.size();) {
            std::size_t last = first;
            while (last + 1 < marks.size() &&
                   layout_.x(marks[last + 1].at) - layout_.x(marks[last].at) <= crowdGap) {
                ++last;
            }
            if (last - first >= 2) {
                const double left = layout_.x(marks[first].at);
                svg.rect(left, top, layout_.x(marks[last].at) - left,
                         layout_.lanesBottom(group) - top, crowdStyle);
                for (std::size_t inner = first + 1; inner < last; ++inner)
                    inside[inner] = true;
            }
            first = last + 1;
        }
        return inside;
    }

    void drawMarks(SvgDocument& svg, std::size_t group) const {
        const std::vector<bool> crowded = drawLineCrowds(svg, group);
        std::string lines;
        for (std::size_t index = 0; index < layout_.marks().size(); ++index) {
            const SectionLayout::PlacedMark& mark = layout_.marks()[index];
            const double markX = layout_.x(mark.at);
            const double bottom =
                crowded[index] ? layout_.stripTop(group) - 2 : layout_.lanesBottom(group);
            const std::string tooltip = mark.labelWithTime();
            if (mark.row < 0) {
                const double markerTop = layout_.markerTop(group) + 1;
                drawCommandMarker(svg, markX, markerTop,
                                  std::to_string(mark.number) + ": " + tooltip);
                lines += commandLine(mark, group, markerTop + commandMarkerHeight, bottom);
                shown_.numberedCommands = true;
                continue;
            }
            const double baseline = layout_.markBaseline(group, mark.row);
            lines += commandLine(mark, group, baseline - textAscent(markSize), bottom);
            svg.text(mark.toTheLeft ? markX - 3 : markX + 3, baseline, mark.label,
                     textStyle(markSize, markColour), mark.toTheLeft ? "end" : "start", tooltip);
        }
        svg.path(lines, commandLineStyle());
        shown_.commands = shown_.commands || !lines.empty();
        for (const SectionLayout::NumberTag& tag : layout_.numberTags()) {
            svg.text(tag.left, layout_.numberBaseline(group), tag.text,
                     textStyle(noteSize, markColour, true), "start", tag.tooltip);
        }
    }

    void drawKey(SvgDocument& svg, double top) const {
        for (const CommandKey::Line& line : layout_.key().lines()) {
            svg.text(line.x, top + line.baseline, line.text,
                     textStyle(line.size, inkColour, line.bold));
        }
    }

    const RecordedRun& run_;
    const SectionLayout& layout_;
    ShownKinds& shown_;
};

}  // namespace

void drawSection(SvgDocument& svg, const RecordedRun& run, const SectionLayout& layout,
                 const std::string& id, ShownKinds& shown) {
    SectionDrawing(run, layout, shown).draw(svg, id);
}

void drawTitle(SvgDocument& svg, double top, const std::string& heading, const std::string& name) {
    std::string title = heading + name;
    if (textWidth(title, titleSize, true) > pictureWidth - 2 * margin) {
        const std::string_view whole = name;
        double room = pictureWidth - 2 * margin - textWidth(heading + "...", titleSize, true);
        std::size_t kept = 0;
        for (; kept < whole.size(); ++kept) {
            const double width =
                textWidth(whole.substr(whole.size() - kept - 1, 1), titleSize, true);
            if (width > room)
                break;
            room -= width;
        }
        title = heading + "..." + std::string(whole.substr(whole.size() - kept));
    }
    svg.text(margin, top + 21, title, textStyle(titleSize, inkColour, true), "start",
             heading + name);
}

}  // namespace nimbrel_sim
