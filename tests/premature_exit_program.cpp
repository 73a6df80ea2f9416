// A test program that ends with status 0 before its tests are done, as a
// program whose stack overflowed may end under Wine. The test runner must
// report it as failed all the same.

#include <gtest/gtest.h>

#include <cstdlib>

TEST(PrematureExit, EndsTheProgramBeforeGoogleTestIsDone) {
    std::_Exit(0);
}
