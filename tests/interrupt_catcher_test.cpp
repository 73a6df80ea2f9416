// Ctrl-C as nimbrel-sim takes it: a request that the program answers where
// it can stop, unless a second one comes first.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "console/interrupt_catcher.h"

namespace {

using nimbrel_sim::InterruptCatcher;

TEST(InterruptCatcher, AnInterruptIsARequestUntilItIsForgotten) {
    const InterruptCatcher catcher;
    EXPECT_FALSE(InterruptCatcher::requested());
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(InterruptCatcher::requested());
    InterruptCatcher::forget();
    EXPECT_FALSE(InterruptCatcher::requested());
    // After an answer, the next one is a first one again.
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(InterruptCatcher::requested());
    InterruptCatcher::forget();
}

TEST(InterruptCatcherDeathTest, ASecondInterruptBeforeAnAnswerEndsTheProgram) {
    EXPECT_EXIT(
        {
            const InterruptCatcher catcher;
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(InterruptCatcherDeathTest, EndingTheProgramEndsItBySigint) {
    EXPECT_EXIT(
        {
            const InterruptCatcher catcher;
            std::raise(SIGINT);
            InterruptCatcher::endTheProgram();
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(InterruptCatcherDeathTest, GoneItLeavesInterruptsAsItFoundThem) {
    EXPECT_EXIT(
        {
            { const InterruptCatcher catcher; }
            std::raise(SIGINT);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
    // A program started with interrupts ignored, as a shell starts a job in
    // the background, keeps ignoring them, before, during and after.
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_IGN);
            {
                const InterruptCatcher catcher;
                std::raise(SIGINT);
                std::raise(SIGINT);
                if (InterruptCatcher::requested())
                    std::exit(1);
            }
            std::raise(SIGINT);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
