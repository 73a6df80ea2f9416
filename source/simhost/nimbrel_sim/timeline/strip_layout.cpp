// Lays out a row of the strip: its spans, and each name where it fits.
#include "timeline/strip_layout.h"

#include "timeline/column_room.h"
#include "timeline/spans.h"
#include "timeline/style.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

// Turns each stretch that forEachRun reports into one span, named where a name fits. Room for
// names starts as a copy of the command lines' columns and shrinks with each name placed, so a
// later name avoids both.
std::vector<StripSpan> layOutStripRow(const RecordedRun& run, const SectionLayout& layout,
                                      ContextLook (*lookOf)(const ContextState&)) {
    std::vector<StripSpan> spans;
    ColumnRoom room = layout.markColumns();
    forEachRun<ContextLook>(
        run.context, run.end, lookOf,
        [&](sim::Micros from, sim::Micros to, const ContextLook& look) {
            const double left = layout.x(from);
            const double width = layout.x(to) - left;
            StripSpan span{left, width, look, look.name + " " + during(from, to), std::nullopt};
            // The short name is tried only if the full one finds no room; with neither, the
            // tooltip alone names the span.
            for (const std::string& name : {look.name, look.shortName}) {
                const double textW = textWidth(name, stripSize) + 2 * clearance;
                // For a span from 200 to 300 and a textW of 60, the preferred left is 220, which
                // centres the name.
                const std::optional<double> at =
                    room.find(left + 1, left + width - 1, textW, left + (width - textW) / 2);
                if (at) {
                    room.take(*at, *at + textW);
                    span.name = StripSpan::Name{*at + textW / 2, name};
                    break;
                }
            }
            spans.push_back(std::move(span));
        });
    return spans;
}

}  // namespace nimbrel_sim
