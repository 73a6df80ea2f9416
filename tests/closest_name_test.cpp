// The guess at a misspelt console variable: close slips are named, and a
// name that is merely different is not.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "script/closest_name.h"

using namespace nimbrel_sim;

namespace {

const std::vector<std::string> registered = {"nimbrel_boost_range", "nimbrel_enabled"};

struct Guess {
    std::string typed;
    std::optional<std::string> meant;
};

TEST(ClosestName, NamesTheRegisteredNameASlipAway) {
    const Guess cases[] = {
        {"nimbrel_boost_rang", "nimbrel_boost_range"},    // a letter dropped
        {"nimbrel_boost_rannge", "nimbrel_boost_range"},  // one added
        {"nimbrel_enabeld", "nimbrel_enabled"},           // two swapped
        {"Nimbrel_Enabled", "nimbrel_enabled"},           // case counts as a change
        // A word left out is as far from one as the other is different:
        // no guess rather than the wrong one.
        {"nimbrel_range", std::nullopt},
        {"nimbrel_foo", std::nullopt},
        {"speed", std::nullopt},
        {"", std::nullopt},
        {"nimbrel_enabled", std::nullopt},  // no slip at all
        {std::string(1'000'000, 'n'), std::nullopt},
    };
    for (const Guess& c : cases)
        EXPECT_EQ(closestName(c.typed, registered), c.meant) << c.typed.substr(0, 40);
}

TEST(ClosestName, PrefersTheFewestEditsThenTheFirst) {
    EXPECT_EQ(closestName("abcd", {"abxy", "abcx"}), "abcx");
    EXPECT_EQ(closestName("abcd", {"abcx", "abcy"}), "abcx");
    EXPECT_EQ(closestName("abcd", {}), std::nullopt);
}

TEST(EditDistance, CountsEachKindOfEditOnce) {
    EXPECT_EQ(editDistance("", ""), 0u);
    EXPECT_EQ(editDistance("", "abc"), 3u);
    EXPECT_EQ(editDistance("abc", ""), 3u);
    EXPECT_EQ(editDistance("abc", "abd"), 1u);
    EXPECT_EQ(editDistance("abc", "acb"), 1u);
    EXPECT_EQ(editDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(editDistance("ca", "abc"), 3u);  // no edit of a swapped pair again
}

}  // namespace
