// An SVG body written element by element, with its numbers and texts escaped.
#pragma once

#include <string>
#include <string_view>

namespace nimbrel_sim {

// Numbers as the picture writes them: one decimal.
std::string px(double value);
// `value` through a printf pattern of one double.
std::string formatNumber(const char* pattern, double value);

// Text as SVG character data, kept to printable ASCII: names come from file
// paths and may hold any byte. Quotes stay as they are, as character data
// allows, so that a variable's quoted text reads in the file as on screen.
std::string xmlText(std::string_view text);

// The elements of an SVG picture, one a line, in drawing order. A non-empty
// `tooltip` becomes the element's <title>, which a browser shows when the
// pointer rests on it.
class SvgDocument {
public:
    void rect(double x, double y, double w, double h, std::string_view style,
              std::string_view tooltip = {});
    void line(double x1, double y1, double x2, double y2, std::string_view style);
    // An unfilled path; nothing when `data` is empty.
    void path(const std::string& data, std::string_view style);
    // A closed, filled shape through `points` ("x,y x,y ...").
    void polygon(const std::string& points, std::string_view style, std::string_view tooltip = {});
    // `anchor` is start, middle or end.
    void text(double x, double y, std::string_view content, std::string_view style,
              std::string_view anchor = "start", std::string_view tooltip = {});

    // What is drawn between the two is one group of the picture, named `id`,
    // that use() draws again lower down: a part drawn many times is written
    // once.
    void beginGroup(std::string_view id);
    void endGroup();
    void use(std::string_view id, double down);
    // What is drawn between the two is moved `down`: drawn with the small
    // numbers of a part near the top, wherever it lands.
    void beginMoved(double down);
    void endMoved() { endGroup(); }
    // `part`'s elements, moved `down`: a part drawn from its own top, which
    // is gone once written here.
    void append(SvgDocument part, double down);

    const std::string& body() const { return body_; }

private:
    void close(std::string_view element, std::string_view tooltip);

    std::string body_;
};

}  // namespace nimbrel_sim
