// The timeline picture as SVG text, from the recorded runs.
#pragma once

#include <string>
#include <vector>

#include "timeline/recorder.h"

namespace nimbrel_sim {

// A picture of the runs, one section each: for every car its fill over time,
// the active range as a band and the spans in which it was hidden, under a
// strip that tells whether the plug-in was acting and why not, with the
// script's commands marked where they happened.
std::string renderTimelineSvg(const std::vector<RecordedRun>& runs);

}  // namespace nimbrel_sim
