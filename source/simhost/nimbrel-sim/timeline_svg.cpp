/*
 * Draws recorded runs as one SVG picture, one Section below the other. A Section fixes its layout
 * in its constructor, since the number of mark rows and cars decides where everything else goes,
 * and then draws its parts into an Svg that gathers elements as text. In SVG later elements cover
 * earlier ones, so the order of the drawing calls is part of the result. forEachSpan turns samples
 * into stretches of time with one key, which become rectangles, and renderTimelineSvg adds the
 * frame and the shared hatch pattern.
 */
#include "timeline_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

namespace nimbrel_sim {

namespace {

// --- Layout, in pixels ---
constexpr double pictureWidth = 1000;
constexpr double plotLeft = 92;
constexpr double plotRight = pictureWidth - 24;
// The plot runs from 92 to 976, so these 884 pixels stand for the whole time axis of each run,
// long or short.
constexpr double plotWidth = plotRight - plotLeft;
constexpr double titleHeight = 30;
constexpr double legendHeight = 26;
constexpr double markRowHeight = 14;
// Once this many rows are in use, further labels that fit nowhere share the last row.
constexpr int maximumMarkRows = 6;
constexpr double stripHeight = 22;
constexpr double laneHeight = 82;
constexpr double laneGap = 14;
constexpr double axisHeight = 42;
constexpr double sectionGap = 28;
// Width of a character of the 11-pixel labels, generous so labels never collide.
constexpr double labelCharWidth = 6.4;

// --- Colours ---
constexpr const char* fillLineColour = "#12355b";
constexpr const char* nullLineColour = "#8a8a8a";
constexpr const char* bandColour = "#cfe3f7";
constexpr const char* bandEdgeColour = "#7aaee0";
// The same colour is written out in the legend and in the hatch pattern, so a change here has to
// be made there too.
constexpr const char* hiddenColour = "#c0392b";
constexpr const char* markColour = "#6b6b6b";
// Goes into an attribute between double quotes, so the font names must not bring double quotes of
// their own.
constexpr const char* font = "DejaVu Sans, Verdana, Arial, sans-serif";

// The pattern must hold exactly one floating-point conversion, and a result longer than 63
// characters is cut.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Rounds to a tenth of a pixel: 523.456 becomes 523.5.
std::string px(double value) {
    return format("%.1f", value);
}

// Serves element text and tooltips alike. A character of several UTF-8 bytes gives one question
// mark for each byte.
std::string xmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Names come from file paths and may hold any byte; the
                // picture keeps to printable ASCII.
                out += static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f
                           ? c
                           : '?';
        }
    }
    return out;
}

double labelWidth(std::string_view text, double charWidth = labelCharWidth) {
    return static_cast<double>(text.size()) * charWidth;
}

// Gathers elements in the order of the calls. Style strings go in as they are, so callers must
// pass well-formed attributes; tooltips and text content are escaped here.
class Svg {
public:
    // A non-empty `tooltip` shows when the pointer rests on the rectangle.
    void rect(double x, double y, double w, double h, std::string_view style,
              std::string_view tooltip = {}) {
        // A span that starts and ends at one instant has no width and leaves no element. A height
        // of zero is let through, as for a range with equal bounds.
        if (w <= 0 || h < 0)
            return;
        body_ += "<rect x=\"" + px(x) + "\" y=\"" + px(y) + "\" width=\"" + px(w) + "\" height=\"" +
                 px(h) + "\" " + std::string(style);
        body_ += tooltip.empty() ? "/>\n" : "><title>" + xmlText(tooltip) + "</title></rect>\n";
    }
    void line(double x1, double y1, double x2, double y2, std::string_view style) {
        body_ += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" +
                 px(y2) + "\" " + std::string(style) + "/>\n";
    }
    void path(const std::string& data, std::string_view style) {
        // A lane without any solid or any dotted stretch hands over an empty path.
        if (data.empty())
            return;
        body_ += "<path d=\"" + data + "\" fill=\"none\" " + std::string(style) + "/>\n";
    }
    // `anchor` is start, middle or end.
    void text(double x, double y, std::string_view content, std::string_view style,
              std::string_view anchor = "start") {
        body_ += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" +
                 std::string(anchor) + "\" " + std::string(style) + ">" + xmlText(content) +
                 "</text>\n";
    }
    const std::string& body() const { return body_; }

private:
    std::string body_;
};

