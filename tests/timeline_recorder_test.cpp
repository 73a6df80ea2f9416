// The timeline's recorder reads only what a call or a command can have
// changed. Played against the module file, it must record exactly what a
// recorder that copies the whole world after every call records, and date
// every change to the microsecond.

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "module_loader/module_library.h"
#include "script/commands.h"
#include "script/errors.h"
#include "script/runner.h"
#include "script/stream_lines.h"
#include "script/syntax.h"
#include "session/session.h"
#include "timeline/recorder.h"
#include "timeline/svg.h"

using namespace nimbrel_sim;

namespace {

// The whole world after every call, dated to that call, and after every
// command: the slow way, whose cost grows with the cars times the calls.
class FullCopyRecorder {
public:
    struct Snapshot {
        sim::Micros at;
        ContextState context;
        std::vector<CarState> cars;
    };

    void callObserved(Session& session, sim::Micros at) {
        settle(session);
        unsettledAt_ = at;
    }
    void settle(Session& session) {
        if (unsettledAt_)
            take(session, *unsettledAt_);
        unsettledAt_.reset();
    }
    void afterCommand(Session& session) {
        settle(session);
        take(session, session.world().now());
    }

    std::vector<Snapshot> snapshots;

private:
    void take(Session& session, sim::Micros at) {
        sim::World& world = session.world();
        Snapshot snapshot{at,
                          {world.gameKind(),
                           world.eventPresent(),
                           session.libraryOpen() ? PluginPhase::Released : PluginPhase::NotLoaded,
                           {0, 0}},
                          {}};
        if (const std::optional<PluginView> plugin = session.pluginView()) {
            snapshot.context.phase =
                plugin->runState == LoopState::Idle ? PluginPhase::Off : PluginPhase::On;
            snapshot.context.range = plugin->boostRange;
        }
        for (int index = 0; index < world.carCount(); ++index) {
            const sim::Car& car = world.car(index);
            snapshot.cars.push_back({car.present, car.boost != nullptr,
                                     car.boost != nullptr ? car.boost->fill : 0.0f, car.hidden2,
                                     car.hiddenSelf});
        }
        snapshots.push_back(std::move(snapshot));
    }

