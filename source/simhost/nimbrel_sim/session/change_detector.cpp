// Finds each change of the context and of the cars once, and tells every observer.
#include "session/change_detector.h"

#include <algorithm>
#include <utility>

#include "session/session.h"

namespace nimbrel_sim {

ChangeDetector::ChangeDetector(Session& session)
    : session_(session),
      context_(watchContext(session)),
      carsGeneration_(session.world().carsGeneration()) {
    sim::World& world = session_.world();
    for (int index = 0; index < world.carCount(); ++index)
        cars_.push_back(watchCar(world.car(index)));
}

WatchedContext ChangeDetector::compareContext() {
    WatchedContext now = watchContext(session_);
    std::swap(now, context_);
    // `now` holds the context before; context_ the one after.
    return now;
}

void ChangeDetector::afterTimer() {
    const WatchedContext before = compareContext();
    const Comparison comparison{before, context_, session_.world().now()};
    if (!(before == context_)) {
        for (SessionObserver* observer : observers_)
            observer->contextChanged(comparison);
    }
    compareFlags(comparison);
}

void ChangeDetector::afterCommand() {
    const WatchedContext before = compareContext();
    const Comparison comparison{before, context_, session_.world().now()};
    if (!(before == context_)) {
        for (SessionObserver* observer : observers_)
            observer->contextChanged(comparison);
    }
    sim::World& world = session_.world();
    if (world.carsGeneration() != carsGeneration_) {
        carsGeneration_ = world.carsGeneration();
        cars_.clear();
        for (int index = 0; index < world.carCount(); ++index)
            cars_.push_back(watchCar(world.car(index)));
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
    sim::World& world = session_.world();
    // Only a command replaces the cars, and the next one compares them.
    const std::size_t count = std::min(cars_.size(), static_cast<std::size_t>(world.carCount()));
    for (std::size_t index = 0; index < count; ++index) {
        const sim::Car& car = world.car(static_cast<int>(index));
        if (car.hidden2 == cars_[index].hidden2 && car.hiddenSelf == cars_[index].hiddenSelf)
            continue;
        WatchedCar now = cars_[index];
        now.hidden2 = car.hidden2;
        now.hiddenSelf = car.hiddenSelf;
        report(comparison, static_cast<int>(index), now);
    }
}

void ChangeDetector::compareCars(const Comparison& comparison) {
    sim::World& world = session_.world();
    for (std::size_t index = 0; index < cars_.size(); ++index) {
        const WatchedCar now = watchCar(world.car(static_cast<int>(index)));
        if (!(now == cars_[index]))
            report(comparison, static_cast<int>(index), now);
    }
}

void ChangeDetector::report(const Comparison& comparison, int index, const WatchedCar& now) {
    const WatchedCar before = std::exchange(cars_[static_cast<std::size_t>(index)], now);
    for (SessionObserver* observer : observers_)
        observer->carChanged(comparison, index, before, now);
}

}  // namespace nimbrel_sim
