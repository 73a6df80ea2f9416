// Every sequence of host events up to a length, played on the plug-in and on
// the reference model of the loop and compared after every step: the run
// state, the pending timers and both flags of every car.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "module_host/host_handles.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/host_behaviours.h"
#include "support/loop_reference_model.h"

using reference::Game;
using reference::LoopModel;
using reference::Run;

namespace {

enum class Event : std::uint8_t {
    Enable,
    Disable,
    Advance50ms,
    Advance100ms,
    Advance1s,
    StartOfflineMatch,
    StartOnlineMatch,
    LeaveTheGame,
    MoveFillAcrossTheRange,
    ToggleTheEvent,
};

constexpr std::array everyEvent = {
    Event::Enable,           Event::Disable,      Event::Advance50ms,
    Event::Advance100ms,     Event::Advance1s,    Event::StartOfflineMatch,
    Event::StartOnlineMatch, Event::LeaveTheGame, Event::MoveFillAcrossTheRange,
    Event::ToggleTheEvent,
};

const char* eventName(Event event) {
    switch (event) {
        case Event::Enable:
            return "enable";
        case Event::Disable:
            return "disable";
        case Event::Advance50ms:
            return "advance 0.05 s";
        case Event::Advance100ms:
            return "advance 0.1 s";
        case Event::Advance1s:
            return "advance 1 s";
        case Event::StartOfflineMatch:
            return "offline match";
        case Event::StartOnlineMatch:
            return "online match";
        case Event::LeaveTheGame:
            return "no game";
        case Event::MoveFillAcrossTheRange:
            return "move car 0's fill across the range";
        case Event::ToggleTheEvent:
            return "toggle the event";
    }
    return "?";
}

std::string describe(const std::vector<Event>& sequence) {
    std::string text;
    for (Event event : sequence)
        text += std::string(text.empty() ? "" : ", ") + eventName(event);
    return text.empty() ? "(no event)" : text;
}

// Inside and outside the default range, 0.75 to 1.0.
constexpr float fillInside = 0.9f;
constexpr float fillOutside = 0.5f;

RunState expectedRunState(Run run) {
    switch (run) {
        case Run::Idle:
            return Idle;
        case Run::Running:
            return Running;
        case Run::Stopping:
            return Stopping;
    }
    return Idle;
}

// The plug-in, loaded by a host of the given behaviour with "nimbrel_enabled"
// off, beside the model in the same starting state: no game, the event present, car 0 with a fill
// inside the range, car 1 without a boost component and with flags (1, 0) that
// something else left, car 2 a null entry in the car list with flags (0, 1).
// Events reach the plug-in as the host delivers them: console-variable changes
// and timers.
class Playground {
public:
    explicit Playground(const sim::HostBehaviour& behaviour) {
        world.setHostBehaviour(behaviour);
        world.setCvar("nimbrel_enabled", "0");
        world.setCarCount(3);
        world.setBoostFill(0, fillInside);
        world.removeBoost(1);
        world.car(1).hidden2 = 1;
        world.car(2).present = false;
        world.car(2).hiddenSelf = 1;
        module_host::attachHostHandles(world, plugin);
        plugin.onLoad();

        model.cars[0].fillInRange = true;
        model.cars[1].hasBoost = false;
        model.cars[1].hidden2 = 1;
        model.cars[2].listed = false;
        model.cars[2].hiddenSelf = 1;
    }

