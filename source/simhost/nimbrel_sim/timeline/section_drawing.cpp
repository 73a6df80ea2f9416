// A small function for each part of a section: lanes, strip, commands, axis, key.
#include "timeline/section_drawing.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "session/wording.h"
#include "sim/clock.h"
#include "text/percent.h"
#include "timeline/lane_layout.h"
#include "timeline/palette.h"
#include "timeline/strip_layout.h"
#include "timeline/style.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

// What every part of a section is drawn from and into.
struct Section {
    SvgDocument& svg;
    const RecordedRun& run;
    const SectionLayout& layout;
    ShownKinds& shown;
};

// --- The strip over a group of lanes ---

// Each row names its spans where the layout found a name room; every span's
// tooltip names it and its times.
void drawStripRow(const Section& section, double rowTop, const std::string& heading,
                  ContextLook (*lookOf)(const ContextState&), std::set<std::string>& shownLooks) {
    SvgDocument& svg = section.svg;
    svg.text(section.layout.plotLeft() - 8, rowTop + 14, heading,
             textStyle(stripHeadingSize, paintColour(Paint::Ink)), "end");
    for (const StripSpan& span : layOutStripRow(section.run, section.layout, lookOf)) {
        svg.rect(span.left, rowTop, span.width, stripRowHeight,
                 fillStyle(span.look.fill) + " stroke=\"" + paintColour(Paint::StripEdge) + "\"",
                 span.tooltip);
        shownLooks.insert(span.look.name);
        if (span.look.hatched) {
            svg.rect(span.left, rowTop, span.width, stripRowHeight, hatchFill(noEventHatch));
            section.shown.noEvent = true;
        }
        if (span.name) {
            svg.text(span.name->centre, rowTop + 14, span.name->text,
                     textStyle(stripSize, paintColour(Paint::Ink)), "middle");
        }
    }
}

void drawStrip(const Section& section) {
    const double top = section.layout.stripTop(0);
    drawStripRow(section, top, "game", gameLook, section.shown.gameLooks);
    drawStripRow(section, top + stripRowHeight + stripRowGap, "plug-in", pluginLook,
                 section.shown.pluginLooks);
}

// --- A car's lane ---

void drawLaneGround(const Section& section, const LaneLayout& lane, double top) {
    section.svg.rect(
        section.layout.plotLeft(), top, section.layout.plotWidth(), laneHeight,
        fillStyle(paintColour(Paint::Lane)) + " stroke=\"" + paintColour(Paint::LaneFrame) + "\"");
    for (const LaneLayout::Span& absence : lane.absences) {
        section.svg.rect(absence.left, top, absence.right - absence.left, laneHeight,
                         fillStyle(paintColour(Paint::NoCar)), absence.tooltip);
    }
}

void drawBands(const Section& section, const LaneLayout& lane) {
    for (const LaneLayout::Band& band : lane.bands) {
        section.svg.rect(band.span.left, band.upper, band.span.right - band.span.left,
                         band.lower - band.upper, fillStyle(paintColour(Paint::Band)),
                         band.span.tooltip);
        section.shown.band = true;
    }
}

// A hatch over each span in which the car is hidden or half hidden, with a
// bar under it in the hatch's colour.
void drawHiddenSpans(const Section& section, const LaneLayout& lane, double top) {
    for (const LaneLayout::HiddenSpan& hidden : lane.hiddenSpans) {
        const double width = hidden.span.right - hidden.span.left;
        section.svg.rect(hidden.span.left, top, width, laneHeight, hatchFill(hidden.look->hatch),
                         hidden.span.tooltip);
        section.svg.rect(hidden.span.left, top + laneHeight - 5, width, 5,
                         fillStyle(hidden.look->colour));
        (hidden.look == &hiddenLook ? section.shown.hidden : section.shown.halfHidden) = true;
    }
}

