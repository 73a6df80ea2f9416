#include "timeline/svg.h"

#include <algorithm>
#include <string>

#include "timeline/legend.h"
#include "timeline/section_drawing.h"
#include "timeline/section_layout.h"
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
    return std::max(margin + names + 10 + textWidth("100%", percentSize) + 6, margin + strip + 8);
}

}  // namespace

std::string renderTimelineSvg(const std::vector<RecordedRun>& runs) {
    SvgDocument svg;
    const double plotLeft = plotLeftFor(runs);
    const TimelineLegend legend;
    double top = 0;
    for (const RecordedRun& run : runs) {
        const SectionLayout layout(run, legend.height(), top, plotLeft);
        drawSection(svg, run, layout, legend);
        top += layout.height() + sectionGap;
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
