// Draws one run's section of the picture where its layout puts each part.
#pragma once

#include <string>

#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/shown_kinds.h"
#include "timeline/svg_document.h"

namespace nimbrel_sim {

// Draws one run's section of the timeline picture into `svg`, from the
// section's top at 0 and everything where `layout` puts it: its title if it
// has one, a lane for every car, the commands and the strip over each group
// of lanes and an axis under it, and the key. Its groups are written once and
// drawn again under names that start with `id`, which no other section of
// the picture may share. Notes in `shown` what it drew that the legend
// explains.
void drawSection(SvgDocument& svg, const RecordedRun& run, const SectionLayout& layout,
                 const std::string& id, ShownKinds& shown);

// A title line from `top`: the heading, then the name; a name too long for
// the picture loses its start, and the tooltip keeps the whole.
void drawTitle(SvgDocument& svg, double top, const std::string& heading, const std::string& name);

}  // namespace nimbrel_sim
