// What --events prints as a session's state changes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "session/session_observer.h"

namespace nimbrel_sim {

class Session;

// What --events prints: a line each time a car's visible state changes, and
// each time the game, its event, its cars, the plug-in's state, the range in
// force or the text it is read from changes, stamped with the clock:
//
//     4.100000 car 0 hidden (fill 80 % in 75-100 %)
//     9.000000 car 0 shown (switched off)
//     2.000000 plug-in off
//
// The change detector tells it what changed, after each timer callback and
// each command (see ChangeDetector). New cars get one line for all of them,
// none for each. docs/scripts.md gives the format; scripts and people read
// it, so it changes only on purpose.
class EventLog : public SessionObserver {
public:
    // Prints nothing of the state the session starts observing in.
    EventLog(Session& session, std::ostream& out);

    void contextChanged(const Comparison& comparison) override;
    void carsReplaced(const Comparison& comparison, const std::vector<CarState>& cars) override;
    void carChanged(const Comparison& comparison, int index, const CarState& before,
                    const CarState& now) override;

private:
    void line(const std::string& text);

    Session& session_;
    std::ostream& out_;
};

}  // namespace nimbrel_sim
