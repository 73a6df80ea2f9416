#include "timeline/style.h"

namespace nimbrel_sim {

std::string textStyle(double size, const char* colour, bool bold) {
    return "font-size=\"" + formatNumber("%g", size) + "\"" +
           (bold ? " font-weight=\"bold\"" : "") + " fill=\"" + colour + "\"";
}

std::string fillStyle(const char* colour) {
    return std::string("fill=\"") + colour + "\"";
}

std::string fillLineStyle() {
    return std::string("stroke=\"") + fillLineColour +
           "\" stroke-width=\"2.2\" stroke-linejoin=\"round\"";
}

std::string nullLineStyle() {
    return std::string("stroke=\"") + nullLineColour +
           "\" stroke-width=\"2\" stroke-dasharray=\"2,3\"";
}

std::string commandLineStyle() {
    return std::string("stroke=\"") + markColour + "\" stroke-dasharray=\"3,3\" stroke-width=\"1\"";
}

void drawCommandMarker(SvgDocument& svg, double x, double top, std::string_view tooltip) {
    svg.polygon(px(x - 3.5) + "," + px(top) + " " + px(x + 3.5) + "," + px(top) + " " + px(x) +
                    "," + px(top + commandMarkerHeight),
                fillStyle(markColour), tooltip);
}

}  // namespace nimbrel_sim
