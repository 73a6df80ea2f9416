// Finds each change of the context and of the cars once, and tells every observer.
#include "session/change_detector.h"

#include <utility>

#include "session/session.h"

namespace nimbrel_sim {

// Holds the context and car states last seen, compares them with the session's present ones after
// a timer callback or a command, and passes the differences to the observers. The held state is
// brought up to date before observers are called, so the next comparison starts from what was just
// reported. A context change is told before the car changes that come with it. Cars are matched by
// index through pointers into the world, which hold only for the generation they were taken in.
ChangeDetector::ChangeDetector(Session& session)
    : session_(session),
      context_(watchContext(session)),
      carsGeneration_(session.world().carsGeneration()) {
    watchEveryCar();
}

void ChangeDetector::watchEveryCar() {
    sim::World& world = session_.world();
    cars_.clear();
    worldCars_.clear();
    cars_.reserve(static_cast<std::size_t>(world.carCount()));
    worldCars_.reserve(cars_.capacity());
    for (int index = 0; index < world.carCount(); ++index) {
        const sim::Car& car = world.car(index);
        cars_.push_back(carStateOf(car));
        worldCars_.push_back(&car);
    }
}

WatchedContext ChangeDetector::compareContext() {
    WatchedContext now = watchContext(session_);
    std::swap(now, context_);
    // `now` holds the context before; context_ the one after.
    return now;
}

void ChangeDetector::reportContext(const Comparison& comparison) {
    if (comparison.before == comparison.now)
        return;
    for (SessionObserver* observer : observers_)
        observer->contextChanged(comparison);
}

void ChangeDetector::afterTimer() {
    const WatchedContext before = compareContext();
    const Comparison comparison{before, context_, session_.world().now()};
    reportContext(comparison);
    compareFlags(comparison);
}

void ChangeDetector::afterCommand() {
    const WatchedContext before = compareContext();
    const Comparison comparison{before, context_, session_.world().now()};
    reportContext(comparison);
    sim::World& world = session_.world();
    // A new generation means that worldCars_ still points at the former cars, so the lists are
    // rebuilt before anything reads through them. Observers get one carsReplaced and no
    // carChanged, since an old car and a new one at the same index are not the same car.
    if (world.carsGeneration() != carsGeneration_) {
        carsGeneration_ = world.carsGeneration();
        watchEveryCar();
        for (SessionObserver* observer : observers_)
            observer->carsReplaced(comparison, cars_);
        return;
    }
    compareCars(comparison);
}

void ChangeDetector::marked(const std::string& label) {
    for (SessionObserver* observer : observers_)
        observer->marked(session_.world().now(), label);
}

void ChangeDetector::compareFlags(const Comparison& comparison) {
    // Only a command replaces the cars, and the next one compares them.
    if (session_.world().carsGeneration() != carsGeneration_)
        return;
    // The loop that runs after every tick: a few instructions a car.
    const std::size_t count = cars_.size();
    const sim::Car* const* const world = worldCars_.data();
    for (std::size_t index = 0; index < count; ++index) {
        const sim::Car& car = *world[index];
        const CarState& seen = cars_[index];
        // XOR gives 0 only for equal values, so the OR of both is 0 only when neither flag
        // changed.
        if (((car.hidden2 ^ seen.hidden2) | (car.hiddenSelf ^ seen.hiddenSelf)) == 0)
            continue;
        // Only the two flags are taken over from the car. A difference in any other field stays in
        // the held state, and compareCars finds it after the next command.
        CarState now = seen;
        now.hidden2 = car.hidden2;
        now.hiddenSelf = car.hiddenSelf;
        report(comparison, static_cast<int>(index), now);
    }
}

// Compares whole states, not just the flags. The pointers must be of the present generation, which
// afterCommand has checked by then.
void ChangeDetector::compareCars(const Comparison& comparison) {
    for (std::size_t index = 0; index < cars_.size(); ++index) {
        const CarState now = carStateOf(*worldCars_[index]);
        if (!(now == cars_[index]))
            report(comparison, static_cast<int>(index), now);
    }
}

void ChangeDetector::report(const Comparison& comparison, int index, const CarState& now) {
    const CarState before = std::exchange(cars_[static_cast<std::size_t>(index)], now);
    for (SessionObserver* observer : observers_)
        observer->carChanged(comparison, index, before, now);
}

}  // namespace nimbrel_sim
