// Walks a run's samples as spans of time, and runs of spans alike.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "session/wording.h"
#include "sim/clock.h"
#include "timeline/recorder.h"

namespace nimbrel_sim {

// Gathers spans that follow one another into runs of one key and hands each
// run on, except those whose key is empty.
template <class Key, class Emit>
class Runs {
public:
    explicit Runs(Emit emit) : emit_(std::move(emit)) {}
    Runs(const Runs&) = delete;
    Runs& operator=(const Runs&) = delete;
    ~Runs() { flush(); }

    void add(sim::Micros from, sim::Micros to, const std::optional<Key>& key) {
        if (to <= from)
            return;
        if (pending_ && key && current_.key == *key && current_.to == from) {
            current_.to = to;
            return;
        }
        flush();
        if (key) {
            current_ = Run{from, to, *key};
            pending_ = true;
        }
    }

private:
    struct Run {
        sim::Micros from;
        sim::Micros to;
        Key key;
    };
    void flush() {
        if (pending_)
            emit_(current_.from, current_.to, current_.key);
        pending_ = false;
    }

    Emit emit_;
    // A run of its own rather than an optional one, which g++ cannot follow
    // through forEachRun and then takes for uninitialized.
    Run current_{};
    bool pending_ = false;
};

template <class Key, class Emit>
Runs<Key, Emit> runsOf(Emit emit) {
    return Runs<Key, Emit>(std::move(emit));
}

// Calls visit(from, to, state) for each sample of `samples`.
template <class State, class Visit>
void forEachSample(const std::vector<Sample<State>>& samples, sim::Micros end, Visit visit) {
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const sim::Micros to = index + 1 < samples.size() ? samples[index + 1].at : end;
        visit(samples[index].at, to, samples[index].state);
    }
}

// Walks `samples` and hands emit(from, to, key) each run of the keys that
// keyOf(state) gives, the last one before it returns.
template <class Key, class State, class KeyOf, class Emit>
void forEachRun(const std::vector<Sample<State>>& samples, sim::Micros end, KeyOf keyOf,
                Emit emit) {
    Runs<Key, Emit> runs(std::move(emit));
    forEachSample(samples, end, [&](sim::Micros from, sim::Micros to, const State& state) {
        runs.add(from, to, keyOf(state));
    });
}

// Calls visit(from, to, context, car) for each interval in which neither the
// context nor the car changes.
template <class Visit>
void forEachJointSpan(const std::vector<ContextSample>& context, const std::vector<CarSample>& car,
                      sim::Micros end, Visit visit) {
    std::size_t c = 0;
    std::size_t l = 0;
    while (c < context.size() && l < car.size()) {
        const sim::Micros contextEnd = c + 1 < context.size() ? context[c + 1].at : end;
        const sim::Micros carEnd = l + 1 < car.size() ? car[l + 1].at : end;
        const sim::Micros to = std::min(contextEnd, carEnd);
        const sim::Micros from = std::max(context[c].at, car[l].at);
        if (to > from)
            visit(from, to, context[c].state, car[l].state);
        if (contextEnd == to)
            ++c;
        if (carEnd == to)
            ++l;
    }
}

// How a tooltip gives a span's times.
inline std::string during(sim::Micros from, sim::Micros to) {
    return "from " + sim::secondsText(from) + " to " + sim::secondsText(to);
}

}  // namespace nimbrel_sim
