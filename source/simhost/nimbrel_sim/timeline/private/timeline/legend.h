// The legend over the sections: what each colour, hatch and line means.
#pragma once

#include <string>
#include <vector>

#include "timeline/shown_kinds.h"
#include "timeline/svg_document.h"

namespace nimbrel_sim {

// The legend at the top of the picture, once for all its sections: what
// each line, band, hatch, mark and colour that the sections show means, in
// rows that wrap at the picture's edge, and nothing that they do not show.
class TimelineLegend {
public:
    explicit TimelineLegend(const ShownKinds& shown);

    double height() const;
    void draw(SvgDocument& svg, double top) const;

private:
    struct Item {
        enum class Swatch {
            FillLine,
            NullLine,
            Band,
            Hidden,
            HalfHidden,
            OffScale,
            Command,
            Marker,
            Stop,
            Colour,
            NoEvent
        };
        Swatch swatch;
        std::string text;
        const char* fill = nullptr;
        double x = 0;
        int line = 0;
    };
    struct Row {
        std::string heading;
        std::vector<Item> items;
        int line = 0;
    };

    static void drawSwatch(SvgDocument& svg, const Item& item, double top);

    std::vector<Row> rows_;
    int lines_ = 0;
};

}  // namespace nimbrel_sim