// Seconds between labelled ticks: a 1-2-5 step giving at most about a dozen.
double tickStep(double seconds) {
    for (double decade = 0.001;; decade *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            // For 30 seconds a step of 2 would give 15 intervals, so the search goes on to 5,
            // which gives 6. For 1 second it stops at 0.1 with 10.
            if (seconds / (step * decade) <= 12)
                return step * decade;
        }
    }
}

std::string secondsLabel(double seconds, double step) {
    // The decimals follow the step, so that neighbouring ticks do not get the same label: a step
    // of 0.5 needs one decimal.
    return format(step >= 1 ? "%.0f s" : step >= 0.1 ? "%.1f s" : "%.2f s", seconds);
}

// What the strip above the cars says about a span.
struct Context {
    std::string text;
    const char* fill;
    // Each text goes with one colour, so the text alone decides. forEachSpan uses this comparison
    // to join samples into one span.
    bool operator==(const Context& other) const { return text == other.text; }
};

// The phase decides first, and the game matters only while the plug-in is on. rangeActive is
// tested before the kind, so an offline match that reaches the last return can only be one without
// an event.
Context contextOf(const WorldState& state) {
    switch (state.phase) {
        case PluginPhase::NotLoaded:
            return {"module not loaded", "#ffffff"};
        case PluginPhase::Released:
            return {"plug-in released", "#ffffff"};
        case PluginPhase::Off:
            return {"plug-in off", "#c9c9c9"};
        case PluginPhase::On:
            break;
    }
    if (state.rangeActive())
        return {"on: offline match, hiding by range", "#86c986"};
    switch (state.kind) {
        case sim::GameKind::None:
            return {"on, waiting: no game", "#f2c46d"};
        case sim::GameKind::OnlineMatch:
            return {"on, waiting: online match", "#f2c46d"};
        case sim::GameKind::Freeplay:
            return {"on, waiting: freeplay", "#f2c46d"};
        case sim::GameKind::CustomTraining:
            return {"on, waiting: custom training", "#f2c46d"};
        case sim::GameKind::OfflineMatch:
            break;
    }
    return {"on, waiting: no event", "#f2c46d"};
}

// One run's section of the picture.
class Section {
public:
    // The order of the steps matters: placeMarks needs end_ to turn times into positions, and the
    // strip can be placed only once the mark rows are counted. The section keeps a reference to
    // the run, which must outlive it.
    Section(const RecordedRun& run, double top) : run_(run), top_(top) {
        // The axis covers at least one second, so x does not divide by zero when a script took no
        // time.
        end_ = std::max<sim::Micros>(run.end, 1'000'000);
        for (const Sample& sample : run.samples) {
            // The largest car count of any sample sets the number of lanes; drawLane shades the
            // times when a car is not in the list.
            cars_ = std::max(cars_, sample.state.cars.size());
        }
        placeMarks();
        // With top 0 and two mark rows the strip starts at 30 + 26 + 28 + 8 = 92 and the lanes at
        // 92 + 22 + 12 = 126.
        stripTop_ = top_ + titleHeight + legendHeight + markRows_ * markRowHeight + 8;
        lanesTop_ = stripTop_ + stripHeight + 12;
    }

    // In that example one car puts the lanes' bottom at 126 + 82 = 208, and the axis makes the
    // height 250.
    double height() const { return lanesBottom() - top_ + axisHeight; }