void drawGrid(const Section& section, double top) {
    const SectionLayout& layout = section.layout;
    std::string grid;
    for (const float fill : {0.25f, 0.5f, 0.75f}) {
        const double y = top + SectionLayout::fillOffset(fill);
        grid += "M" + px(layout.plotLeft()) + " " + px(y) + "H" + px(plotRight);
    }
    for (std::size_t tick = 1; tick < layout.ticks().size(); ++tick)
        grid += "M" + px(layout.ticks()[tick].x) + " " + px(top) + "V" + px(top + laneHeight);
    section.svg.path(
        grid, std::string("stroke=\"") + paintColour(Paint::Grid) + "\" stroke-opacity=\"0.08\"");
}

// The band's edges go over the hatch of the hidden spans, which covers the
// band's colour; the fill's line and its off-scale ticks over them.
void drawLines(const Section& section, const LaneLayout& lane) {
    SvgDocument& svg = section.svg;
    svg.path(lane.bandEdges, std::string("stroke=\"") + paintColour(Paint::BandEdge) + "\"");
    svg.path(lane.solidLine, fillLineStyle());
    svg.path(lane.dottedLine, nullLineStyle());
    section.shown.fillLine = section.shown.fillLine || !lane.solidLine.empty();
    section.shown.nullLine = section.shown.nullLine || !lane.dottedLine.empty();
    for (const LaneLayout::OffScaleTick& tick : lane.offScale) {
        drawOffScaleTick(svg, tick.x, tick.edge, tick.above, tick.tooltip);
        section.shown.offScale = true;
    }
}

void drawLabels(SvgDocument& svg, const std::vector<PlacedLabel>& labels) {
    for (const PlacedLabel& label : labels) {
        svg.text(label.left, label.baseline, label.text,
                 textStyle(label.size, label.colour, label.bold));
    }
}

// The car's name and the fills of the lane's scale, left of the plot.
void drawLaneScale(const Section& section, std::size_t car, double top) {
    section.svg.text(margin, top + laneHeight / 2 + 5, "car " + std::to_string(car),
                     textStyle(laneNameSize, paintColour(Paint::Ink), true));
    for (const float fill : {0.0f, 0.5f, 1.0f}) {
        section.svg.text(section.layout.plotLeft() - 6, top + SectionLayout::fillOffset(fill) + 3.5,
                         percent(fill), textStyle(percentSize, paintColour(Paint::Scale)), "end");
    }
}

// In the frame of the car's group, as its lane's layout is.
void drawLane(const Section& section, std::size_t car) {
    const LaneLayout lane = layOutLane(section.run, section.layout, car);
    const double top = section.layout.laneTop(car) - section.layout.laneShift(car);
    drawLaneGround(section, lane, top);
    drawBands(section, lane);
    drawHiddenSpans(section, lane, top);
    drawGrid(section, top);
    drawLines(section, lane);
    drawLabels(section.svg, lane.labels);
    drawLaneScale(section, car, top);
}

// --- The axis and the commands ---

// The ticks down from `top`, and their times under them.
void drawAxis(const Section& section, double top) {
    std::string ticks;
    for (const auto& [tickX, label] : section.layout.ticks()) {
        ticks += "M" + px(tickX) + " " + px(top) + "V" + px(top + 5);
        // The last label may not reach past the picture's edge.
        const double halfWidth = textWidth(label, tickSize) / 2;
        const double labelX = std::min(tickX, pictureWidth - 4 - halfWidth);
        section.svg.text(labelX, top + 17, label,
                         textStyle(tickSize, paintColour(Paint::TickLabel)), "middle");
    }
    section.svg.path(ticks, std::string("stroke=\"") + paintColour(Paint::Scale) + "\"");
}

// A command's line from its label or marker down through the group's
// lanes, broken where it meets a number tag; in the first group's frame.
std::string commandLine(const SectionLayout& layout, const SectionLayout::PlacedMark& mark,
                        double from, double to) {
    const double x = layout.x(mark.at);
    std::string data;
    double at = from;  // where the next piece starts
    if (mark.underTag && layout.numberTop(0) < to) {
        data += "M" + px(x) + " " + px(at) + "V" + px(layout.numberTop(0));
        at = layout.numberBottom(0);
    }
    if (at < to)
        data += "M" + px(x) + " " + px(at) + "V" + px(to);
    return data;
}

