// The whole picture: its title, legend and sections, one under another.
#include "timeline/svg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "text/percent.h"
#include "timeline/legend.h"
#include "timeline/section_drawing.h"
#include "timeline/section_layout.h"
#include "timeline/shown_kinds.h"
#include "timeline/style.h"
#include "timeline/svg_document.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

constexpr double sectionGap = 28;

constexpr const char* font = "DejaVu Sans, Verdana, Arial, sans-serif";

// Room on the left for the widest car name and the percent labels beside it.
double plotLeftFor(const std::vector<RecordedRun>& runs) {
    std::size_t lanes = 1;
    for (const RecordedRun& run : runs)
        lanes = std::max(lanes, run.cars.size());
    const double names = textWidth("car " + std::to_string(lanes - 1), laneNameSize, true);
    const double strip = textWidth("plug-in", stripHeadingSize);
    return std::max(margin + names + 10 + textWidth(percent(1.0f), percentSize) + 6,
                    margin + strip + 8);
}

}  // namespace

std::string renderTimelineSvg(const std::vector<RecordedRun>& runs) {
    const double plotLeft = plotLeftFor(runs);
    // Each section is drawn from its own top, and noted what it shows,
    // before the legend above them all can say what that is.
    ShownKinds shown;
    std::vector<SvgDocument> sections(runs.size());
    std::vector<double> heights;
    heights.reserve(runs.size());
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const SectionLayout layout(runs[index], plotLeft, runs.size() > 1);
        drawSection(sections[index], runs[index], layout, "section" + std::to_string(index + 1),
                    shown);
        heights.push_back(layout.height());
    }

    SvgDocument svg;
    // One run's picture is headed by its name; several runs each head their
    // own section.
    if (runs.size() == 1)
        drawTitle(svg, 0, "Nimbrel timeline: ", runs.front().name);
    else if (runs.empty())
        drawTitle(svg, 0, "Nimbrel timeline", "");
    else
        drawTitle(svg, 0, "Nimbrel timeline: ", std::to_string(runs.size()) + " scripts");
    double top = titleHeight;
    if (runs.empty()) {
        svg.text(margin, top + 14, "no script ran", textStyle(14, paintColour(Paint::Ink)));
        top += 30;
    } else {
        const TimelineLegend legend(shown);
        legend.draw(svg, top);
        top += legend.height();
    }
    for (std::size_t index = 0; index < runs.size(); ++index) {
        svg.append(std::move(sections[index]), top);
        top += heights[index] + sectionGap;
    }
    const double height = std::max(top, 60.0);
    std::string picture =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
        px(pictureWidth) + "\" height=\"" + px(height) + "\" viewBox=\"0 0 " + px(pictureWidth) +
        " " + px(height) + "\" font-family=\"" + font + "\">\n";
    picture += "<defs>" + patternDefinition(hiddenHatch) + patternDefinition(halfHiddenHatch) +
               patternDefinition(noEventHatch) + "</defs>\n";
    picture += "<rect width=\"100%\" height=\"100%\" " + fillStyle(paintColour(Paint::Background)) +
               "/>\n";
    picture += svg.body();
    picture += "</svg>\n";
    return picture;
}

}  // namespace nimbrel_sim
