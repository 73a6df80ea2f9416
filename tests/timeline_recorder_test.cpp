// The timeline's recorder dates every change to the microsecond: a change the
// module makes to the tick that made it, and a car that leaves the event
// leaves its lane empty. Played here on a session directly, each step ended
// the way a script's command ends.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "module_loader/module_library.h"
#include "session/session.h"
#include "support/recorded_lanes.h"
#include "timeline/recorder.h"
#include "timeline/svg.h"

using namespace nimbrel_sim;

namespace {

// A session that the recorder observes, each step ended as a command ends.
class RecordedSession {
public:
    RecordedSession() = default;
    RecordedSession(const RecordedSession&) = delete;
    RecordedSession& operator=(const RecordedSession&) = delete;

    sim::World& world() { return session_.world(); }

    template <class Change>
    void step(Change change) {
        change(session_, recorder_);
        session_.afterCommand();
    }
    void run(sim::Micros duration) {
        step([&](Session& session, TimelineRecorder&) { session.world().advance(duration); });
    }
    void cars(int count) {
        step([&](Session& session, TimelineRecorder&) { session.world().setCarCount(count); });
    }
    void boost(int car, float fill) {
        step([&](Session& session, TimelineRecorder&) { session.world().setBoostFill(car, fill); });
    }
    void load() {
        step([](Session& session, TimelineRecorder&) { session.load(std::nullopt); });
    }
    void set(const std::string& name, const std::string& text) {
        step([&](Session& session, TimelineRecorder&) { session.world().setCvar(name, text); });
    }

    RecordedRun finish() { return recorder_.finish(session_); }

private:
    Session session_{module_loader::defaultModulePath()};
    TimelineRecorder& recorder_ = session_.observe<TimelineRecorder>("exact", session_);
};

// With the largest event, a change in the last car is dated to the tick that
// made it, to the microsecond; a car that never changes keeps one sample.
TEST(RecorderTiming, DatesAHiddenSpanOfTheLastOfAThousandCarsToItsTicks) {
    RecordedSession recorded;
    recorded.step([](Session& session, TimelineRecorder&) {
        session.world().setGameKind(sim::GameKind::OfflineMatch);
    });
    recorded.cars(1000);
    for (int car = 0; car < 1000; ++car)
        recorded.boost(car, 0.5f);
    // Ticks at 0.000123 s and every 0.1 s after it.
    recorded.run(123);
    recorded.step([](Session& session, TimelineRecorder&) { session.load(std::nullopt); });
    recorded.run(499'877);
    recorded.boost(999, 0.8f);
    recorded.run(300'000);
    recorded.boost(999, 0.1f);
    recorded.run(500'000);
    const RecordedRun run = recorded.finish();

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
    RecordedSession recorded;
    recorded.cars(1);
    recorded.run(1'000'000);
    recorded.cars(3);
    recorded.boost(2, 0.5f);
    recorded.run(1'000'000);
    recorded.cars(2);
    recorded.run(1'000'000);
    recorded.cars(3);
    recorded.run(1'000'000);
    const RecordedRun run = recorded.finish();

    ASSERT_EQ(run.cars.size(), 3u);
    const CarState fresh{true, true, 0.0f, 0, 0};
    const CarState half{true, true, 0.5f, 0, 0};
    EXPECT_EQ(describe(run.cars[0]), describe(std::vector<CarSample>{{0, fresh}}));
    EXPECT_EQ(
        describe(run.cars[2]),
        describe(std::vector<CarSample>{
            {0, std::nullopt}, {1'000'000, half}, {2'000'000, std::nullopt}, {3'000'000, fresh}}));
}

// Two texts that people read alike, cut after the same bytes, one of which
// the plug-in takes and one it does not: the recorder keeps them apart, and
// the band of each says which it was.
TEST(RecorderTiming, KeepsATextTheRangeWasReadFromApartFromOneNotRead) {
    RecordedSession recorded;
    recorded.load();
    const std::string blanks(70, ' ');
    recorded.set("nimbrel_boost_range", "(" + blanks + "75,100)");
    recorded.run(1'000'000);
    recorded.set("nimbrel_boost_range", "(" + blanks + "75;100)");
    recorded.run(1'000'000);
    const RecordedRun run = recorded.finish();

    // The load and the first text at the start, the second a second later.
    ASSERT_EQ(run.context.size(), 2u);
    EXPECT_EQ(run.context[1].at, 1'000'000);
    EXPECT_EQ(run.context[0].state.rangeVariableText, run.context[1].state.rangeVariableText);
    EXPECT_TRUE(run.context[0].state.rangeVariableTextRead);
    EXPECT_FALSE(run.context[1].state.rangeVariableTextRead);
}

}  // namespace
