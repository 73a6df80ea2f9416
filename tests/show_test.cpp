// What `show` says of the pending timers: how many, and when the first six
// of them are due.

#include <gtest/gtest.h>

#include <string>

#include "module_loader/module_library.h"
#include "session/session.h"
#include "session/show.h"

using namespace nimbrel_sim;

namespace {

// The timers line of `show`, after its label.
std::string timersLine(Session& session) {
    const std::string text = describeSession(session, "show.nsim:1", "");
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
        {1, "1 pending, due at 0.000001"},
        {6, "6 pending, due at 0.000001 0.000002 0.000003 0.000004 0.000005 0.000006"},
        {7, "7 pending, due at 0.000001 0.000002 0.000003 0.000004 0.000005 0.000006 and 1 more"},
        {9, "9 pending, due at 0.000001 0.000002 0.000003 0.000004 0.000005 0.000006 and 3 more"},
    };
    for (const Pending& c : cases) {
        Session session(module_loader::defaultModulePath());
        // Scheduled latest first: the line goes by due time.
        for (int timer = c.timers; timer > 0; --timer)
            session.world().schedule(timer, [](auto*) {});
        EXPECT_EQ(timersLine(session), c.line) << c.timers << " timers";
    }
}

}  // namespace