    // Marks come last, so that their dashed lines run over the strip and the lanes.
    void draw(Svg& svg) const {
        drawHeading(svg);
        drawStrip(svg);
        for (std::size_t car = 0; car < cars_; ++car)
            drawLane(svg, car);
        drawAxis(svg);
        drawMarks(svg);
    }

private:
    struct PlacedMark {
        sim::Micros at;
        std::string label;
        // Counted from 0 at the top.
        int row;
        // The label ends just before the mark's line instead of starting after it.
        bool toTheLeft;
    };

    double x(sim::Micros at) const {
        // Time 0 lies on plotLeft and end_ on plotRight. In a run of 10 seconds, 2.5 seconds lies
        // at 92 + 884 * 0.25 = 313.
        return plotLeft + plotWidth * static_cast<double>(at) / static_cast<double>(end_);
    }
    double laneTop(std::size_t car) const {
        return lanesTop_ + static_cast<double>(car) * (laneHeight + laneGap);
    }
    double lanesBottom() const {
        // Without cars the axis hangs directly below the strip; otherwise the gap after the last
        // lane is taken off again.
        return cars_ == 0 ? stripTop_ + stripHeight : laneTop(cars_) - laneGap;
    }
    // Fills outside 0 to 1 lie on the lane's edges.
    double fillY(std::size_t car, float fill) const {
        // NaN must not get here, since clamp does not bring it into range. drawFillLine tests for
        // it, and the range test in drawLane fails when a bound is NaN.
        const double clamped = std::clamp(static_cast<double>(fill), 0.0, 1.0);
        // SVG's y grows downwards, so a full boost lies on the lane's top edge and a fill of 0.25
        // lies 82 * 0.75 = 61.5 pixels below it.
        return laneTop(car) + laneHeight * (1.0 - clamped);
    }
    sim::Micros spanEnd(std::size_t sample) const {
        // The last sample holds until the run's own end, not end_, so a run shorter than a second
        // stops before the right edge instead of being stretched.
        return sample + 1 < run_.samples.size() ? run_.samples[sample + 1].at : run_.end;
    }

    // One stretch of time, both in pixels for drawing and in microseconds for the tooltip.
    struct Span {
        double left;
        double width;
        sim::Micros from;
        sim::Micros to;

        std::string during() const {
            // Six decimals show each microsecond: 1500000 reads as 1.500000.
            return "from " + format("%.6f", static_cast<double>(from) / 1e6) + " s to " +
                   format("%.6f", static_cast<double>(to) / 1e6) + " s";
        }
    };

    // Calls draw(span, key) for each longest run of samples whose `keyOf` is
    // the same key; samples whose key is empty are skipped.
    template <class KeyOf, class Draw>
    void forEachSpan(KeyOf keyOf, Draw draw) const {
        // Samples at 0, 2 and 5 with keys A, A and B give one span for A from 0 to 5 and one for B
        // from 5 to the run's end.
        for (std::size_t first = 0; first < run_.samples.size();) {
            // keyOf must return an optional. Two empty ones compare equal, so samples without a
            // key are passed over together.
            const auto key = keyOf(run_.samples[first].state);
            std::size_t last = first;
            while (last + 1 < run_.samples.size() && keyOf(run_.samples[last + 1].state) == key) {
                ++last;
            }
            if (key) {
                const sim::Micros from = run_.samples[first].at;
                // The span ends where the sample after its last one begins, so neighbouring spans
                // meet without a gap.
                const sim::Micros to = spanEnd(last);
                draw(Span{x(from), x(to) - x(from), from, to}, *key);
            }
            first = last + 1;
        }
    }