    std::optional<sim::Micros> unsettledAt_;
};

// A step function in its one form: the last state of each instant, and no
// state twice in a row.
template <class State>
std::vector<Sample<State>> normalised(const std::vector<Sample<State>>& steps) {
    std::vector<Sample<State>> lastOfEachInstant;
    for (const Sample<State>& step : steps) {
        if (!lastOfEachInstant.empty() && lastOfEachInstant.back().at == step.at)
            lastOfEachInstant.pop_back();
        lastOfEachInstant.push_back(step);
    }
    std::vector<Sample<State>> result;
    for (const Sample<State>& step : lastOfEachInstant) {
        if (result.empty() || !(result.back().state == step.state))
            result.push_back(step);
    }
    return result;
}

std::string describe(const std::optional<CarState>& state) {
    if (!state)
        return "no car";
    std::ostringstream out;
    out << (state->present ? "present" : "null") << (state->hasBoost ? " fill " : " no boost ")
        << state->fill << " flags " << state->hidden2 << state->hiddenSelf;
    return out.str();
}

std::string describe(const std::vector<CarSample>& lane) {
    std::string text;
    for (const CarSample& sample : lane)
        text += std::to_string(sample.at) + ": " + describe(sample.state) + "\n";
    return text;
}

// Plays the lines the way a script runs them, with both recorders watching.
struct RecordedBothWays {
    RecordedRun fast;
    std::vector<FullCopyRecorder::Snapshot> full;
};

RecordedBothWays playWithBothRecorders(const std::vector<std::string>& lines) {
    Session session(module_loader::defaultModulePath());
    TimelineRecorder fast("random");
    FullCopyRecorder full;
    session.world().setCallObserver([&](const sim::CallRecord& record) {
        fast.callObserved(session, record);
        full.callObserved(session, record.at);
    });
    fast.sampleNow(session);
    full.afterCommand(session);
    std::ostringstream out;
    for (const std::string& line : lines) {
        const std::vector<Word> words = splitWords(line);
        fast.settle(session);
        full.settle(session);
        CommandContext context{session, out, "random", "", &fast};
        try {
            runCommand(context, line, words);
        } catch (const std::exception&) {
            // Refused, as a load twice is: the world is as the command left it.
            continue;
        }
        fast.sampleNow(session);
        full.afterCommand(session);
    }
    RecordedBothWays result{fast.finish(session), {}};
    full.afterCommand(session);
    session.world().setCallObserver(nullptr);
    result.full = std::move(full.snapshots);
    return result;
}

// Every command that changes what the timeline shows, with car indexes that
// exist and runs that end between ticks as often as on them.
std::vector<std::string> randomSession(unsigned seed, int commands) {
    std::mt19937 random(seed);
    const auto pick = [&](int count) {
        return static_cast<int>(random() % static_cast<unsigned>(count));
    };
    const char* const fills[] = {"0", "0.3", "0.5", "0.75", "0.9", "1", "nan", "inf"};
    const char* const games[] = {"none", "offline", "online", "freeplay", "training"};
    const char* const ranges[] = {"(40,60)", "(0,100)", "(75,100)", "50", "(60,40)", "bad"};
    const char* const durations[] = {"0.01", "0.05", "0.1", "0.123457", "0.3", "1"};
    std::vector<std::string> lines{"match offline", "cars 24", "load"};
    int cars = 24;
    // Mostly an offline match with the plug-in on, so that it hides and shows
    // cars often, and now and then every other state.
    while (static_cast<int>(lines.size()) < commands) {
        const int kind = pick(32);
        const std::string car = cars > 0 ? std::to_string(pick(cars)) : "0";
        if (kind < 12 && cars > 0) {
            lines.push_back("boost " + car + " " + fills[pick(8)]);
        } else if (kind == 12 && cars > 0) {
            lines.push_back("boost " + car + " none");
        } else if (kind == 13 && cars > 0) {
            lines.push_back("car " + car + (pick(2) == 0 ? " null" : " present"));
        } else if (kind == 14) {
            // The same count too: every car starts afresh all the same.
            cars = pick(2) == 0 ? cars : pick(40);
            lines.push_back("cars " + std::to_string(cars));
        } else if (kind == 15) {
            lines.push_back(std::string("match ") + (pick(2) == 0 ? "offline" : games[pick(5)]));
        } else if (kind == 16) {
            lines.push_back(pick(3) == 0 ? "event none" : "event present");
        } else if (kind == 17 || kind == 18) {
            lines.push_back(std::string("set nimbrel_boost_range ") + ranges[pick(6)]);
        } else if (kind == 19) {
            lines.push_back(pick(4) == 0 ? "set nimbrel_enabled 0" : "set nimbrel_enabled 1");
        } else if (kind == 20) {
            // Loaded again soon after, with the module's callbacks registered anew.
            lines.push_back(pick(2) == 0 ? "release" : "unload");
            lines.push_back(std::string("run ") + durations[pick(6)]);
            lines.push_back("load");
        } else {
            lines.push_back(std::string("run ") + durations[pick(6)]);
        }
    }
    return lines;
}

class RecorderAgainstFullCopies : public ::testing::TestWithParam<unsigned> {};

TEST_P(RecorderAgainstFullCopies, RecordsEveryCarAndTheContextAlike) {
    const std::vector<std::string> lines = randomSession(GetParam(), 400);
    const RecordedBothWays recorded = playWithBothRecorders(lines);

    std::size_t lanes = 0;
    std::vector<ContextSample> context;
    for (const FullCopyRecorder::Snapshot& snapshot : recorded.full) {
        lanes = std::max(lanes, snapshot.cars.size());
        context.push_back({snapshot.at, snapshot.context});
    }
    EXPECT_EQ(recorded.fast.context.size(), normalised(context).size());
    EXPECT_TRUE(recorded.fast.context == normalised(context))
        << "the context differs from the full copies'";
    ASSERT_EQ(recorded.fast.cars.size(), lanes);
    for (std::size_t car = 0; car < lanes; ++car) {
        std::vector<CarSample> lane;
        for (const FullCopyRecorder::Snapshot& snapshot : recorded.full) {
            lane.push_back({snapshot.at, car < snapshot.cars.size()
                                             ? std::optional(snapshot.cars[car])
                                             : std::nullopt});
        }
        const std::vector<CarSample> expected = normalised(lane);
        ASSERT_EQ(describe(recorded.fast.cars[car]), describe(expected)) << "car " << car;
        ASSERT_TRUE(recorded.fast.cars[car] == expected) << "car " << car;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomSessions, RecorderAgainstFullCopies, ::testing::Range(1u, 7u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

RecordedRun recordScript(const std::string& script) {
    std::istringstream lines(script);
    std::ostringstream out;
    std::ostringstream err;
    StreamLines source(lines);
    ScriptOutcome outcome = runScript(
        {"exact.nsim", source}, {module_loader::defaultModulePath(), false, true, {}}, out, err);
    EXPECT_EQ(outcome.status, ranToTheEnd) << err.str();
    if (!outcome.timeline) {
        // The callers' first check, of the lanes' count, then stops them.
        ADD_FAILURE() << "the script recorded no timeline";
        return {};
    }
    return std::move(*outcome.timeline);
}

// With the largest event, a change in the last car is dated to the tick that
// made it, to the microsecond; a car that never changes keeps one sample.
TEST(RecorderTiming, DatesAHiddenSpanOfTheLastOfAThousandCarsToItsTicks) {
    std::string script = "match offline\ncars 1000\n";
    for (int car = 0; car < 1000; ++car)
        script += "boost " + std::to_string(car) + " 0.5\n";
    // Ticks at 0.000123 s and every 0.1 s after it.
    script += "run 0.000123\nload\nrun 0.499877\nboost 999 0.8\nrun 0.3\nboost 999 0.1\nrun 0.5\n";
    const RecordedRun run = recordScript(script);

    ASSERT_EQ(run.cars.size(), 1000u);
    const CarState shownHalf{true, true, 0.5f, 0, 0};
    const CarState shownHigh{true, true, 0.8f, 0, 0};
    const CarState hiddenHigh{true, true, 0.8f, 1, 1};
    const CarState hiddenLow{true, true, 0.1f, 1, 1};
    const CarState shownLow{true, true, 0.1f, 0, 0};
    const std::vector<CarSample> expected{{0, shownHalf},
                                          {500'000, shownHigh},
                                          {500'123, hiddenHigh},
                                          {800'000, hiddenLow},
                                          {800'123, shownLow}};
    EXPECT_EQ(describe(run.cars[999]), describe(expected));
    EXPECT_EQ(describe(run.cars[0]), describe(std::vector<CarSample>{{0, shownHalf}}));
    EXPECT_EQ(run.end, 1'300'000);

    const std::string picture = renderTimelineSvg({run});
    EXPECT_NE(picture.find("<title>car 999 hidden from 0.500123 s to 0.800123 s</title>"),
              std::string::npos);
}

// Cars that leave the event leave their lanes empty until they come back;
// the lanes of cars that came late are empty from the start.
TEST(RecorderTiming, KeepsALaneForEveryCarTheEventEverHad) {
    const RecordedRun run =
        recordScript("cars 1\nrun 1\ncars 3\nboost 2 0.5\nrun 1\ncars 2\nrun 1\ncars 3\nrun 1\n");
    ASSERT_EQ(run.cars.size(), 3u);
    const CarState fresh{true, true, 0.0f, 0, 0};
    const CarState half{true, true, 0.5f, 0, 0};
    EXPECT_EQ(describe(run.cars[0]), describe(std::vector<CarSample>{{0, fresh}}));
    EXPECT_EQ(
        describe(run.cars[2]),
        describe(std::vector<CarSample>{
            {0, std::nullopt}, {1'000'000, half}, {2'000'000, std::nullopt}, {3'000'000, fresh}}));
}

}  // namespace
