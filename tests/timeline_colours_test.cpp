// The timeline's colours stay apart: every colour an area of the strip, the
// band or the legend shows, a hatch over another colour included, lies at a
// CIEDE2000 difference of at least 10 from every other, so that no span reads
// as another's legend entry. The colours are read from the picture itself:
// its rectangles, and its patterns mixed over whatever lies beneath them.
// And the picture draws exactly the colours of the one table of them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/colour_difference.h"
#include "support/svg_picture.h"
#include "timeline/colours.h"
#include "timeline/recorder.h"
#include "timeline/svg.h"

using namespace nimbrel_sim;

namespace {

// Pairs from the published test data of the CIEDE2000 formula, with their
// differences to four decimals: across the hue's wrap, with a grey, at large
// and small differences.
struct ReferencePair {
    colour::Lab first;
    colour::Lab second;
    double difference;
};

TEST(Ciede2000, AgreesWithThePublishedTestData) {
    const ReferencePair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const ReferencePair& pair : pairs) {
        EXPECT_NEAR(colour::ciede2000(pair.first, pair.second), pair.difference, 5e-5);
        EXPECT_NEAR(colour::ciede2000(pair.second, pair.first), pair.difference, 5e-5);
    }
    // sRGB white is L* 100 and black 0, both without hue.
    const colour::Lab white = colour::toLab({255, 255, 255});
    EXPECT_NEAR(white.l, 100, 1e-3);
    EXPECT_NEAR(white.a, 0, 1e-3);
    EXPECT_NEAR(white.b, 0, 1e-3);
    EXPECT_NEAR(colour::toLab({0, 0, 0}).l, 0, 1e-9);
}

// A run that shows every context of the strip, each kind of game with and
// without its event and every state of the plug-in, and a car hidden and
// one half hidden, each inside the band and outside it.
RecordedRun everyContext() {
    RecordedRun run;
    run.name = "colours.nsim";
    const PluginState states[] = {PluginState::NotLoaded, PluginState::NoObject,
                                  PluginState::OtherClass, PluginState::Off, PluginState::On};
    sim::Micros at = 0;
    sim::Micros acting = 0;
    for (const PluginState state : states) {
        for (const sim::GameKindWords& kind : sim::gameKinds) {
            for (const bool event : {true, false}) {
                if (state == PluginState::On && kind.kind == sim::GameKind::OfflineMatch && event)
                    acting = at;
                run.context.push_back({at, {kind.kind, event, state, {0.4f, 0.6f}, "\"(40,60)\""}});
                at += 1'000'000;
            }
        }
    }
    run.end = at;
    // Hidden over the band, in the one second in which the plug-in acts (on,
    // in an offline match with its event), and hidden all along elsewhere.
    run.cars.push_back({{0, CarState{true, true, 0.5f, 0, 0}},
                        {acting, CarState{true, true, 0.5f, 1, 1}},
                        {acting + 1'000'000, CarState{true, true, 0.5f, 0, 0}}});
    run.cars.push_back({{0, CarState{true, true, 0.2f, 1, 1}}});
    run.cars.push_back({{0, CarState{true, true, 0.5f, 1, 0}},
                        {acting, CarState{true, true, 0.5f, 0, 1}},
                        {acting + 1'000'000, CarState{true, true, 0.5f, 1, 0}}});
    return run;
}

// Beside every context, a lane of each other part that has a colour: a car
// that is missing for a while, one without a boost component, a null in the
// car list, fills off the scale above and below; commands, some apart
// with their labels and three so close that their lines form a crowd; and
// where the script stopped.
RecordedRun everyPart() {
    RecordedRun run = everyContext();
    run.cars.push_back({{0, std::nullopt}, {10'000'000, CarState{true, false, 0.0f, 0, 0}}});
    run.cars.push_back({{0, CarState{false, true, 0.5f, 0, 0}},
                        {20'000'000, CarState{true, true, 1.5f, 0, 0}},
                        {30'000'000, CarState{true, true, -0.5f, 0, 0}}});
    for (const sim::Micros at : {1'000'000, 12'000'000, 12'010'000, 12'020'000})
        run.marks.push_back({at, "run 1"});
    run.stop = ScriptStop{run.end, "at line 9", "expected car 0 shown, got hidden"};
    return run;
}