    // Marks at one instant share a label; labels go to the first row where
    // they collide with nothing.
    void placeMarks() {
        // For each row in use, the furthest right edge that a label has reached.
        std::vector<double> rowEnds;
        for (std::size_t index = 0; index < run_.marks.size();) {
            PlacedMark mark{run_.marks[index].at, run_.marks[index].label, 0, false};
            // Only marks that follow each other in the list are joined; the inner loop moves index
            // on, so the outer one has no step of its own.
            for (++index; index < run_.marks.size() && run_.marks[index].at == mark.at; ++index) {
                mark.label += ", " + run_.marks[index].label;
            }
            const double width = labelWidth(mark.label);
            double left = x(mark.at) + 3;
            // A label that would run past the plot's right edge is put on the left of its line.
            if (left + width > plotRight) {
                mark.toTheLeft = true;
                left = x(mark.at) - 3 - width;
            }
            int row = 0;
            // Labels in one row keep 8 pixels apart: after a label that ends at 200, one starting
            // at 205 moves a row down, while one starting at 208 stays.
            while (row < static_cast<int>(rowEnds.size()) && rowEnds[row] + 8 > left)
                ++row;
            // With all six rows taken, the label goes into the last one and may overlap there, so
            // the marks cannot push the lanes down without limit. The row then exists already, and
            // the next test adds none.
            if (row == maximumMarkRows)
                row = maximumMarkRows - 1;
            if (row == static_cast<int>(rowEnds.size()))
                rowEnds.push_back(0);
            // The maximum is needed because a label put into the last row by force may end before
            // one that is already there.
            rowEnds[row] = std::max(rowEnds[row], left + width);
            mark.row = row;
            marks_.push_back(std::move(mark));
        }
        markRows_ = static_cast<double>(rowEnds.size());
    }

    void drawHeading(Svg& svg) const {
        svg.text(16, top_ + 21, "Nimbrel timeline: " + run_.name,
                 "font-size=\"17\" font-weight=\"bold\" fill=\"#222\"");
        const double y = top_ + titleHeight + 12;
        double at = plotLeft;
        svg.line(at, y - 4, at + 26, y - 4,
                 std::string("stroke=\"") + fillLineColour + "\" stroke-width=\"2.2\"");
        svg.text(at + 32, y, "boost fill", "font-size=\"12\" fill=\"#222\"");
        // Each legend entry takes 32 pixels up to its text, an estimated 7 for each character and
        // a gap of 22. For boost fill that is 32 + 70 + 22 = 124, so the next entry starts at 216.
        at += 32 + labelWidth("boost fill", 7) + 22;
        svg.rect(at, y - 11, 26, 12,
                 std::string("fill=\"") + bandColour + "\" stroke=\"" + bandEdgeColour + "\"");
        svg.text(at + 32, y, "active range (plug-in on, offline match)",
                 "font-size=\"12\" fill=\"#222\"");
        at += 32 + labelWidth("active range (plug-in on, offline match)", 7) + 22;
        // Uses the hatch pattern that renderTimelineSvg defines under the id hidden.
        svg.rect(at, y - 11, 26, 12, "fill=\"url(#hidden)\" stroke=\"#c0392b\"");
        svg.text(at + 32, y, "car hidden (both flags 1)", "font-size=\"12\" fill=\"#222\"");
        at += 32 + labelWidth("car hidden (both flags 1)", 7) + 22;
        svg.line(at + 13, y - 12, at + 13, y + 2,
                 std::string("stroke=\"") + markColour + "\" stroke-dasharray=\"3,3\"");
        svg.text(at + 22, y, "script command", "font-size=\"12\" fill=\"#222\"");
    }

    void drawStrip(Svg& svg) const {
        svg.text(plotLeft - 8, stripTop_ + 15, "plug-in", "font-size=\"12\" fill=\"#222\"", "end");
        // Every state has a context, so the key is never empty and the strip has no holes between
        // the first sample and the run's end.
        forEachSpan([](const WorldState& state) { return std::optional(contextOf(state)); },
                    [&](const Span& span, const Context& context) {
                        svg.rect(span.left, stripTop_, span.width, stripHeight,
                                 std::string("fill=\"") + context.fill + "\" stroke=\"#9a9a9a\"",
                                 context.text + " " + span.during());
                        // The text is drawn only where it fits: plug-in off has 11 characters and
                        // needs more than 66 + 8 = 74 pixels. Narrower spans still carry it in
                        // their tooltip.
                        if (labelWidth(context.text, 6.0) + 8 < span.width) {
                            svg.text(span.left + span.width / 2, stripTop_ + 15, context.text,
                                     "font-size=\"11\" fill=\"#222\"", "middle");
                        }
                    });
    }

