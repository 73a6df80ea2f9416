// The SVG elements the picture is made of, written as text.
#include "timeline/svg_document.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace nimbrel_sim {

// Collects SVG elements as text in one body, in the order of the calls, so later elements paint
// over earlier ones. Coordinates go through px, and contents, tooltips and ids through xmlText;
// styles, path data and points go in as given, so callers must pass valid attribute text. Each
// group or moved part that is begun must be ended by the caller, as nothing here counts them.
// formatNumber itself keeps at most 63 characters.
std::string formatNumber(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// What "%.1f" prints, without printf's cost: a picture has many thousands.
std::string px(double value) {
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    // std::to_chars fails when the digits outgrow the buffer and leaves its contents unspecified,
    // so the number is then formatted afresh.
    if (written.ec != std::errc())
        return formatNumber("%.1f", value);
    // std::to_chars writes no terminating null, so the end pointer has to bound the string.
    return {text, written.ptr};
}

// Works byte by byte: anything outside printable ASCII turns into a question mark, so a two-byte
// UTF-8 character gives two.
std::string xmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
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
            default:
                out += static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f
                           ? c
                           : '?';
        }
    }
    return out;
}

// Expects the body to end inside an opening tag, after its attributes. Without a tooltip the
// element closes itself; otherwise a title child holds the tooltip, and `element` must name the
// tag that was opened.
void SvgDocument::close(std::string_view element, std::string_view tooltip) {
    if (tooltip.empty()) {
        body_ += "/>\n";
        return;
    }
    body_ += "><title>" + xmlText(tooltip) + "</title></" + std::string(element) + ">\n";
}

void SvgDocument::rect(double x, double y, double w, double h, std::string_view style,
                       std::string_view tooltip) {
    // A width of 0 draws nothing, while a height of 0 is still written.
    if (w <= 0 || h < 0)
        return;
    body_ += "<rect x=\"" + px(x) + "\" y=\"" + px(y) + "\" width=\"" + px(w) + "\" height=\"" +
             px(h) + "\" " + std::string(style);
    close("rect", tooltip);
}

void SvgDocument::line(double x1, double y1, double x2, double y2, std::string_view style) {
    body_ += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" +
             px(y2) + "\" " + std::string(style) + "/>\n";
}

void SvgDocument::path(const std::string& data, std::string_view style) {
    if (data.empty())
        return;
    // Without "none" SVG would fill the area under an open line with black.
    body_ += "<path d=\"" + data + "\" fill=\"none\" " + std::string(style) + "/>\n";
}

void SvgDocument::polygon(const std::string& points, std::string_view style,
                          std::string_view tooltip) {
    body_ += "<polygon points=\"" + points + "\" " + std::string(style);
    close("polygon", tooltip);
}

void SvgDocument::text(double x, double y, std::string_view content, std::string_view style,
                       std::string_view anchor, std::string_view tooltip) {
    body_ += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + std::string(anchor) +
             "\" " + std::string(style) + ">" + xmlText(content);
    // The title is a child beside the content, so close(), which ends an opening tag, does not fit
    // here.
    if (!tooltip.empty())
        body_ += "<title>" + xmlText(tooltip) + "</title>";
    body_ += "</text>\n";
}

void SvgDocument::beginGroup(std::string_view id) {
    body_ += "<g id=\"" + xmlText(id) + "\">\n";
}

void SvgDocument::endGroup() {
    body_ += "</g>\n";
}

// The id is escaped as in beginGroup, so equal ids still match. The xlink prefix must be declared
// on the root element.
void SvgDocument::use(std::string_view id, double down) {
    body_ += "<use xlink:href=\"#" + xmlText(id) + "\" y=\"" + px(down) + "\"/>\n";
}

void SvgDocument::beginMoved(double down) {
    body_ += "<g transform=\"translate(0," + px(down) + ")\">\n";
}

// The part keeps the coordinates of its own top: a y of 20 appended at 308 shows at 328.
void SvgDocument::append(SvgDocument part, double down) {
    beginMoved(down);
    body_ += part.body_;
    endMoved();
}

}  // namespace nimbrel_sim