TEST(TimelineColours, ThePictureDrawsExactlyTheColoursOfTheTable) {
    std::set<std::string> table;
    for (const PaintColour& paint : timelineColours)
        table.insert(paint.hex);
    // Two sections, so that each has a title of its own.
    const std::string picture = renderTimelineSvg({everyPart(), everyPart()});
    const std::regex colourAttribute("(fill|stroke)=\"(#[0-9a-fA-F]+)\"");
    std::set<std::string> drawn;
    for (auto match = std::sregex_iterator(picture.begin(), picture.end(), colourAttribute);
         match != std::sregex_iterator(); ++match) {
        drawn.insert((*match)[2]);
    }
    for (const std::string& colour : drawn)
        EXPECT_TRUE(table.contains(colour)) << colour << " is drawn but stands in no row";
    for (const std::string& colour : table)
        EXPECT_TRUE(drawn.contains(colour)) << colour << " has a row but is never drawn";
}

// The colour drawn where `rect` lies: its own, or its pattern mixed over the
// colour beneath its middle.
std::optional<colour::Rgb> colourOf(const svg_picture::Picture& picture, std::size_t rect);

// The last rectangle with a colour drawn before `rect` under its middle.
std::optional<std::size_t> beneath(const svg_picture::Picture& picture, std::size_t rect) {
    const svg_picture::Rect& top = picture.rects[rect];
    const double x = top.x + top.width / 2;
    const double y = top.y + top.height / 2;
    for (std::size_t below = rect; below-- > 0;) {
        if (picture.rects[below].contains(x, y) && colourOf(picture, below))
            return below;
    }
    return std::nullopt;
}

// Beneath everything lies the picture's white.
colour::Rgb colourBeneath(const svg_picture::Picture& picture, std::size_t rect) {
    const std::optional<std::size_t> below = beneath(picture, rect);
    return below ? *colourOf(picture, *below) : colour::Rgb{255, 255, 255};
}

std::optional<colour::Rgb> colourOf(const svg_picture::Picture& picture, std::size_t rect) {
    const std::string& fill = picture.rects[rect].fill;
    if (!fill.starts_with("url(#"))
        return colour::parseHex(fill);
    const auto pattern = picture.patterns.find(fill.substr(5, fill.size() - 6));
    if (pattern == picture.patterns.end())
        return std::nullopt;
    colour::Rgb mixed = colourBeneath(picture, rect);
    for (const svg_picture::PatternShape& shape : pattern->second) {
        const std::optional<colour::Rgb> own = colour::parseHex(shape.colour);
        if (!own)
            return std::nullopt;
        mixed = colour::over(mixed, *own, shape.opacity * shape.coverage);
    }
    return mixed;
}

std::string hexOf(const colour::Rgb& rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(rgb.r)),
                  static_cast<int>(std::lround(rgb.g)), static_cast<int>(std::lround(rgb.b)));
    return text;
}

TEST(TimelineColours, EveryStripBandAndLegendColourStandsApartFromEveryOther) {
    const svg_picture::Picture picture(renderTimelineSvg({everyContext()}));

    // Each colour as drawn, with what first showed it. A span, band or
    // swatch has a tooltip; a hatch over a span has none but mixes with it.
    // The lanes' own white and grey of a missing car are their background,
    // which no legend entry names.
    std::map<std::string, std::string> colours;
    bool hatchOverBand = false;
    for (std::size_t rect = 0; rect < picture.rects.size(); ++rect) {
        const svg_picture::Rect& drawn = picture.rects[rect];
        const bool pattern = drawn.fill.starts_with("url(#");
        if ((drawn.title.empty() && !pattern) || drawn.title.starts_with("no car "))
            continue;
        const std::optional<colour::Rgb> rgb = colourOf(picture, rect);
        ASSERT_TRUE(rgb) << drawn.title << " fill " << drawn.fill;
        std::string what = drawn.title.empty() ? "a hatch" : drawn.title;
        if (pattern) {
            const std::optional<std::size_t> below = beneath(picture, rect);
            what += " over " + (below ? picture.rects[*below].title : "white");
            hatchOverBand = hatchOverBand ||
                            (below && picture.rects[*below].title.starts_with("active range "));
        }
        colours.emplace(hexOf(*rgb), what);
    }
    // The fixture shows what the test is about: a hidden span over the band,
    // and at least the five kinds of game plain and hatched, the plug-in's
    // six looks, the band and the hatches of hidden and half-hidden cars.
    EXPECT_TRUE(hatchOverBand);
    EXPECT_GE(colours.size(), 19u);

    for (auto first = colours.begin(); first != colours.end(); ++first) {
        for (auto second = std::next(first); second != colours.end(); ++second) {
            const double difference = colour::ciede2000(*colour::parseHex(first->first),
                                                        *colour::parseHex(second->first));
            EXPECT_GE(difference, 10) << first->first << " (" << first->second << ") and "
                                      << second->first << " (" << second->second << ")";
        }
    }
}

}  // namespace