    // Builds the lane from the back to the front: white ground, shading for absent times, range
    // band, grid lines, hidden spans and at last the fill line, which must stay visible over the
    // rest.
    void drawLane(Svg& svg, std::size_t car) const {
        const double top = laneTop(car);
        svg.rect(plotLeft, top, plotWidth, laneHeight, "fill=\"#ffffff\" stroke=\"#b8b8b8\"");
        svg.text(16, top + laneHeight / 2 + 5, "car " + std::to_string(car),
                 "font-size=\"14\" font-weight=\"bold\" fill=\"#222\"");

        forEachSpan(
            [car](const WorldState& state) { return std::optional(car >= state.cars.size()); },
            [&](const Span& span, bool absent) {
                // The key here is never empty. False is a key like true, which ends the shaded
                // span but draws nothing.
                if (absent) {
                    svg.rect(span.left, top, span.width, laneHeight, "fill=\"#ededed\"",
                             "no car " + std::to_string(car) + " " + span.during());
                }
            });
        // The range applies where it is active; an empty range has no band.
        forEachSpan(
            [car](const WorldState& state) {
                // The comparison is also false when a bound is NaN, so such a range has no band
                // either.
                const bool shown = car < state.cars.size() && state.rangeActive() &&
                                   state.range.lower <= state.range.upper;
                return shown ? std::optional(std::pair(state.range.lower, state.range.upper))
                             : std::nullopt;
            },
            [&](const Span& span, const std::pair<float, float>& range) {
                // The higher fill has the smaller y, so the difference below is not negative. A
                // range from 0.25 to 0.75 lies 20.5 to 61.5 pixels below the lane's top, which
                // makes a band 41 pixels high.
                const double upper = fillY(car, range.second);
                const double lower = fillY(car, range.first);
                svg.rect(span.left, upper, span.width, lower - upper,
                         std::string("fill=\"") + bandColour + "\"",
                         "active range " + format("%g", range.first) + " to " +
                             format("%g", range.second) + " " + span.during());
                // The edges are lines of their own, so a range with equal bounds still shows, and
                // no upright border appears where a span begins or ends.
                for (const double y : {upper, lower}) {
                    svg.line(span.left, y, span.left + span.width, y,
                             std::string("stroke=\"") + bandEdgeColour + "\"");
                }
            });
        for (const double percent : {0.25, 0.5, 0.75}) {
            const double y = top + laneHeight * (1 - percent);
            svg.line(plotLeft, y, plotRight, y, "stroke=\"#000\" stroke-opacity=\"0.08\"");
        }
        for (const double percent : {0.0, 0.5, 1.0}) {
            svg.text(plotLeft - 6, top + laneHeight * (1 - percent) + 4,
                     format("%.0f%%", percent * 100), "font-size=\"10\" fill=\"#555\"", "end");
        }
        drawHiddenSpans(svg, car);
        drawFillLine(svg, car);
    }

    void drawHiddenSpans(Svg& svg, std::size_t car) const {
        const double top = laneTop(car);
        forEachSpan(
            [car](const WorldState& state) {
                // A car missing from the list counts as not hidden; the size test must come first,
                // as it guards the index.
                return std::optional(car < state.cars.size() && state.cars[car].hidden());
            },
            [&](const Span& span, bool hidden) {
                if (!hidden)
                    return;
                svg.rect(span.left, top, span.width, laneHeight, "fill=\"url(#hidden)\"",
                         "car " + std::to_string(car) + " hidden " + span.during());
                svg.rect(span.left, top + laneHeight - 5, span.width, 5,
                         std::string("fill=\"") + hiddenColour + "\"");
                // Spans too narrow for the word go without it; the tooltip still gives the car and
                // the times.
                if (span.width > 52) {
                    svg.text(span.left + 4, top + 13, "hidden",
                             std::string("font-size=\"11\" font-weight=\"bold\" fill=\"") +
                                 hiddenColour + "\"");
                }
            });
    }

