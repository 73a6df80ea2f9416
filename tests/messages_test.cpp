// nimbrel-sim's messages on a terminal: a long one wraps at its spaces to the
// terminal's width, and reads as the one line it is elsewhere.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/messages.h"
#include "support/text_lines.h"

using nimbrel_sim::Messages;
using nimbrel_sim::wrapMessage;

namespace {

TEST(WrapMessage, BreaksAtSpacesAndIndentsWhatGoesOn) {
    struct Case {
        const char* message;
        std::size_t columns;
        const char* wrapped;
    };
    for (const Case& c : {
             Case{"fits", 20, "fits"},
             Case{"exactly twenty bytes", 20, "exactly twenty bytes"},
             Case{"aaaa bbbb cccc dddd eeee", 20, "aaaa bbbb cccc dddd\n  eeee"},
             // A line may take every column.
             Case{"aaaa bbbb cccc ddddd eeee", 20, "aaaa bbbb cccc ddddd\n  eeee"},
             Case{"aaaa bbbb cccc dddd eeee ffff gggg hhhh", 20,
                  "aaaa bbbb cccc dddd\n  eeee ffff gggg\n  hhhh"},
             // A word wider than a line stands alone, whole.
             Case{"x yyyyyyyyyyyyyyyyyyyyyyyyy z", 20, "x\n  yyyyyyyyyyyyyyyyyyyyyyyyy\n  z"},
             Case{"yyyyyyyyyyyyyyyyyyyyyyyyy z", 20, "yyyyyyyyyyyyyyyyyyyyyyyyy\n  z"},
             // Spaces inside a line stay; those at a break go with it.
             Case{"aa  bb cccccccccccc dd", 20, "aa  bb cccccccccccc\n  dd"},
             Case{"aaaaaaaaaaaaaaaaaaa    b", 20, "aaaaaaaaaaaaaaaaaaa\n  b"},
             // No room beside the indent: the message as it is.
             Case{"aaaa bbbb", 2, "aaaa bbbb"},
         }) {
        EXPECT_EQ(wrapMessage(c.message, c.columns), c.wrapped) << c.message << " in " << c.columns;
    }
}

// At any width, every line fits unless it is one word, and the lines joined
// again are the message.
TEST(WrapMessage, KeepsEveryWordAndFitsEveryLineAtAnyWidth) {
    const std::string message =
        "<stdin>:1: unknown command \"bost\"; the commands are load, release, unload, match, "
        "event, cars, boost, car, set, run, expect, show, help, quit, exit";
    for (std::size_t columns = 3; columns <= message.size() + 1; ++columns) {
        const std::vector<std::string> lines = linesOf(wrapMessage(message, columns));
        std::string joined;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            std::string line = lines[index];
            if (index > 0) {
                ASSERT_EQ(line.substr(0, 2), "  ") << "line " << index << " at " << columns;
                line = line.substr(2);
                joined += ' ';
            }
            EXPECT_TRUE(lines[index].size() <= columns || line.find(' ') == std::string::npos)
                << "\"" << lines[index] << "\" at " << columns;
            joined += line;
        }
        EXPECT_EQ(joined, message) << "at " << columns;
    }
}

TEST(Messages, WrapOnlyWhereTheyAreGivenAWidth) {
    const std::string message = "match.nsim:4: warning: a fill of 85 is 8500 %: 1 is a full tank";
    std::ostringstream out;
    std::ostringstream oneLine;
    Messages(out, oneLine).say(message);
    EXPECT_EQ(oneLine.str(), message + "\n");
    std::ostringstream wrapped;
    Messages(out, wrapped, [] { return std::optional<std::size_t>(40); }).say(message);
    EXPECT_EQ(wrapped.str(),
              "match.nsim:4: warning: a fill of 85 is\n  8500 %: 1 is a full tank\n");
    std::ostringstream noWidth;
    Messages(out, noWidth, [] { return std::optional<std::size_t>(); }).say(message);
    EXPECT_EQ(noWidth.str(), message + "\n");
}

// A stream's text reaches the screen only when the stream is flushed, as
// standard output's does; standard error's goes there at once.
class HeldUntilFlushed : public std::stringbuf {
public:
    explicit HeldUntilFlushed(std::string& screen) : screen_(screen) {}

protected:
    int sync() override {
        screen_ += str();
        str("");
        return 0;
    }

private:
    std::string& screen_;
};

TEST(Messages, ComeAfterWhatStandardOutputHoldsSoFar) {
    std::string screen;
    HeldUntilFlushed held(screen);
    std::ostream out(&held);
    std::ostringstream err;
    out << "-- match.nsim:3 at 0.000000 s --\n";
    Messages(out, err).say("match.nsim:4: warning: a fill of 85 is 8500 %");
    screen += err.str();
    EXPECT_EQ(screen,
              "-- match.nsim:3 at 0.000000 s --\nmatch.nsim:4: warning: a fill of 85 is 8500 %\n");
}

}  // namespace
