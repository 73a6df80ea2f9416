#pragma once

#include <string>

#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/svg_document.h"

namespace nimbrel_sim {

// Draws one run's section of the timeline picture into `svg`, everything
// where `layout` puts it: its title if it has one, a lane for every car, the
// strip, the time axes, the commands and their key.
void drawSection(SvgDocument& svg, const RecordedRun& run, const SectionLayout& layout);

// A title line from `top`: the heading, then the name; a name too long for
// the picture loses its start, and the tooltip keeps the whole.
void drawTitle(SvgDocument& svg, double top, const std::string& heading, const std::string& name);

}  // namespace nimbrel_sim
