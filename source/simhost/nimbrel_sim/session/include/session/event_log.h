// What --events prints as a session's state changes.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "session/plugin_view.h"
#include "sim/world.h"

namespace nimbrel_sim {

class Session;

// What --events prints: a line each time a car's visible state changes, and
// each time the game, its event, its cars, the plug-in's state or the range
// in force changes, stamped with the clock:
//
//     4.100000 car 0 hidden (fill 80 % in 75-100 %)
//     9.000000 car 0 shown (switched off)
//     2.000000 plug-in off
//
// The state is compared after each timer callback and each command, never in
// between: the module writes a car's two flags one after the other, and the
// moment between the two writes is no state of the car's. After a timer
// callback only the cars it set flags on are compared, so the cost follows
// the module's calls, not the cars times the ticks. docs/scripts.md gives the
// format; scripts and people read it, so it changes only on purpose.
class EventLog {
public:
    // Takes the session's state as it is as the start, and prints nothing.
    EventLog(Session& session, std::ostream& out);

    // From the call observer: a flag setter's car is compared after the
    // callback.
    void callObserved(const sim::CallRecord& record);
    // After a timer callback has returned.
    void afterTimer();
    // After a command; cars that replaced the event's get one line for all
    // of them, none for each.
    void afterCommand();

private:
    struct Context {
        sim::GameKind kind;
        bool eventPresent;
        bool libraryOpen;
        bool holdsPlugin;
        std::optional<PluginView> plugin;  // while the host holds a NimbrelPlugin
    };
    struct Flags {
        std::uint32_t hidden2;
        std::uint32_t hiddenSelf;
        bool operator==(const Flags&) const = default;
    };

    Context readContext() const;
    // Prints what changed in the context; true when the loop has just ended
    // after being switched off, which is why cars were shown.
    bool reportContext();
    void reportCar(int index, bool switchedOff);
    void line(const std::string& text);

    Session& session_;
    std::ostream& out_;
    Context context_;
    std::vector<Flags> cars_;
    std::vector<int> touched_;
    std::uint64_t carsGeneration_;  // of the cars in cars_
};

}  // namespace nimbrel_sim
