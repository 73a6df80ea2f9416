#pragma once

#include "timeline/legend.h"
#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/svg_document.h"

namespace nimbrel_sim {

// Draws one run's section of the timeline picture into `svg`, everything
// where `layout` puts it: the title and legend, a lane for every car, the
// strip, the time axis and the commands.
void drawSection(SvgDocument& svg, const RecordedRun& run, const SectionLayout& layout,
                 const TimelineLegend& legend);

}  // namespace nimbrel_sim