    // A step line: a fill holds until the script changes it. A null car's
    // line is dotted; a car without a boost component, or with a NaN fill,
    // has none, and a note says why.
    void drawFillLine(Svg& svg, std::size_t car) const {
        std::string solid;
        std::string dotted;
        // The style of the sample before, which tells whether the path being built already ends at
        // this sample's left edge.
        enum class Style { None, Solid, Dotted } previous = Style::None;
        for (std::size_t index = 0; index < run_.samples.size(); ++index) {
            const WorldState& state = run_.samples[index].state;
            const double left = x(run_.samples[index].at);
            const double right = x(spanEnd(index));
            Style style = Style::None;
            std::string gap;
            // A car that is not in the list gets neither line nor note, as drawLane has shaded
            // that time already.
            if (car < state.cars.size()) {
                const CarState& carState = state.cars[car];
                if (!carState.hasBoost) {
                    gap = "no boost component";
                } else if (std::isnan(carState.fill)) {
                    gap = "fill NaN";
                } else {
                    style = carState.present ? Style::Solid : Style::Dotted;
                }
            }
            // The width is tested for each sample by itself, so a short sample goes without its
            // note.
            if (!gap.empty() && labelWidth(gap, 5.8) + 8 < right - left) {
                svg.text((left + right) / 2, laneTop(car) + laneHeight / 2 + 4, gap,
                         "font-size=\"10\" fill=\"#666\"", "middle");
            }
            if (style == Style::None) {
                // Forgetting the style makes the next line start with a move, so nothing is drawn
                // across the gap.
                previous = style;
                continue;
            }
            const double y = fillY(car, state.cars[car].fill);
            std::string& data = style == Style::Solid ? solid : dotted;
            if (style == previous) {
                // Continues from the end of the sample before, up or down to the new fill and then
                // right. A fill of 1 followed by 0.5 in a lane at 126 gives, in turn, H at y 126,
                // V to 167 and H again.
                data += "V" + px(y) + "H" + px(right);
            } else {
                // Starts a new piece, after a gap or a change between solid and dotted, without
                // joining it to the old one.
                data += "M" + px(left) + " " + px(y) + "H" + px(right);
            }
            previous = style;
        }
        svg.path(solid, std::string("stroke=\"") + fillLineColour +
                            "\" stroke-width=\"2.2\" stroke-linejoin=\"round\"");
        svg.path(dotted, std::string("stroke=\"") + nullLineColour +
                             "\" stroke-width=\"2\" stroke-dasharray=\"2,3\"");
        if (!dotted.empty()) {
            // Say once what a dotted line means.
            for (std::size_t index = 0; index < run_.samples.size(); ++index) {
                const WorldState& state = run_.samples[index].state;
                // A dotted line exists only if some sample has the car as null, so the search
                // finds one; the note stands at the first.
                if (car < state.cars.size() && !state.cars[car].present) {
                    svg.text(x(run_.samples[index].at) + 4, laneTop(car) + laneHeight - 9,
                             "null in the car list", "font-size=\"10\" fill=\"#666\"");
                    break;
                }
            }
        }
    }

