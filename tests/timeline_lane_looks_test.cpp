// What a car's lane tells apart: a car hidden (both flags 1) from a car half
// hidden (any other flags but both 0), each in a look of its own, and the
// band of the range in which the plug-in acts, which shows even when the
// range holds a single fill.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "session/wording.h"
#include "support/svg_picture.h"
#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/style.h"
#include "timeline/svg.h"

using namespace nimbrel_sim;
using svg_picture::Picture;
using svg_picture::Rect;

namespace {

constexpr sim::Micros second = 1'000'000;

// An offline match with its event and the plug-in on all along, and one
// car's lane that takes `states` in turn, a second each.
RecordedRun oneLane(const std::vector<std::optional<CarState>>& states, RangeView range,
                    const std::string& source) {
    RecordedRun run;
    run.name = "lane.nsim";
    run.end = static_cast<sim::Micros>(states.size()) * second;
    run.context.push_back({0, {sim::GameKind::OfflineMatch, true, PluginState::On, range, source}});
    std::vector<CarSample> lane;
    for (std::size_t at = 0; at < states.size(); ++at)
        lane.push_back({static_cast<sim::Micros>(at) * second, states[at]});
    run.cars.push_back(std::move(lane));
    return run;
}

// A car at half a tank with these flags.
std::optional<CarState> flagged(std::uint32_t hidden2, std::uint32_t hiddenSelf) {
    return CarState{true, true, 0.5f, hidden2, hiddenSelf};
}

constexpr RangeView defaultRange{0.75f, 1};
constexpr const char* defaultSource = "\"(75,100)\"";

// The lane's own rectangle: white, edged, without a tooltip and as tall as a lane.
Rect laneOf(const Picture& picture) {
    for (const Rect& rect : picture.rects) {
        if (rect.fill == "#ffffff" && rect.title.empty() && rect.height == laneHeight)
            return rect;
    }
    ADD_FAILURE() << "the picture has no lane";
    return {};
}

// Each hatched span of the lane, as its tooltip and its pattern.
std::vector<std::string> hatchedSpans(const Picture& picture) {
    const Rect lane = laneOf(picture);
    std::vector<std::string> spans;
    for (const Rect& rect : picture.rects) {
        if (rect.fill.starts_with("url(#") && rect.y >= lane.y && rect.y < lane.y + lane.height)
            spans.push_back(rect.fill + " " + rect.title);
    }
    return spans;
}

long labelCount(const Picture& picture, const std::string& text) {
    return std::count_if(picture.labels.begin(), picture.labels.end(),
                         [&](const svg_picture::Box& label) { return label.what == text; });
}

// One flag of two hides a car from some of the game's views only, which is
// a fault of the module to see at a glance: such a span has a hatch and a
// tag of its own, and its tooltip gives the flags. A hidden span borders on
// it without taking it in.
TEST(LaneLooks, HalfHiddenSpansHaveALookOfTheirOwnBesideTheHiddenOnes) {
    const Picture picture(renderTimelineSvg({oneLane(
        {flagged(0, 0), flagged(1, 1), flagged(1, 0), flagged(0, 1), flagged(2, 2), flagged(1, 1)},
        defaultRange, defaultSource)}));
    // The span of the n-th second, as hatchedSpans gives it.
    const auto spanOf = [](int n, const std::string& hatch, const std::string& seen) {
        return "url(#" + hatch + ") car 0 " + seen + " from " + std::to_string(n) + " s to " +
               std::to_string(n + 1) + " s";
    };
    EXPECT_EQ(hatchedSpans(picture),
              (std::vector<std::string>{
                  spanOf(1, "hidden", "hidden"),
                  spanOf(2, "halfHidden", "half hidden (hidden2 1, hiddenSelf 0)"),
                  spanOf(3, "halfHidden", "half hidden (hidden2 0, hiddenSelf 1)"),
                  spanOf(4, "halfHidden", "half hidden (hidden2 2, hiddenSelf 2)"),
                  spanOf(5, "hidden", "hidden"),
              }));
    EXPECT_EQ(labelCount(picture, "hidden"), 2);
    EXPECT_EQ(labelCount(picture, "half hidden"), 3);
    // And the legend says what the new hatch means.
    EXPECT_EQ(picture.fillsByTitle.count("car half hidden (flags neither both 0 nor both 1)"), 1u);
    svg_picture::expectReadable(picture);
}

struct BandCase {
    const char* source;  // the variable's text
    RangeView range;
    bool banded;
};

void PrintTo(const BandCase& bandCase, std::ostream* out) {
    *out << bandCase.source;
}

class Band : public ::testing::TestWithParam<BandCase> {};

// The band lies over the range's fills, inside the lane, and stays tall
// enough to see and to rest the pointer on when its bounds are equal; a
// range whose lower bound lies above its upper one hides no car and has
// none. The car at half a tank is hidden, as the plug-in hides it in a
// range of one fill.
TEST_P(Band, LiesOverTheRangeAndShowsWhenItsBoundsAreEqual) {
    const BandCase& bandCase = GetParam();
    const Picture picture(
        renderTimelineSvg({oneLane({flagged(1, 1)}, bandCase.range, bandCase.source)}));
    const std::string title =
        "active " + rangeText(bandCase.range, bandCase.source) + " from 0 s to 1 s";
    const auto band = std::find_if(picture.rects.begin(), picture.rects.end(),
                                   [&](const Rect& rect) { return rect.title == title; });
    if (!bandCase.banded) {
        EXPECT_EQ(band, picture.rects.end());
        return;
    }
    ASSERT_NE(band, picture.rects.end()) << "no band titled " << title;
    const Rect lane = laneOf(picture);
    const double scale = laneHeight - fillScaleTop - fillScaleBottom;
    const auto yOf = [&](float fill) {
        return lane.y + fillScaleTop + scale * (1.0 - static_cast<double>(fill));
    };
    EXPECT_GE(band->height, 3) << title;
    EXPECT_GE(band->y, lane.y);
    EXPECT_LE(band->y + band->height, lane.y + lane.height);
    EXPECT_LE(band->y, yOf(bandCase.range.upper) + 0.05);
    EXPECT_GE(band->y + band->height, yOf(bandCase.range.lower) - 0.05);
    EXPECT_NEAR(band->y + band->height / 2,
                std::clamp((yOf(bandCase.range.lower) + yOf(bandCase.range.upper)) / 2,
                           lane.y + band->height / 2, lane.y + lane.height - band->height / 2),
                0.1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Band,
                         ::testing::Values(BandCase{"\"(40,60)\"", {0.4f, 0.6f}, true},
                                           BandCase{"\"(50,50)\"", {0.5f, 0.5f}, true},
                                           BandCase{"\"(0,0)\"", {0, 0}, true},
                                           BandCase{"\"100\"", {1, 1}, true},
                                           BandCase{"\"(60,40)\"", {0.6f, 0.4f}, false}),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.source)) {
                                 if (std::isdigit(static_cast<unsigned char>(c)) != 0)
                                     name += c;
                                 else if (c == ',')
                                     name += "_";
                             }
                             return "Range" + name;
                         });

