// How nimbrel-sim reads a line: its words, separated by spaces or tabs, the
// comments and a command's text; and SECONDS: the decimal digits themselves,
// rounded once to the nearest microsecond, half up.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/errors.h"
#include "script/syntax.h"

using nimbrel_sim::parseSeconds;
using nimbrel_sim::ScriptError;

namespace {

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (const nimbrel_sim::Word& word : nimbrel_sim::splitWords(line))
        words.push_back(word.text);
    return words;
}

TEST(Words, AreSeparatedBySpacesOrTabs) {
    using Words = std::vector<std::string_view>;
    EXPECT_EQ(wordsOf("match offline"), (Words{"match", "offline"}));
    EXPECT_EQ(wordsOf("match\toffline"), (Words{"match", "offline"}));
    EXPECT_EQ(wordsOf("\t cars \t 2\t"), (Words{"cars", "2"}));
    EXPECT_EQ(wordsOf("show#\tnote"), (Words{"show#", "note"}));
    for (const std::string_view blank : {"", " \t ", "# note", "\t# note", " \t#note"})
        EXPECT_EQ(wordsOf(blank), Words{}) << '"' << blank << '"';
}

// A command's text starts after the one separator that follows its name,
// a space or a tab, and keeps any further ones.
TEST(Words, ATextStartsAfterTheSpaceOrTabThatFollowsItsName) {
    for (const auto& [line, text] :
         {std::pair{"set nimbrel_boost_range (40,60)", "(40,60)"},
          std::pair{"set\tnimbrel_boost_range\t(40, 60)", "(40, 60)"},
          std::pair{"set nimbrel_boost_range\t\t(40,60) ", "\t(40,60) "},
          std::pair{"set nimbrel_boost_range\t", ""}, std::pair{"set nimbrel_boost_range", ""}}) {
        const std::vector<nimbrel_sim::Word> words = nimbrel_sim::splitWords(line);
        ASSERT_GE(words.size(), 2u) << line;
        EXPECT_EQ(nimbrel_sim::textAfter(line, words[1]), text) << line;
    }
}

struct Seconds {
    const char* word;
    sim::Micros micros;
};

TEST(Seconds, RoundToTheNearestMicrosecondHalfUpFromTheirDigits) {
    const Seconds cases[] = {
        {"2", 2'000'000},
        {"0.25", 250'000},
        {"0", 0},
        {"0.0157", 15'700},  // a double holds a little less
        {"0.0000005", 1},    // and here a little less than half
        {"0.0000004999999", 0},
        {"0.0000015", 2},
        {"0.0000025", 3},  // half up, not to even
        {"0.9999995", 1'000'000},
        {"1.0000004", 1'000'000},
        {"0.10000000000000000000000001", 100'000},     // digits past any double's
        {"00000000000000000000000000007", 7'000'000},  // leading zeros
        {"100000", 100'000'000'000},
        {"99999.9999995", 100'000'000'000},
        {"100000.0000004", 100'000'000'000},  // the limit holds for the rounded value
    };
    for (const Seconds& seconds : cases)
        EXPECT_EQ(parseSeconds(seconds.word), seconds.micros) << seconds.word;
}

TEST(Seconds, RefuseAnyOtherFormAndWhatRoundsBeyondTheLimit) {
    for (const char* word : {"2.", ".5", "", "-1", "+1", "1e3", "0x10", " 1", "1.2.3", "nan", "inf",
                             "100000.0000005", "100001", "1000000", "99999999999999999999"}) {
        EXPECT_THROW(parseSeconds(word), ScriptError) << '"' << word << '"';
    }
}

}  // namespace
