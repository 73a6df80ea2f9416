// What --events prints: one line for each change a person watching the game
// would see, stamped with the instant it happened, and nothing in between.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/stream_lines.h"
#include "module_loader/module_library.h"
#include "script/runner.h"
#include "session/event_log.h"
#include "session/session.h"
#include "support/text_lines.h"

using namespace nimbrel_sim;

namespace {

struct Played {
    int status;
    std::vector<std::string> out;
    std::string err;
};

Played playWithEvents(const std::string& script) {
    std::istringstream input(script);
    StreamLines lines(input);
    std::ostringstream out;
    std::ostringstream err;
    RunSettings settings{module_loader::defaultModulePath(), false, false, {}, true};
    const ScriptOutcome outcome = runScript({"match.nsim", lines}, settings, out, err);
    return {outcome.status, linesOf(out.str()), err.str()};
}

// One match through every kind of change, against the module file. The
// changes that come from a tick inside a longer `run` carry the tick's
// instant, not the end of the run; a car's two flags, written one after the
// other, never show half set.
TEST(EventLines, OneMatchLineByLine) {
    const Played played = playWithEvents(
        "cars 3\n"
        "boost 0 0.8\n"
        "boost 1 0.75\n"
        "boost 2 0.9\n"
        "set nimbrel_boost_range (70,95)\n"
        "match offline\n"
        "run 0.5\n"
        "load\n"
        "boost 1 nan\n"
        "boost 2 none\n"
        "boost 0 0.5\n"
        "run 0.1\n"
        "set nimbrel_boost_range (40,60)\n"
        "run 0.1\n"
        // Text the plug-in cannot read leaves the range, and says so.
        "set nimbrel_boost_range 40;60\n"
        "event none\n"
        "run 0.2\n"
        "event present\n"
        "run 0.1\n"
        "set nimbrel_enabled 0\n"
        "run 0.15\n"
        "match freeplay\n"
        "set nimbrel_enabled 1\n"
        "boost 1 0.5\n"
        "run 1\n"
        "match offline\n"
        "run 1\n"
        "release\n"
        "cars 2\n"
        "unload\n");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> expected = {
        "0.000000 cars 3, all shown",
        "0.000000 game offline match",
        "0.500000 plug-in loaded",
        "0.500000 plug-in on",
        "0.500000 range 70-95 % (nimbrel_boost_range \"(70,95)\")",
        "0.500000 car 0 hidden (fill 80 % in 70-95 %)",
        "0.500000 car 1 hidden (fill 75 % in 70-95 %)",
        "0.500000 car 2 hidden (fill 90 % in 70-95 %)",
        // Car 2 lost its boost component: the pass leaves it as it was.
        "0.600000 car 0 shown (fill 50 % outside 70-95 %)",
        "0.600000 car 1 shown (fill NaN outside 70-95 %)",
        "0.600000 range 40-60 % (nimbrel_boost_range \"(40,60)\")",
        "0.700000 car 0 hidden (fill 50 % in 40-60 %)",
        "0.700000 range stays 40-60 % (nimbrel_boost_range \"40;60\" not read)",
        "0.700000 event none",
        "0.900000 event present",
        "1.000000 plug-in switched off, stops at its next tick",
        "1.100000 plug-in off",
        "1.100000 car 0 shown (switched off)",
        "1.100000 car 2 shown (switched off)",
        "1.150000 game freeplay",
        "1.150000 plug-in on",
        // The tick outside the match comes a second later, and only then
        // does the plug-in see the match.
        "2.150000 game offline match",
        "3.150000 car 0 hidden (fill 50 % in 40-60 %)",
        "3.150000 car 1 hidden (fill 50 % in 40-60 %)",
        "3.150000 plug-in released",
        "3.150000 cars 2, all shown",
        "3.150000 module unloaded",
    };
    EXPECT_EQ(played.out, expected);
}

// The range holds both its ends: a car hidden at either end is in it, and
// one just past the end is outside.
TEST(EventLines, ACarAtEitherEndOfTheRangeIsInIt) {
    const Played played = playWithEvents(
        "cars 4\n"
        "boost 0 0.1\n"
        "boost 1 0.5\n"
        "boost 2 0.7\n"
        "boost 3 0.7\n"
        "set nimbrel_boost_range (10,70)\n"
        "match offline\n"
        "load\n"
        "boost 3 0.70000005\n"
        "run 0.1\n");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> expected = {
        "0.000000 cars 4, all shown",
        "0.000000 game offline match",
        "0.000000 plug-in loaded",
        "0.000000 plug-in on",
        "0.000000 range 10-70 % (nimbrel_boost_range \"(10,70)\")",
        "0.000000 car 0 hidden (fill 10 % in 10-70 %)",
        "0.000000 car 1 hidden (fill 50 % in 10-70 %)",
        "0.000000 car 2 hidden (fill 70 % in 10-70 %)",
        "0.000000 car 3 hidden (fill 70 % in 10-70 %)",
        "0.100000 car 3 shown (fill 70.000005 % outside 10-70 %)",
    };
    EXPECT_EQ(played.out, expected);
}

// A new text that leaves the plug-in's range as it was is said, and whether
// the plug-in took it: a text it did not read is never worded as if it gave
// the range, nor is one that gave the same range again taken for refused.
// The same text set again changes nothing.
TEST(EventLines, ATextThatLeavesTheRangeSaysWhetherThePluginTookIt) {
    struct Case {
        const char* name;
        std::string lines;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"NotRead",
         "set nimbrel_boost_range (10,20)\nset nimbrel_boost_range (30;40)\n",
         {"range 10-20 % (nimbrel_boost_range \"(10,20)\")",
          "range stays 10-20 % (nimbrel_boost_range \"(30;40)\" not read)"}},
        {"SameRangeAgain",
         "set nimbrel_boost_range (40,60)\nset nimbrel_boost_range ( 40 , 60 )\n",
         {"range 40-60 % (nimbrel_boost_range \"(40,60)\")",
          "range stays 40-60 % (nimbrel_boost_range \"( 40 , 60 )\")"}},
        {"SameTextAgain",
         "set nimbrel_boost_range (30;40)\nset nimbrel_boost_range (30;40)\n",
         {"range stays 75-100 % (nimbrel_boost_range \"(30;40)\" not read)"}},
        // Longer than the plug-in reads, though it names the range it holds.
        {"TooLong",
         "set nimbrel_boost_range (" + std::string(300, ' ') + "75,100)\n",
         {"range stays 75-100 % (nimbrel_boost_range \"(" + std::string(59, ' ') +
          "\"... (308 bytes) not read)"}},
        {"ThenReadAgain",
         "set nimbrel_boost_range x\nset nimbrel_boost_range (75,100)\n",
         {"range stays 75-100 % (nimbrel_boost_range \"x\" not read)",
          "range stays 75-100 % (nimbrel_boost_range \"(75,100)\")"}},
    };
    for (const Case& c : cases) {
        const Played played = playWithEvents("load\n" + c.lines);
        ASSERT_EQ(played.status, 0) << c.name << ": " << played.err;
        std::vector<std::string> expected = {
            "0.000000 plug-in loaded", "0.000000 plug-in on",
            "0.000000 range 75-100 % (nimbrel_boost_range \"(75,100)\")"};
        for (const std::string& line : c.said)
            expected.push_back("0.000000 " + line);
        EXPECT_EQ(played.out, expected) << c.name;
    }
}

// A text that the plug-in found at load and did not take: the range it
// starts with is not worded as the text's.
TEST(EventLines, ARangeFromBeforeTheLoadBesideATextNotRead) {
    const Played played = playWithEvents("set nimbrel_boost_range 75,100\nload\n");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.out, (std::vector<std::string>{
                              "0.000000 plug-in loaded", "0.000000 plug-in on",
                              "0.000000 range 75-100 %; nimbrel_boost_range \"75,100\" not read"}));
}

// A state the module should never leave, but a host reports what it finds:
// flags that disagree are neither hidden nor shown.
TEST(EventLines, FlagsThatDisagreeAreHalfHidden) {
    Session session(module_loader::defaultModulePath());
    session.world().setCarCount(2);
    std::ostringstream out;
    session.observe<EventLog>(session, out);
    session.world().car(1).hidden2 = 1;
    session.afterCommand();
    session.world().car(1).hiddenSelf = 1;
    session.afterCommand();
    EXPECT_EQ(out.str(),
              "0.000000 car 1 half hidden (hidden2 1, hiddenSelf 0)\n"
              "0.000000 car 1 hidden (fill 0 %)\n");
}

}  // namespace