// A range of one fill above a full tank lies off the lane's scale: its band
// keeps to the lane's top rather than reaching over the lane above.
TEST(LaneLooks, ABandOfOneFillOffTheScaleStaysInsideTheLane) {
    const Picture picture(
        renderTimelineSvg({oneLane({flagged(0, 0)}, {1.5f, 1.5f}, "\"(150,150)\"")}));
    const auto band =
        std::find_if(picture.rects.begin(), picture.rects.end(),
                     [](const Rect& rect) { return rect.title.starts_with("active range "); });
    ASSERT_NE(band, picture.rects.end());
    const Rect lane = laneOf(picture);
    EXPECT_NEAR(band->y, lane.y, 0.05);
    EXPECT_NEAR(band->height, minimumBandHeight, 0.05);
}

// The band's spans, by their tooltips, in drawing order.
std::vector<std::string> bandSpans(const Picture& picture) {
    std::vector<std::string> spans;
    for (const Rect& rect : picture.rects) {
        if (rect.title.starts_with("active range ") &&
            rect.title.find(" from ") != std::string::npos)
            spans.push_back(rect.title);
    }
    return spans;
}

// While the event has no car of the lane's number the lane is grey, and the
// range has nothing to act on there.
TEST(LaneLooks, TheBandLeavesOutTheTimeWithoutTheCar) {
    const Picture picture(renderTimelineSvg(
        {oneLane({flagged(0, 0), std::nullopt, flagged(0, 0)}, {0.4f, 0.6f}, "\"(40,60)\"")}));
    const std::string range = "active range 40-60 % (nimbrel_boost_range \"(40,60)\") ";
    EXPECT_EQ(bandSpans(picture),
              (std::vector<std::string>{range + "from 0 s to 1 s", range + "from 2 s to 3 s"}));
}

// The left and right ends of the horizontal strokes of the one path drawn
// in `style`, left to right.
std::vector<std::pair<double, double>> strokesOf(const std::string& svg, const std::string& style) {
    const std::size_t end = svg.find("\" fill=\"none\" " + style + "/>");
    if (end == std::string::npos)
        return {};
    const std::size_t start = svg.rfind("<path d=\"", end) + 9;
    std::vector<std::pair<double, double>> strokes;
    for (const svg_picture::Segment& segment :
         svg_picture::segmentsOf(svg.substr(start, end - start))) {
        if (segment.y1 == segment.y2)
            strokes.emplace_back(segment.x1, segment.x2);
    }
    return strokes;
}

// A car that is null in the car list keeps its fill, drawn dotted; the same
// car present again is solid.
TEST(LaneLooks, ANullCarsFillLineIsDottedAndAPresentOnesSolid) {
    std::optional<CarState> null = flagged(0, 0);
    null->present = false;
    const std::string svg = renderTimelineSvg(
        {oneLane({flagged(0, 0), null, flagged(0, 0)}, defaultRange, defaultSource)});
    const Rect lane = laneOf(Picture(svg));
    const auto x = [&](int at) { return lane.x + lane.width * at / 3; };
    const auto expectStrokes = [](const std::vector<std::pair<double, double>>& drawn,
                                  const std::vector<std::pair<double, double>>& expected,
                                  const char* what) {
        ASSERT_EQ(drawn.size(), expected.size()) << what;
        for (std::size_t stroke = 0; stroke < drawn.size(); ++stroke) {
            EXPECT_NEAR(drawn[stroke].first, expected[stroke].first, 0.2) << what << stroke;
            EXPECT_NEAR(drawn[stroke].second, expected[stroke].second, 0.2) << what << stroke;
        }
    };
    expectStrokes(strokesOf(svg, fillLineStyle()), {{x(0), x(1)}, {x(2), x(3)}}, "solid ");
    expectStrokes(strokesOf(svg, nullLineStyle()), {{x(1), x(2)}}, "dotted ");
}

}  // namespace