    void drawAxis(Svg& svg) const {
        const double bottom = lanesBottom();
        const double seconds = static_cast<double>(end_) / 1e6;
        const double step = tickStep(seconds);
        for (int tick = 0;; ++tick) {
            // Multiplied afresh for each tick, so that rounding errors do not add up along the
            // axis.
            const double at = tick * step;
            // The small allowance keeps the tick at the very end when rounding puts it a little
            // too far, as with 3 * 0.1, which comes out just above 0.3.
            if (at > seconds + step * 1e-9)
                break;
            const double tickX = x(static_cast<sim::Micros>(std::llround(at * 1e6)));
            // Drawn lane by lane, so that the grid lines leave the gaps between lanes free.
            for (std::size_t car = 0; car < cars_; ++car) {
                svg.line(tickX, laneTop(car), tickX, laneTop(car) + laneHeight,
                         "stroke=\"#000\" stroke-opacity=\"0.07\"");
            }
            svg.line(tickX, bottom, tickX, bottom + 5, "stroke=\"#555\"");
            svg.text(tickX, bottom + 18, secondsLabel(at, step), "font-size=\"11\" fill=\"#333\"",
                     "middle");
        }
        svg.text(plotRight, bottom + 34, "time (seconds of the match clock)",
                 "font-size=\"11\" fill=\"#555\"", "end");
    }

    void drawMarks(Svg& svg) const {
        // The same sum as in the constructor, which left room here for markRows_ rows.
        const double labelsTop = top_ + titleHeight + legendHeight;
        for (const PlacedMark& mark : marks_) {
            const double markX = x(mark.at);
            // Row 0 has its baseline 14 - 3 = 11 pixels below labelsTop, and each further row lies
            // 14 lower.
            const double baseline = labelsTop + (mark.row + 1) * markRowHeight - 3;
            svg.line(markX, baseline - 9, markX, lanesBottom(),
                     std::string("stroke=\"") + markColour +
                         "\" stroke-dasharray=\"3,3\" stroke-width=\"1\"");
            // The distance of 3 pixels is the one placeMarks used to test for collisions, so the
            // two have to change together.
            svg.text(mark.toTheLeft ? markX - 3 : markX + 3, baseline, mark.label,
                     std::string("font-size=\"11\" fill=\"") + markColour + "\"",
                     mark.toTheLeft ? "end" : "start");
        }
    }

    const RecordedRun& run_;
    double top_;
    // The time at the plot's right edge, which is later than the run's end when the run is shorter
    // than a second.
    sim::Micros end_ = 1'000'000;
    std::size_t cars_ = 0;
    std::vector<PlacedMark> marks_;
    double markRows_ = 0;
    double stripTop_ = 0;
    double lanesTop_ = 0;
};

}  // namespace

std::string renderTimelineSvg(const std::vector<RecordedRun>& runs) {
    Svg svg;
    double top = 0;
    // The sections are drawn before the picture's opening tag is written, because the tag needs
    // the total height. Each section starts below the one before it, after a gap.
    for (const RecordedRun& run : runs) {
        const Section section(run, top);
        section.draw(svg);
        top += section.height() + sectionGap;
    }
    // Leaves room for the note that is shown when no script ran.
    const double height = std::max(top, 60.0);
    std::string picture = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(pictureWidth) +
                          "\" height=\"" + px(height) + "\" viewBox=\"0 0 " + px(pictureWidth) +
                          " " + px(height) + "\" font-family=\"" + font + "\">\n";
    // Defined once for the whole picture; the legend and the hidden spans of each section refer to
    // it by its id.
    picture +=
        "<defs><pattern id=\"hidden\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\"><rect width=\"8\" height=\"8\" fill=\"#f4c7c2\" "
        "fill-opacity=\"0.45\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"8\" stroke=\"#c0392b\" "
        "stroke-width=\"2.2\" stroke-opacity=\"0.45\"/></pattern></defs>\n";
    // The white ground must come before the body, or it would cover it.
    picture += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    if (runs.empty()) {
        picture += "<text x=\"16\" y=\"36\" font-size=\"14\">no script ran</text>\n";
    }
    picture += svg.body();
    picture += "</svg>\n";
    return picture;
}

}  // namespace nimbrel_sim
