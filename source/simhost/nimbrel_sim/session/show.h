#pragma once

#include <string>
#include <string_view>

namespace nimbrel_sim {

class Session;

// What `show` prints: the clock, the game, the plug-in, the pending timers,
// the console variables and every car, headed by the script line that asked
// and the caption, if any.
std::string describeSession(Session& session, std::string_view where, std::string_view caption);

}  // namespace nimbrel_sim
