// Where a row of the strip over the lanes puts its spans and their names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "timeline/palette.h"
#include "timeline/recorder.h"
#include "timeline/section_layout.h"

namespace nimbrel_sim {

// One span of a row: where it lies across the plot, how it looks, its
// tooltip, and the centre of its name where a name fits between the
// commands' lines. Every group's strip is alike, so none of it depends on
// where the row stands.
struct StripSpan {
    double left;
    double width;
    ContextLook look;
    std::string tooltip;
    struct Name {
        double centre;
        std::string text;
    };
    std::optional<Name> name;
};

// The spans of the row whose looks lookOf gives, the name of each in the
// longer words where they fit, else the shorter.
std::vector<StripSpan> layOutStripRow(const RecordedRun& run, const SectionLayout& layout,
                                      ContextLook (*lookOf)(const ContextState&));

}  // namespace nimbrel_sim
