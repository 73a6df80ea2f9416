// The legend: its entries for what the sections drew, and their swatches.
#include "timeline/legend.h"

#include <algorithm>

#include "timeline/palette.h"
#include "timeline/style.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

// Builds the legend in two steps: the constructor picks the entries for what was drawn and gives
// each a place, and drawing later only adds the top offset. Entries stand in up to three headed
// rows, each of which may wrap over several lines. Because lines are counted during construction,
// the height is known before anything is drawn.
constexpr double lineHeight = 18;
constexpr double textSize = 12;
constexpr double swatchWidth = 26;
constexpr double swatchHeight = 12;
constexpr double swatchGap = 6;
constexpr double itemGap = 18;

}  // namespace

TimelineLegend::TimelineLegend(const ShownKinds& shown) {
    using Swatch = Item::Swatch;
    Row lanes{"lanes", {}};
    const auto laneItem = [&](bool drawn, Swatch swatch, const char* text) {
        if (drawn)
            lanes.items.push_back({swatch, text});
    };
    laneItem(shown.fillLine, Swatch::FillLine, "boost fill");
    laneItem(shown.nullLine, Swatch::NullLine, "null in the car list");
    laneItem(shown.band, Swatch::Band, "active range");
    laneItem(shown.hidden, Swatch::Hidden, "car hidden");
    laneItem(shown.halfHidden, Swatch::HalfHidden,
             "car half hidden (flags neither both 0 nor both 1)");
    laneItem(shown.offScale, Swatch::OffScale, "fill off the scale, beyond the lane's edge");
    laneItem(shown.commands, Swatch::Command, "script command");
    laneItem(shown.numberedCommands, Swatch::Marker,
             "command without room for its label: its number in the key below");
    laneItem(shown.stop, Swatch::Stop, "where the script stopped (why: above)");
    Row game{"game", {}};
    for (const ContextLook& look : gameLooks()) {
        // A look may have been drawn as it is or in its form without an event; either name brings
        // in the one entry, in the look's own colour. The missing event has an entry of its own
        // below.
        if (shown.gameLooks.contains(look.name) ||
            shown.gameLooks.contains(withoutEvent(look).name))
            game.items.push_back({Swatch::Colour, look.name, look.fill});
    }
    // Takes the first game's colour as a sample under the hatch, so the list of game looks must
    // not be empty here.
    if (shown.noEvent)
        game.items.push_back({Swatch::NoEvent, "no event", gameLooks().front().fill});
    Row plugin{"plug-in", {}};
    for (const ContextLook& look : pluginLooks()) {
        if (shown.pluginLooks.contains(look.name))
            plugin.items.push_back({Swatch::Colour, look.name, look.fill});
    }
    // A row without entries goes with its heading and takes up no line. The local rows are moved
    // from here on, so only rows_ may be read below.
    for (Row* row : {&lanes, &game, &plugin}) {
        if (!row->items.empty())
            rows_.push_back(std::move(*row));
    }

    // Measured over the rows that are left, so that the entries of all rows start at one edge,
    // clear of the widest heading.
    double headingWidth = 0;
    for (const Row& row : rows_)
        headingWidth = std::max(headingWidth, textWidth(row.heading, textSize, true));
    const double itemsLeft = margin + headingWidth + 12;
    int line = 0;
    for (Row& row : rows_) {
        row.line = line;
        double at = itemsLeft;
        for (Item& item : row.items) {
            const double width = swatchWidth + swatchGap + textWidth(item.text, textSize);
            // Wraps before an entry that would cross the right margin. The first on a line stays
            // even if it is too wide, since a new line would give it no more room. The gap after
            // an entry is not counted, so the last one may end right at the margin.
            if (at > itemsLeft && at + width > pictureWidth - margin) {
                ++line;
                at = itemsLeft;
            }
            // The x is final, while the line counts from the legend's top and becomes a y only
            // when drawn.
            item.x = at;
            item.line = line;
            at += width + itemGap;
        }
        ++line;
    }
    lines_ = line;
}

double TimelineLegend::height() const {
    return lines_ * lineHeight;
}

void TimelineLegend::draw(SvgDocument& svg, double top) const {
    for (const Row& row : rows_) {
        // Uses the row's first line, so the heading stands beside the first of its wrapped lines.
        svg.text(margin, top + row.line * lineHeight + 12, row.heading,
                 textStyle(textSize, paintColour(Paint::Ink), true));
        for (const Item& item : row.items) {
            const double lineTop = top + item.line * lineHeight;
            drawSwatch(svg, item, lineTop + 2);
            svg.text(item.x + swatchWidth + swatchGap, lineTop + 12, item.text,
                     textStyle(textSize, paintColour(Paint::Ink)));
        }
    }
}

void TimelineLegend::drawSwatch(SvgDocument& svg, const Item& item, double top) {
    using Swatch = Item::Swatch;
    const double left = item.x;
    const double middle = top + swatchHeight / 2;
    const double centre = left + swatchWidth / 2;
    // Starts with a space because it is appended to other attributes of the same element.
    const std::string edge = std::string(" stroke=\"") + paintColour(Paint::StripEdge) + "\"";
    switch (item.swatch) {
        case Swatch::FillLine:
            svg.line(left, middle, left + swatchWidth, middle, fillLineStyle());
            break;
        case Swatch::NullLine:
            svg.line(left, middle, left + swatchWidth, middle, nullLineStyle());
            break;
        // Areas carry their names, so that a reader of the picture's text can
        // match them.
        case Swatch::Band:
            svg.rect(left, top, swatchWidth, swatchHeight,
                     fillStyle(paintColour(Paint::Band)) + " stroke=\"" +
                         paintColour(Paint::BandEdge) + "\"",
                     item.text);
            break;
        case Swatch::Hidden:
        case Swatch::HalfHidden: {
            const HiddenLook& look = item.swatch == Swatch::Hidden ? hiddenLook : halfHiddenLook;
            svg.rect(left, top, swatchWidth, swatchHeight,
                     hatchFill(look.hatch) + " stroke=\"" + look.colour + "\"", item.text);
            break;
        }
        case Swatch::OffScale:
            // The line stands for the lane's top edge, with the tick hanging from it as it does
            // for a fill above a full tank.
            svg.line(left, top, left + swatchWidth, top, fillLineStyle());
            drawOffScaleTick(svg, centre, top, true, {});
            break;
        case Swatch::Command:
            svg.line(centre, top - 1, centre, top + swatchHeight + 1, commandLineStyle());
            break;
        case Swatch::Stop:
            svg.line(centre, top - 1, centre, top + swatchHeight + 1, stopLineStyle());
            break;
        case Swatch::Marker:
            drawCommandMarker(svg, centre, top + 1, {});
            // Starts at the marker's lower edge, so that the line does not run through the marker.
            svg.line(centre, top + 1 + commandMarkerHeight, centre, top + swatchHeight + 1,
                     commandLineStyle());
            break;
        case Swatch::Colour:
            svg.rect(left, top, swatchWidth, swatchHeight, fillStyle(item.fill) + edge, item.text);
            break;
        // The hatch over the first game colour, as the strip draws it over
        // each.
        case Swatch::NoEvent:
            // Drawn first, since SVG paints later shapes over earlier ones and the hatch must lie
            // on top. Only the hatch carries the name, so it appears once.
            svg.rect(left, top, swatchWidth, swatchHeight, fillStyle(item.fill) + edge);
            svg.rect(left, top, swatchWidth, swatchHeight, hatchFill(noEventHatch) + edge,
                     item.text);
            break;
    }
}

}  // namespace nimbrel_sim
