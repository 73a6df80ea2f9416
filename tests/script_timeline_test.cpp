// Scripts played with the timeline recording, which the session's change
// detector feeds after each timer callback and each command: played against
// the module file, it must record exactly what a recorder that copies the
// whole world after every call records. And the picture of a busy script stays readable: no label
// covers another label, a line or a marker, every label lies inside the picture, and the strip's
// colours are the legend's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"
#include "console/stream_lines.h"
#include "module_loader/module_library.h"
#include "script/commands.h"
#include "script/runner.h"
#include "script/syntax.h"
#include "session/session.h"
#include "session/wording.h"
#include "support/picture_parts.h"
#include "support/recorded_lanes.h"
#include "support/svg_picture.h"
#include "timeline/colours.h"
#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/style.h"
#include "timeline/svg.h"

using namespace nimbrel_sim;
using svg_picture::Box;
using svg_picture::Picture;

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
        const PluginState held = !session.libraryOpen()   ? PluginState::NotLoaded
                                 : !session.holdsPlugin() ? PluginState::NoObject
                                                          : PluginState::OtherClass;
        Snapshot snapshot{at, {world.gameKind(), world.eventPresent(), held, {0, 0}, {}}, {}};
        if (const std::optional<PluginView> plugin = session.pluginView()) {
            snapshot.context.plugin = plugin->runState == Idle      ? PluginState::Off
                                      : plugin->runState == Running ? PluginState::On
                                                                    : PluginState::Stopping;
            snapshot.context.range = plugin->boostRange;
            snapshot.context.rangeVariableText = quotedRangeVariableText(world);
            if (const sim::CVar* text = world.findCvar(rangeVariable))
                snapshot.context.rangeVariableTextRead = readsAs(text->value, plugin->boostRange);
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

// Plays the lines the way a script runs them, with both recorders watching.
struct RecordedBothWays {
    RecordedRun fast;
    std::vector<FullCopyRecorder::Snapshot> full;
};

RecordedBothWays playWithBothRecorders(const std::vector<std::string>& lines) {
    Session session(module_loader::defaultModulePath());
    TimelineRecorder& fast = session.observe<TimelineRecorder>("random", session);
    FullCopyRecorder full;
    session.world().setCallObserver(
        [&](const sim::CallRecord& record) { full.callObserved(session, record.at); });
    full.afterCommand(session);
    std::ostringstream out;
    const Messages messages(out, out);
    for (const std::string& line : lines) {
        const std::vector<Word> words = splitWords(line);
        full.settle(session);
        CommandSite site{session, out, messages, "random", ""};
        try {
            runCommand(site, line, words);
        } catch (const std::exception&) {
            // Refused, as a load twice is: the world is as the command left it.
            continue;
        }
        session.afterCommand();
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

// The timeline of a script played against the module file; every check of
// it needs the script to have played, so call it under
// ASSERT_NO_FATAL_FAILURE.
void drawScript(std::istream& script, const std::string& name, std::string& svg) {
    std::ostringstream out;
    std::ostringstream err;
    StreamLines source(script);
    ScriptOutcome outcome =
        runScript({name, source}, {module_loader::defaultModulePath(), false, true, {}}, out, err);
    ASSERT_EQ(outcome.status, 0) << err.str();
    ASSERT_TRUE(outcome.timeline.has_value());
    svg = renderTimelineSvg({std::move(*outcome.timeline)});
}

// The picture of the busy script, the same way.
void drawBusyScript(std::string& svg) {
    std::ifstream script(NIMBREL_BUSY_SCRIPT, std::ios::binary);
    ASSERT_TRUE(script) << NIMBREL_BUSY_SCRIPT;
    drawScript(script, "busy.nsim", svg);
}

TEST(TimelinePicture, BusyScriptHasNoLabelOverAnotherOrOverALine) {
    std::string svg;
    ASSERT_NO_FATAL_FAILURE(drawBusyScript(svg));
    const Picture picture(svg);
    ASSERT_NO_FATAL_FAILURE(svg_picture::expectReadable(picture));
    // The lanes' names and percentages, the hidden tags and the notes are
    // all there to be checked.
    const auto count = [&](std::string_view text) {
        return std::count_if(picture.labels.begin(), picture.labels.end(),
                             [&](const Box& label) { return label.what == text; });
    };
    EXPECT_EQ(count("car 15"), 1);
    EXPECT_EQ(count("100 %"), 16);
    EXPECT_GE(count("hidden"), 4);
    EXPECT_EQ(count("fill NaN, off the scale") + count("NaN"), 1);
}

TEST(TimelinePicture, StripShowsEveryContextInItsLegendColour) {
    std::string svg;
    ASSERT_NO_FATAL_FAILURE(drawBusyScript(svg));
    const Picture picture(svg);
    std::map<std::string, std::string> legend;
    std::set<std::string> colours;
    for (const auto& [title, fill] : picture.fillsByTitle) {
        if (title.find(" from ") == std::string::npos && title != "no event") {
            legend[title] = fill;
            EXPECT_TRUE(colours.insert(fill).second) << title << " shares its colour " << fill;
        }
    }
    const char* const contexts[] = {
        "no game",         "freeplay",          "offline match", "online match",
        "custom training", "module not loaded", "on, waiting",   "on, hiding by range",
        "plug-in off",     "no plug-in object"};
    for (const std::string context : contexts) {
        ASSERT_EQ(legend.count(context), 1u) << context << " is not in the legend";
        int spans = 0;
        for (const auto& [title, fill] : picture.fillsByTitle) {
            if (title.starts_with(context + " from ") ||
                title.starts_with(context + ", no event from ")) {
                ++spans;
                EXPECT_EQ(fill, legend[context]) << title;
            }
        }
        EXPECT_GT(spans, 0) << "no span of " << context;
    }
    EXPECT_EQ(picture.fillsByTitle.count("no event"), 1u);
    EXPECT_NE(std::find_if(picture.fillsByTitle.begin(), picture.fillsByTitle.end(),
                           [](const auto& entry) {
                               return entry.first.starts_with("offline match, no event from ");
                           }),
              picture.fillsByTitle.end());
}

// Every command shows its text where a PNG of the picture keeps it: in the
// label at its mark, or in the key, whose every number stands at a mark.
void expectEveryCommandShown(const Picture& picture, const std::vector<std::string>& commands) {
    const picture_parts::Parts parts = picture_parts::partsOf(picture);
    ASSERT_FALSE(parts.keys.empty()) << "no key";
    std::set<int> keyed;
    for (const auto& [number, text] : parts.keys.back()) {
        keyed.insert(number);
        EXPECT_NE(text.find(" at "), std::string::npos) << number << ": " << text;
    }
    EXPECT_EQ(keyed, parts.tagged);
    if (!keyed.empty()) {
        EXPECT_EQ(*keyed.begin(), 1);
        EXPECT_EQ(*keyed.rbegin(), static_cast<int>(keyed.size()));
    }
    for (const std::string& command : commands) {
        const bool shown = std::any_of(
            picture.labels.begin(), picture.labels.end(),
            [&](const Box& label) { return label.what.find(command) != std::string::npos; });
        EXPECT_TRUE(shown) << command << " is in no text of the picture";
    }
}

// Commands too close together for their labels are not lost: each one's
// label is drawn, or its number is and the key gives its text.
TEST(TimelinePicture, BusyScriptShowsEveryCommand) {
    std::string svg;
    ASSERT_NO_FATAL_FAILURE(drawBusyScript(svg));
    const Picture picture(svg);
    std::vector<std::string> commands = {
        "cars 16",    "match freeplay", "load",    "match online", "match training",
        "event none", "event present",  "release", "unload",       "match none"};
    for (const char* range : {"(10,30)", "(20,40)", "(30,50)", "(40,60)", "(50,70)", "(60,80)",
                              "(70,90)", "(80,100)", "(0,100)", "50", "(45,55)", "(40,100)"})
        commands.push_back("nimbrel_boost_range \"" + std::string(range) + "\"");
    expectEveryCommandShown(picture, commands);
    EXPECT_FALSE(picture_parts::partsOf(picture).tagged.empty())
        << "the crowd of settings got no numbers";
}

// A match of 200 cars, many screens tall, with a crowd of settings, fills off
// the scale and a change of game.
struct TallMatch {
    std::vector<std::string> lines;
    std::vector<std::string> commands;  // the texts the picture must show
};

TallMatch tallMatch() {
    TallMatch match;
    match.lines = {"match offline", "cars 200", "load"};
    match.commands = {"match offline", "cars 200", "load"};
    for (int round = 0; round < 8; ++round) {
        for (int car = 0; car < 200; ++car) {
            char line[40];
            std::snprintf(line, sizeof line, "boost %d %.2f", car,
                          ((car * 7 + round * 13) % 100) / 100.0);
            match.lines.push_back(line);
        }
        if (round == 2) {
            match.lines.insert(match.lines.end(), {"boost 5 1.5", "boost 6 -0.25", "boost 7 nan"});
        }
        if (round == 3) {
            // More than the label rows can hold.
            for (const char* range :
                 {"(10,30)", "(15,35)", "(20,40)", "(25,45)", "(30,50)", "(35,55)", "(40,60)",
                  "(45,65)", "(50,70)", "(55,75)", "(60,80)", "(65,85)", "(70,90)", "(75,100)"}) {
                match.lines.push_back("set nimbrel_boost_range " + std::string(range));
                match.lines.push_back("run 0.01");
                match.commands.push_back("nimbrel_boost_range \"" + std::string(range) + "\"");
            }
        }
        if (round == 5) {
            match.lines.push_back("match online");
            match.commands.push_back("match online");
        }
        if (round == 6) {
            match.lines.push_back("match offline");
        }
        match.lines.push_back("run 1");
    }
    return match;
}

// Scrolled anywhere in the match, a screen shows an axis, the strip, and
// every command's label or number, whose text the key at the top and at the
// bottom gives.
TEST(TimelinePicture, TallMatchShowsTheAxisTheStripAndEveryCommandOnEveryScreen) {
    const TallMatch match = tallMatch();
    std::string text;
    for (const std::string& line : match.lines)
        text += line + "\n";
    std::istringstream script(text);
    std::string svg;
    ASSERT_NO_FATAL_FAILURE(drawScript(script, "tall.nsim", svg));
    const Picture picture(svg);
    ASSERT_NO_FATAL_FAILURE(svg_picture::expectReadable(picture));
    expectEveryCommandShown(picture, match.commands);
    const picture_parts::Parts parts = picture_parts::partsOf(picture);
    EXPECT_FALSE(parts.tagged.empty()) << "the crowd of settings got no numbers";
    ASSERT_EQ(parts.lanes.size(), 200u);
    EXPECT_GT(parts.strips.size(), 20u);
    // match, cars and load at 0 s, and the crowd, the online and the offline
    // match later.
    EXPECT_GE(parts.commandNames.size(), 4u);
    ASSERT_FALSE(parts.axisTimes.empty());
    EXPECT_EQ(parts.axisTimes.back().front(), "0 s");
    EXPECT_EQ(parts.axisTimes.back().back(), "8 s");
    picture_parts::expectEveryScreenReadable(picture, "the tall match");

    // Each fill off the scale is marked and labelled at its lane's edge.
    for (const char* fill : {"150 %", "-25 %", "NaN"}) {
        const bool labelled =
            std::any_of(picture.labels.begin(), picture.labels.end(), [&](const Box& label) {
                return label.what == fill ||
                       label.what == "fill " + std::string(fill) + ", off the scale";
            });
        EXPECT_TRUE(labelled) << fill;
    }
}

// What a legend's entries name, by the legend's rows.
struct Kinds {
    std::set<std::string> lanes;
    std::set<std::string> game;
    std::set<std::string> plugin;

    bool operator==(const Kinds& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kinds& kinds) {
    for (const auto& [heading, row] :
         {std::pair{"lanes", &kinds.lanes}, std::pair{"game", &kinds.game},
          std::pair{"plug-in", &kinds.plugin}}) {
        out << heading << ":";
        for (const std::string& kind : *row)
            out << " [" << kind << "]";
        out << "\n";
    }
    return out;
}

// The legend's entries: the words beside each swatch, under the row whose
// bold heading stands on their line or above it.
Kinds legendOf(const Picture& picture, double legendBottom) {
    std::map<double, std::set<std::string>*> headings;
    Kinds kinds;
    for (const Box& label : picture.labels) {
        if (!label.bold || label.left > 20 || label.top > legendBottom)
            continue;
        if (label.what == "lanes")
            headings[label.top] = &kinds.lanes;
        if (label.what == "game")
            headings[label.top] = &kinds.game;
        if (label.what == "plug-in")
            headings[label.top] = &kinds.plugin;
    }
    for (const Box& label : picture.labels) {
        const auto heading = headings.upper_bound(label.top + 0.5);
        if (!label.bold && label.bottom < legendBottom && heading != headings.begin())
            std::prev(heading)->second->insert(label.what);
    }
    return kinds;
}

// What the sections under the legend draw, each as the legend words it:
// the lanes' lines, areas and marks by their colours and dashes, the
// strip's spans by their names, the hatch of a game without its event.
Kinds drawnUnder(const Picture& picture, double legendBottom) {
    Kinds kinds;
    for (const Box& stroke : picture.strokes) {
        if (stroke.top < legendBottom)
            continue;
        const bool marker = stroke.what == "marker";
        if (!marker && stroke.colour == paintColour(Paint::FillLine) && stroke.dash.empty())
            kinds.lanes.insert("boost fill");
        if (!marker && stroke.colour == paintColour(Paint::NullLine) && stroke.dash == "2,3")
            kinds.lanes.insert("null in the car list");
        if (marker && stroke.colour == paintColour(Paint::FillLine))
            kinds.lanes.insert("fill off the scale, beyond the lane's edge");
        if (!marker && stroke.dash == "3,3")
            kinds.lanes.insert("script command");
        if (marker && stroke.colour == paintColour(Paint::Command))
            kinds.lanes.insert("command without room for its label: its number in the key below");
    }
    for (const svg_picture::Rect& rect : picture.rects) {
        if (rect.y < legendBottom)
            continue;
        if (rect.fill == paintColour(Paint::Band))
            kinds.lanes.insert("active range");
        if (rect.fill == "url(#hidden)")
            kinds.lanes.insert("car hidden");
        if (rect.fill == "url(#halfHidden)")
            kinds.lanes.insert("car half hidden (flags neither both 0 nor both 1)");
    }
    // The strip's rows lie beside their headings.
    for (const Box& heading : picture.labels) {
        if (heading.bold || heading.top < legendBottom ||
            (heading.what != "game" && heading.what != "plug-in"))
            continue;
        std::set<std::string>& row = heading.what == "game" ? kinds.game : kinds.plugin;
        for (const svg_picture::Rect& rect : picture.rects) {
            if (rect.y > heading.top || rect.y + rect.height < heading.bottom ||
                rect.height != stripRowHeight)
                continue;
            if (rect.fill == "url(#noEvent)")
                row.insert("no event");
            const std::size_t from = rect.title.find(" from ");
            if (from != std::string::npos) {
                std::string name = rect.title.substr(0, from);
                if (name.ends_with(", no event"))
                    name.resize(name.size() - std::string_view(", no event").size());
                row.insert(name);
            }
        }
    }
    return kinds;
}

struct LegendCase {
    const char* name;
    std::string script;
    // What the picture must show, to mean something; nothing for the busy
    // script, which shows most kinds.
    std::optional<Kinds> shown;
};

void PrintTo(const LegendCase& legendCase, std::ostream* out) {
    *out << legendCase.name;
}

class Legend : public ::testing::TestWithParam<LegendCase> {};

TEST_P(Legend, ListsExactlyTheKindsThePictureDraws) {
    std::string svg;
    if (GetParam().script.empty()) {
        ASSERT_NO_FATAL_FAILURE(drawBusyScript(svg));
    } else {
        std::istringstream script(GetParam().script);
        ASSERT_NO_FATAL_FAILURE(drawScript(script, "legend.nsim", svg));
    }
    const Picture picture(svg);
    const double legendBottom = picture_parts::legendBottomOf(picture);
    const Kinds drawn = drawnUnder(picture, legendBottom);
    EXPECT_EQ(legendOf(picture, legendBottom), drawn);
    if (GetParam().shown)
        EXPECT_EQ(drawn, *GetParam().shown);
    else
        EXPECT_GE(drawn.lanes.size() + drawn.game.size() + drawn.plugin.size(), 15u) << drawn;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Legend,
    ::testing::Values(
        LegendCase{"BusyScript", "", std::nullopt},
        // Loaded at 0 s: the plug-in was never seen unloaded, and no car was
        // ever null, off the scale or without room for its command's label.
        LegendCase{"QuietMatch", "match offline\ncars 2\nboost 0 0.5\nboost 1 0.9\nload\nrun 2\n",
                   Kinds{{"boost fill", "active range", "car hidden", "script command"},
                         {"offline match"},
                         {"on, hiding by range"}}},
        // An event gone, then back, and a command at the very end, whose
        // change lasts no time and is drawn nowhere but in its label.
        LegendCase{
            "NoEventAndALastCommand",
            "cars 1\nboost 0 1.5\nrun 1\nevent none\nrun 1\nevent present\nrun 1\n"
            "match online\n",
            Kinds{{"boost fill", "fill off the scale, beyond the lane's edge", "script command"},
                  {"no game", "no event"},
                  {"module not loaded"}}},
        // A kind of game seen only without its event is still in the legend.
        LegendCase{
            "FreeplayOnlyWithoutItsEvent", "match freeplay\nevent none\ncars 1\nrun 1\n",
            Kinds{
                {"boost fill", "script command"}, {"freeplay", "no event"}, {"module not loaded"}}},
        // Without time there are no lanes, no strip and nothing to explain.
        LegendCase{"ClockNeverMoved", "match offline\ncars 2\nload\n", Kinds{}}),
    [](const ::testing::TestParamInfo<LegendCase>& info) { return info.param.name; });

}  // namespace
