// The timeline picture stays readable however busy the run: no label covers
// another label, a line or a marker, and every label lies inside the
// picture, even in the largest run the program allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "support/picture_parts.h"
#include "support/svg_picture.h"
#include "timeline/recorder.h"
#include "timeline/svg.h"

using namespace nimbrel_sim;
using svg_picture::Picture;

namespace {

// The largest run the program allows, with a long name, crowds of commands
// and lanes full of changes.
RecordedRun largestRun() {
    RecordedRun run;
    run.name = std::string(300, 'n') + ".nsim";
    run.end = 100'000'000'000;
    const sim::GameKind kinds[] = {sim::GameKind::None,        sim::GameKind::OfflineMatch,
                                   sim::GameKind::OnlineMatch, sim::GameKind::OfflineMatch,
                                   sim::GameKind::Freeplay,    sim::GameKind::CustomTraining};
    const PluginState states[] = {PluginState::NotLoaded, PluginState::On, PluginState::Off,
                                  PluginState::On, PluginState::NoObject};
    for (int change = 0; change < 60; ++change) {
        run.context.push_back({change * 1'600'000'000LL,
                               {kinds[change % 6],
                                change % 7 != 3,
                                states[change % 5],
                                {0.25f + 0.01f * static_cast<float>(change % 10), 0.75f},
                                "\"(" + std::to_string(25 + change % 10) + ",75)\""}});
    }
    for (int car = 0; car < 1000; ++car) {
        std::vector<CarSample> lane{{0, std::nullopt}};
        for (int change = 1; change < 40; ++change) {
            const float fill = static_cast<float>((car * 7 + change * 13) % 101) / 100.0f;
            const bool hidden = fill >= 0.75f;
            CarState state{change % 11 != 5, change % 13 != 7, change % 17 == 8 ? NAN : fill,
                           hidden ? 1u : 0u, hidden ? 1u : 0u};
            lane.push_back({change * 2'500'000'000LL + car * 1000LL, state});
        }
        run.cars.push_back(std::move(lane));
    }
    // A crowd of a thousand commands in the first hour, then commands now
    // and then, some with long labels.
    for (int mark = 0; mark < 1000; ++mark)
        run.marks.push_back({mark * 3'600'000LL, "set nimbrel_boost_range \"(" +
                                                     std::to_string(mark % 100) + ",100)\""});
    for (int mark = 1; mark < 60; ++mark) {
        run.marks.push_back({mark * 1'650'000'000LL, mark % 4 == 0   ? "match offline"
                                                     : mark % 4 == 1 ? "set nimbrel_enabled \"1\""
                                                                     : std::string(60, 'x')});
    }
    std::stable_sort(run.marks.begin(), run.marks.end(),
                     [](const Mark& a, const Mark& b) { return a.at < b.at; });
    return run;
}

// The legend stands once, at the top, however many scripts the picture
// shows; each of them then heads its own section.
TEST(TimelinePicture, SeveralScriptsShareOneLegend) {
    RecordedRun first;
    first.name = "first.nsim";
    first.end = 2'000'000;
    first.context.push_back(
        {0, {sim::GameKind::OfflineMatch, true, PluginState::On, {0.75f, 1}, "\"(75,100)\""}});
    first.cars.push_back({{0, CarState{true, true, 0.5f, 0, 0}}});
    RecordedRun second = first;
    second.name = "second.nsim";
    const Picture picture(renderTimelineSvg({first, second}));
    const auto labelled = [&](std::string_view text) {
        return std::count_if(picture.labels.begin(), picture.labels.end(),
                             [&](const svg_picture::Box& label) { return label.what == text; });
    };
    EXPECT_EQ(labelled("boost fill"), 1);
    EXPECT_EQ(labelled("Nimbrel timeline: 2 scripts"), 1);
    EXPECT_EQ(labelled("first.nsim"), 1);
    EXPECT_EQ(labelled("second.nsim"), 1);
    EXPECT_EQ(labelled("car 0"), 2);
    svg_picture::expectReadable(picture);
}

TEST(TimelinePicture, LargestRunHasNoLabelOverAnotherOrOverALine) {
    const Picture picture(renderTimelineSvg({largestRun()}));
    ASSERT_NO_FATAL_FAILURE(svg_picture::expectReadable(picture));
    EXPECT_GT(picture.height, 1000 * 82.0);
    picture_parts::expectEveryScreenReadable(picture, "the largest run");
}

}  // namespace
