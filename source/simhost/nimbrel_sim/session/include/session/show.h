// What `show` prints of a session.
#pragma once

#include <string>
#include <string_view>

namespace nimbrel_sim {

class Session;

// What `show` prints: the clock, the game, the plug-in, the pending timers,
// the console variables and every car, headed by the script line that asked
// and the caption, if any.
std::string describeSession(Session& session, std::string_view where, std::string_view caption);

// The same heading and caption, and only the rows of the cars `first` to
// `last` (both of the event's).
std::string describeCars(Session& session, std::string_view where, std::string_view caption,
                         int first, int last);

}  // namespace nimbrel_sim
