// The styles, the hatches' patterns and the small marks the parts share.
#include "timeline/style.h"

namespace nimbrel_sim {

// Builds the SVG text that the picture's parts share: pattern elements, attribute strings and two
// small triangles. A hatch works in two steps joined by its id: its pattern goes into the
// picture's defs once, and shapes then refer to it through hatchFill. The style functions return
// bare attributes without a space around them, so whoever joins them into an element adds the
// space. The triangles are written straight into the document they are given.
std::string patternDefinition(const Hatch& hatch) {
    const std::string size = px(hatch.spacing);
    std::string pattern = std::string("<pattern id=\"") + hatch.id + "\" width=\"" + size +
                          "\" height=\"" + size +
                          "\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(" +
                          formatNumber("%g", hatch.angle) + ")\">";
    // The tint goes in before the line because later shapes paint over earlier ones; with a null
    // tint the gaps between lines stay transparent.
    if (hatch.tint != nullptr) {
        pattern += "<rect width=\"" + size + "\" height=\"" + size + "\" fill=\"" + hatch.tint +
                   "\" fill-opacity=\"" + formatNumber("%g", hatch.tintOpacity) + "\"/>";
    }
    // Each tile holds one upright line; repeating the tile sets the spacing, and the pattern's
    // rotation slants the lines.
    pattern += "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"" + size + "\" stroke=\"" + hatch.lineColour +
               "\" stroke-width=\"" + formatNumber("%g", hatch.lineWidth) + "\" stroke-opacity=\"" +
               formatNumber("%g", hatch.lineOpacity) + "\"/></pattern>";
    return pattern;
}

std::string hatchFill(const Hatch& hatch) {
    return std::string("fill=\"url(#") + hatch.id + ")\"";
}

std::string textStyle(double size, const char* colour, bool bold) {
    return "font-size=\"" + formatNumber("%g", size) + "\"" +
           (bold ? " font-weight=\"bold\"" : "") + " fill=\"" + colour + "\"";
}

std::string fillStyle(const char* colour) {
    return std::string("fill=\"") + colour + "\"";
}

std::string fillLineStyle() {
    return std::string("stroke=\"") + paintColour(Paint::FillLine) +
           "\" stroke-width=\"2.2\" stroke-linejoin=\"round\"";
}

std::string nullLineStyle() {
    return std::string("stroke=\"") + paintColour(Paint::NullLine) +
           "\" stroke-width=\"2\" stroke-dasharray=\"2,3\"";
}

std::string commandLineStyle() {
    return std::string("stroke=\"") + paintColour(Paint::Command) +
           "\" stroke-dasharray=\"3,3\" stroke-width=\"1\"";
}

// Solid and twice as wide as a command's dashed line, which tells the two apart.
std::string stopLineStyle() {
    return std::string("stroke=\"") + paintColour(Paint::Stop) + "\" stroke-width=\"2\"";
}

// The tip touches `edgeY` and the base lies behind it. As y grows downwards, an upward tick at
// edge 100 has its base at 100 plus the tick's height.
void drawOffScaleTick(SvgDocument& svg, double x, double edgeY, bool upwards,
                      std::string_view tooltip) {
    const double base = upwards ? edgeY + offScaleTickHeight : edgeY - offScaleTickHeight;
    svg.polygon(px(x - offScaleTickHalfWidth) + "," + px(base) + " " +
                    px(x + offScaleTickHalfWidth) + "," + px(base) + " " + px(x) + "," + px(edgeY),
                fillStyle(paintColour(Paint::FillLine)), tooltip);
}

void drawCommandMarker(SvgDocument& svg, double x, double top, std::string_view tooltip,
                       Paint paint) {
    svg.polygon(px(x - 3.5) + "," + px(top) + " " + px(x + 3.5) + "," + px(top) + " " + px(x) +
                    "," + px(top + commandMarkerHeight),
                fillStyle(paintColour(paint)), tooltip);
}

}  // namespace nimbrel_sim
