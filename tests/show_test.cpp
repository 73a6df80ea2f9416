// What `show` says of the pending timers (how many, and when the first six
// of them are due), of the console variables and of the cars.

#include <gtest/gtest.h>

#include <string>

#include "module_loader/module_library.h"
#include "session/session.h"
#include "session/show.h"

using namespace nimbrel_sim;

namespace {

std::string shown(Session& session) {
    return describeSession(session, "show.nsim:1", "");
}

// What `show` prints from the line that starts with `label` on, up to the
// line that starts with `next`.
std::string part(Session& session, const std::string& label, const std::string& next) {
    const std::string text = shown(session);
    const std::size_t start = text.find("\n" + label);
    const std::size_t end = text.find("\n" + next, start + 1);
    if (start == std::string::npos || end == std::string::npos)
        return "no " + label + " to " + next + " in:\n" + text;
    return text.substr(start + 1, end - start);
}

// The timers line of `show`, after its label.
std::string timersLine(Session& session) {
    const std::string text = shown(session);
    const std::string label = "\ntimers";
    const std::size_t start = text.find(label);
    if (start == std::string::npos)
        return "no timers line in:\n" + text;
    const std::size_t value = text.find_first_not_of(' ', start + label.size());
    return text.substr(value, text.find('\n', value) - value);
}

struct Pending {
    int timers;
    const char* line;
};

TEST(ShowTimers, ListsTheFirstSixDueTimesAndCountsTheRest) {
    const Pending cases[] = {
        {0, "none pending"},
        {1, "1 pending, due at 0.000001 s"},
        {6,
         "6 pending, due at 0.000001 s, 0.000002 s, 0.000003 s, 0.000004 s, 0.000005 s, "
         "0.000006 s"},
        {7,
         "7 pending, due at 0.000001 s, 0.000002 s, 0.000003 s, 0.000004 s, 0.000005 s, "
         "0.000006 s and 1 more"},
        {9,
         "9 pending, due at 0.000001 s, 0.000002 s, 0.000003 s, 0.000004 s, 0.000005 s, "
         "0.000006 s and 3 more"},
    };
    for (const Pending& c : cases) {
        Session session(module_loader::defaultModulePath());
        // Scheduled latest first: the line goes by due time.
        for (int timer = c.timers; timer > 0; --timer)
            session.world().schedule(timer, [](auto*) {});
        EXPECT_EQ(timersLine(session), c.line) << c.timers << " timers";
    }
}

// A text that the script set before any module registered the variable is
// no module's: show says so beside it.
TEST(ShowVariables, GivesEachTextAndWhetherAModuleRegisteredTheVariable) {
    Session session(module_loader::defaultModulePath());
    EXPECT_EQ(part(session, "variables", "cars"), "variables  none\n");
    sim::World& world = session.world();
    world.setCvar("nimbrel_boost_range", "(40,60)\t");
    world.registerCvar("nimbrel_enabled", {"1", "on or off"});
    world.setCvar("nimbrel enabled", "1");
    EXPECT_EQ(part(session, "variables", "cars"),
              "variables  \"nimbrel enabled\" \"1\" (not registered)\n"
              "           nimbrel_boost_range \"(40,60)\\t\" (not registered)\n"
              "           nimbrel_enabled \"1\"\n");
}

// A car is hidden when both flags are 1 and shown when both are 0; any other
// pair is half hidden, however large its flags.
TEST(ShowCars, SeesEachCarByBothFlags) {
    Session session(module_loader::defaultModulePath());
    sim::World& world = session.world();
    world.setCarCount(7);
    const std::uint32_t flags[][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}, {1, 2}, {1, 1}};
    for (int car = 0; car < 7; ++car) {
        world.car(car).hidden2 = flags[car][0];
        world.car(car).hiddenSelf = flags[car][1];
    }
    world.setBoostFill(0, 0.85f);
    world.removeBoost(5);
    world.car(6).present = false;
    world.removeBoost(6);
    const std::string text = shown(session);
    EXPECT_EQ(text.substr(text.find("\ncar ") + 1),
              "car  fill  hidden2  hiddenSelf  seen as\n"
              "0    85 %  0        0           shown\n"
              "1    0 %   1        1           hidden\n"
              "2    0 %   1        0           half hidden\n"
              "3    0 %   0        1           half hidden\n"
              "4    0 %   2        2           half hidden\n"
              "5    -     1        2           half hidden, no boost component\n"
              "6    -     1        1           hidden, null in the car list, no boost component\n");
}

}  // namespace