// Where lines of commands come within a few pixels of each other, three or
// more, their dashes would merge into a dark bar over the lanes: from the
// strip down, the first and last line frame a light band instead, and the
// lines between stop above the strip. Returns whether each mark stands
// inside such a crowd. In the first group's frame, down to `lanesBottom`.
std::vector<bool> drawLineCrowds(const Section& section, double lanesBottom) {
    constexpr double crowdGap = 3;
    const SectionLayout& layout = section.layout;
    const std::vector<SectionLayout::PlacedMark>& marks = layout.marks();
    std::vector<bool> inside(marks.size(), false);
    const double top = layout.stripTop(0) - 2;
    for (std::size_t first = 0; first < marks.size();) {
        std::size_t last = first;
        while (last + 1 < marks.size() &&
               layout.x(marks[last + 1].at) - layout.x(marks[last].at) <= crowdGap) {
            ++last;
        }
        if (last - first >= 2) {
            const double left = layout.x(marks[first].at);
            section.svg.rect(
                left, top, layout.x(marks[last].at) - left, lanesBottom - top,
                fillStyle(paintColour(Paint::CommandCrowd)) + " fill-opacity=\"0.22\"");
            for (std::size_t inner = first + 1; inner < last; ++inner)
                inside[inner] = true;
        }
        first = last + 1;
    }
    return inside;
}

// Each command's label in its row, or its marker where it found none, and
// its line down to the lanes' bottom or, in a crowd, to the strip. In the
// first group's frame, down to `lanesBottom`.
void drawMarks(const Section& section, double lanesBottom) {
    const SectionLayout& layout = section.layout;
    const std::vector<bool> crowded = drawLineCrowds(section, lanesBottom);
    std::string lines;
    std::string stopLines;
    for (std::size_t index = 0; index < layout.marks().size(); ++index) {
        const SectionLayout::PlacedMark& mark = layout.marks()[index];
        const double markX = layout.x(mark.at);
        const double bottom = crowded[index] ? layout.stripTop(0) - 2 : lanesBottom;
        const std::string tooltip = mark.tooltip();
        // The stop's line is a solid one of its own colour.
        std::string& into = mark.stop ? stopLines : lines;
        const Paint paint = mark.stop ? Paint::Stop : Paint::Command;
        if (mark.row < 0) {
            const double markerTop = layout.markerTop(0) + 1;
            drawCommandMarker(section.svg, markX, markerTop,
                              std::to_string(mark.number) + ": " + tooltip, paint);
            into += commandLine(layout, mark, markerTop + commandMarkerHeight, bottom);
            section.shown.numberedCommands = true;
            continue;
        }
        const double baseline = layout.markBaseline(0, mark.row);
        into += commandLine(layout, mark, baseline - textAscent(markSize), bottom);
        section.svg.text(mark.toTheLeft ? markX - 3 : markX + 3, baseline, mark.label,
                         textStyle(markSize, paintColour(paint)), mark.toTheLeft ? "end" : "start",
                         tooltip);
    }
    section.svg.path(lines, commandLineStyle());
    section.svg.path(stopLines, stopLineStyle());
    section.shown.commands = section.shown.commands || !lines.empty();
    section.shown.stop = section.shown.stop || !stopLines.empty();
}

void drawNumberTags(const Section& section) {
    for (const SectionLayout::NumberTag& tag : section.layout.numberTags()) {
        section.svg.text(tag.left, section.layout.numberBaseline(0), tag.text,
                         textStyle(noteSize, paintColour(Paint::Command), true), "start",
                         tag.tooltip);
    }
}

// --- The groups and the whole section ---