    void apply(Event event) {
        switch (event) {
            case Event::Enable:
                world.setCvar("nimbrel_enabled", "1");
                model.setSwitch(true);
                break;
            case Event::Disable:
                world.setCvar("nimbrel_enabled", "0");
                model.setSwitch(false);
                break;
            case Event::Advance50ms:
                advance(50'000);
                break;
            case Event::Advance100ms:
                advance(100'000);
                break;
            case Event::Advance1s:
                advance(1'000'000);
                break;
            case Event::StartOfflineMatch:
                play(sim::GameKind::OfflineMatch, Game::OfflineMatch);
                break;
            case Event::StartOnlineMatch:
                play(sim::GameKind::OnlineMatch, Game::OnlineMatch);
                break;
            case Event::LeaveTheGame:
                play(sim::GameKind::None, Game::None);
                break;
            case Event::MoveFillAcrossTheRange:
                model.cars[0].fillInRange = !model.cars[0].fillInRange;
                world.setBoostFill(0, model.cars[0].fillInRange ? fillInside : fillOutside);
                break;
            case Event::ToggleTheEvent:
                model.eventExists = !model.eventExists;
                world.setEventPresent(model.eventExists);
                break;
        }
    }

    // Empty while the plug-in and the model agree; otherwise what differs.
    // Plain strings, no stream: a stream set up for each of the millions of
    // states that agree took more than a third of the test's time.
    std::string difference() {
        std::string out;
        if (plugin.runState != expectedRunState(model.run)) {
            out += "run state " + std::to_string(plugin.runState) + ", model " +
                   std::to_string(expectedRunState(model.run)) + "; ";
        }
        std::vector<sim::Micros> expectedDue;
        if (model.pendingTick)
            expectedDue.push_back(*model.pendingTick);
        if (world.pendingDueTimes() != expectedDue) {
            out += std::to_string(world.pendingTimers()) + " pending timers, model " +
                   std::to_string(expectedDue.size());
            for (sim::Micros due : world.pendingDueTimes())
                out += " [due " + std::to_string(due) + "]";
            if (model.pendingTick)
                out += " [model due " + std::to_string(*model.pendingTick) + "]";
            out += "; ";
        }
        for (int index = 0; index < static_cast<int>(model.cars.size()); ++index) {
            const sim::Car& car = world.car(index);
            const reference::CarModel& expected = model.cars[static_cast<std::size_t>(index)];
            if (car.hidden2 != expected.hidden2 || car.hiddenSelf != expected.hiddenSelf) {
                out += "car " + std::to_string(index) + " flags (" + std::to_string(car.hidden2) +
                       ", " + std::to_string(car.hiddenSelf) + "), model (" +
                       std::to_string(expected.hidden2) + ", " +
                       std::to_string(expected.hiddenSelf) + "); ";
            }
        }
        if (world.stats().aliveWrappers() != 0)
            out += "wrapper values outlived their use; ";
        for (const sim::FaultRecord& fault : world.faults())
            out += "host fault " + sim::formatFault(fault) + "; ";
        return out;
    }

    // Declared first: the world outlives the plug-in that points into it.
    sim::World world;
    NimbrelPlugin plugin;
    LoopModel model;

private:
    void advance(sim::Micros duration) {
        world.advance(duration);
        model.advance(duration);
    }
    void play(sim::GameKind kind, Game game) {
        world.setGameKind(kind);
        model.game = game;
    }
};

// Plays `sequence`, comparing after every step; false at the first difference.
bool playAndCompare(const sim::HostBehaviour& behaviour, const std::vector<Event>& sequence,
                    std::uint64_t& statesCompared, LoopModel* finalModel = nullptr) {
    Playground playground(behaviour);
    for (std::size_t step = 0; step <= sequence.size(); ++step) {
        if (step > 0)
            playground.apply(sequence[step - 1]);
        ++statesCompared;
        const std::string difference = playground.difference();
        if (!difference.empty()) {
            ADD_FAILURE() << "after "
                          << describe({sequence.begin(),
                                       sequence.begin() + static_cast<std::ptrdiff_t>(step)})
                          << ": " << difference;
            return false;
        }
    }
    if (finalModel != nullptr)
        *finalModel = playground.model;
    return true;
}

// The length of the sequences; NIMBREL_LOOP_SEQUENCE_LENGTH may set it.
std::size_t sequenceLength() {
    constexpr std::size_t fullLength = 6;
    const char* text = std::getenv("NIMBREL_LOOP_SEQUENCE_LENGTH");
    return text != nullptr ? static_cast<std::size_t>(std::strtoul(text, nullptr, 10)) : fullLength;
}

// The plug-in must behave the same whatever the host does with change
// callbacks; the model knows nothing of it.
class LoopAgainstModel : public ::testing::TestWithParam<NamedHostBehaviour> {
protected:
    const sim::HostBehaviour& behaviour() const { return GetParam().behaviour; }
};

std::string behaviourName(const ::testing::TestParamInfo<NamedHostBehaviour>& info) {
    return info.param.name;
}

// Each sequence is played on a fresh plug-in, so the longer ones take a while:
// they run under each host choice alone.
class EverySequence : public LoopAgainstModel {};
INSTANTIATE_TEST_SUITE_P(UnderEachHostBehaviour, EverySequence,
                         ::testing::ValuesIn(eachHostBehaviour()), behaviourName);

TEST_P(EverySequence, OfHostEventsUpToTheLength) {
    const std::size_t length = sequenceLength();
    ASSERT_GE(length, 1u);

    // Every sequence of exactly `length` events; each shorter sequence is the
    // prefix of one of them and is compared at its last step too.
    std::vector<Event> sequence(length, everyEvent.front());
    std::vector<std::size_t> digits(length, 0);
    std::uint64_t fullSequences = 0;
    std::uint64_t statesCompared = 0;
    for (;;) {
        for (std::size_t i = 0; i < length; ++i)
            sequence[i] = everyEvent[digits[i]];
        if (!playAndCompare(behaviour(), sequence, statesCompared))
            return;
        ++fullSequences;

        std::size_t position = length;
        while (position > 0 && ++digits[position - 1] == everyEvent.size()) {
            digits[--position] = 0;
        }
        if (position == 0)
            break;
    }

    std::uint64_t everySequence = 0;
    std::uint64_t ofLength = 1;
    for (std::size_t k = 1; k <= length; ++k)
        everySequence += ofLength *= everyEvent.size();
    EXPECT_EQ(fullSequences, ofLength);
    std::cout << "Loop against model: " << everyEvent.size() << " events, every sequence up to "
              << length << " events (" << everySequence << " sequences, " << fullSequences
              << " of full length), " << statesCompared << " states compared\n";
    RecordProperty("sequences", std::to_string(everySequence));
    RecordProperty("statesCompared", std::to_string(statesCompared));
}

// What the plug-in's next steps can depend on: times only relative to now.
auto stateKey(const LoopModel& model) {
    std::uint32_t cars = 0;
    for (const reference::CarModel& car : model.cars) {
        cars = cars << 3 | (car.fillInRange ? 4u : 0u) | car.hidden2 << 1 | car.hiddenSelf;
    }
    const sim::Micros untilTick = model.pendingTick ? *model.pendingTick - model.now : -1;
    return std::tuple{model.run, untilTick, model.game, model.eventExists, cars};
}

// Goes past any fixed length: a breadth-first search over the model's states
// that takes every event from every state it reaches, until no new state
// appears. Each transition is checked on a fresh plug-in by replaying the
// shortest way to its state.
class EveryReachableState : public LoopAgainstModel {};
INSTANTIATE_TEST_SUITE_P(UnderEveryHostBehaviour, EveryReachableState,
                         ::testing::ValuesIn(everyHostBehaviourCombination()), behaviourName);

TEST_P(EveryReachableState, TakesEveryEvent) {
    std::map<decltype(stateKey(LoopModel{})), std::size_t> depthOf;
    std::deque<std::vector<Event>> frontier{{}};
    std::uint64_t statesCompared = 0;
    std::uint64_t transitions = 0;
    std::size_t deepest = 0;

    LoopModel start;
    ASSERT_TRUE(playAndCompare(behaviour(), {}, statesCompared, &start));
    depthOf.emplace(stateKey(start), 0);

    while (!frontier.empty()) {
        const std::vector<Event> path = std::move(frontier.front());
        frontier.pop_front();
        for (Event event : everyEvent) {
            std::vector<Event> next = path;
            next.push_back(event);
            LoopModel reached;
            if (!playAndCompare(behaviour(), next, statesCompared, &reached))
                return;
            ++transitions;
            if (depthOf.emplace(stateKey(reached), next.size()).second) {
                deepest = std::max(deepest, next.size());
                frontier.push_back(std::move(next));
            }
        }
    }

    std::cout << "Loop against model: " << depthOf.size() << " reachable states, " << transitions
              << " transitions, the deepest state " << deepest << " events from the start, "
              << statesCompared << " states compared\n";
    RecordProperty("reachableStates", std::to_string(depthOf.size()));
    RecordProperty("transitions", std::to_string(transitions));
}

}  // namespace
