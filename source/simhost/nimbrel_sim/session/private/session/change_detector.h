// The one place that finds what changed in a session, for all its observers.
#pragma once

#include <cstdint>
#include <vector>

#include "session/session_observer.h"
#include "session/watched_state.h"

namespace nimbrel_sim {

class Session;

// Compares the session's state after each timer callback and each command,
// never in between: the module writes a car's two flags one after the other,
// and the moment between the two writes is no state of the car's. After a
// timer callback the context and every car's flags are compared, since only
// a call into the module can change them there, and no SDK call is watched;
// after a command every car's whole state too, as a command may change a fill
// or a car's presence, or replace the cars.
class ChangeDetector {
public:
    // Takes the session's state as it is as the start.
    explicit ChangeDetector(Session& session);

    void addObserver(SessionObserver& observer) { observers_.push_back(&observer); }
    void afterTimer();
    void afterCommand();
    void marked(const std::string& label);

    const WatchedContext& context() const { return context_; }

private:
    // The context's comparison; the context now is kept until it ends.
    WatchedContext compareContext();
    void watchEveryCar();
    void reportContext(const Comparison& comparison);
    void compareFlags(const Comparison& comparison);
    void compareCars(const Comparison& comparison);
    void report(const Comparison& comparison, int index, const CarState& now);

    Session& session_;
    std::vector<SessionObserver*> observers_;
    WatchedContext context_;
    std::vector<CarState> cars_;
    // The world's cars themselves, which stay where they are until a command
    // replaces them: the comparison after each timer callback reads them
    // without a call a car.
    std::vector<const sim::Car*> worldCars_;
    std::uint64_t carsGeneration_;  // of the cars in cars_
};

}  // namespace nimbrel_sim