// A group's axis, strip, commands and numbers, in the frame of the first
// group, whose numbers they are but for where the group's lanes end.
void drawGroupHead(const Section& section, std::size_t group) {
    const SectionLayout& layout = section.layout;
    drawAxis(section, layout.axisTop(0));
    drawStrip(section);
    drawMarks(section, layout.lanesBottom(group) - layout.groupShift(group));
    drawNumberTags(section);
}

void drawKey(const Section& section, double top) {
    for (const CommandKey::Line& line : section.layout.key().lines()) {
        section.svg.text(line.x, top + line.baseline, line.text,
                         textStyle(line.size, paintColour(Paint::Ink), line.bold));
    }
}

// Under the title, in lines that fit: where the script stopped and why. Each
// line's tooltip holds the whole, which a line may have had to cut.
void drawStopNote(const Section& section) {
    const SectionLayout& layout = section.layout;
    for (std::size_t line = 0; line < layout.stopNote().size(); ++line) {
        section.svg.text(margin, layout.stopNoteBaseline(line), layout.stopNote()[line],
                         textStyle(stopNoteSize, paintColour(Paint::Stop), true), "start",
                         layout.stopStatement());
    }
}

void drawStillClock(const Section& section) {
    section.svg.text(margin, section.layout.stillNoteBaseline(),
                     "The script never moved the clock, so there is no time to draw: every "
                     "command came at " +
                         sim::secondsText(0) + ".",
                     textStyle(tickSize, paintColour(Paint::Ink)));
}

// The section's last axis, under the last group's lanes, and the key under
// it; in the last group's frame.
void drawEnd(const Section& section) {
    const SectionLayout& layout = section.layout;
    const double shift = layout.groupShift(layout.groups() - 1);
    const double bottom = layout.lanesBottom() - shift;
    drawAxis(section, bottom);
    section.svg.text(plotRight, bottom + 34, "time (seconds of the match clock)",
                     textStyle(tickSize, paintColour(Paint::Scale)), "end");
    drawKey(section, layout.keyTops().back() - shift);
}

// Each group in the frame of the first, moved down by its shift: its lanes,
// then over them its axis, strip and commands, which the first group writes
// once and each group of its size draws again. Before them the key at the
// top, when there is one; after the last group's, the section's end.
void drawGroups(const Section& section, const std::string& id) {
    const SectionLayout& layout = section.layout;
    SvgDocument& svg = section.svg;
    const std::vector<double>& keyTops = layout.keyTops();
    for (std::size_t key = 0; key + 1 < keyTops.size(); ++key)
        drawKey(section, keyTops[key]);
    for (std::size_t group = 0; group < layout.groups(); ++group) {
        if (group > 0)
            svg.beginMoved(layout.groupShift(group));
        const std::size_t first = group * layout.lanesPerGroup();
        for (std::size_t car = first; car < first + layout.lanesIn(group); ++car)
            drawLane(section, car);
        if (group == 0) {
            svg.beginGroup(id);
            drawGroupHead(section, 0);
            svg.endGroup();
        } else if (layout.lanesIn(group) == layout.lanesIn(0)) {
            svg.use(id, 0);
        } else {
            drawGroupHead(section, group);
        }
        if (group + 1 == layout.groups())
            drawEnd(section);
        if (group > 0)
            svg.endMoved();
    }
}

}  // namespace

void drawSection(SvgDocument& svg, const RecordedRun& run, const SectionLayout& layout,
                 const std::string& id, ShownKinds& shown) {
    const Section section{svg, run, layout, shown};
    if (layout.titled())
        drawTitle(svg, 0, "", run.name);
    drawStopNote(section);
    if (!layout.clockStoodStill()) {
        drawGroups(section, id + "-group");
        return;
    }
    drawStillClock(section);
    for (const double top : layout.keyTops())
        drawKey(section, top);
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
    svg.text(margin, top + 21, title, textStyle(titleSize, paintColour(Paint::Ink), true), "start",
             heading + name);
}

}  // namespace nimbrel_sim
