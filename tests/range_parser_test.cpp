// The range text of "nimbrel_boost_range": "(lower,upper)" or "lower", in percent.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "plugin.h"
#include "support/small_stack.h"

namespace {

// Every parse starts from this range, which no case produces, so that an
// unchanged range is told apart from a parsed one.
constexpr BoostRange before{0.33f, 0.44f};

struct ParseCase {
    std::string text;
    std::optional<BoostRange> result;  // empty: the range stays as it was
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"';
    for (unsigned char ch : c.text) {
        if (ch >= 0x20 && ch < 0x7f) {
            *out << ch;
        } else {
            *out << "\\x" << std::hex << static_cast<int>(ch) << std::dec;
        }
    }
    *out << '"';
}

// The text spelled out, character by character, as a test name: "(75,100)"
// gives "Open75Comma100Close". GoogleTest refuses two cases of one name, so a
// new text that spells like another fails at once.
std::string textName(const ::testing::TestParamInfo<ParseCase>& info) {
    static const std::map<char, std::string_view> spelled{
        {'(', "Open"},      {')', "Close"},   {',', "Comma"},    {'.', "Point"},
        {';', "Semicolon"}, {'+', "Plus"},    {'-', "Minus"},    {'%', "Percent"},
        {' ', "Space"},     {'\t', "Tab"},    {'\n', "Newline"}, {'\v', "VerticalTab"},
        {'\f', "FormFeed"}, {'\r', "Return"}, {'\0', "Nul"}};
    const std::string& text = info.param.text;
    if (text.empty())
        return "Empty";
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (const auto word = spelled.find(c); word != spelled.end()) {
            name += word->second;
        } else if (byte < 0x80 && std::isalnum(byte) != 0) {
            name += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "Byte%02X", byte);
            name += hex;
        }
    }
    return name;
}

BoostRange parsed(const std::string& text) {
    NimbrelPlugin plugin;
    plugin.boostRange = before;
    plugin.parseBoostRange(text);
    return plugin.boostRange;
}

class RangeText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RangeText, SetsOrKeepsTheRange) {
    const BoostRange range = parsed(GetParam().text);
    const BoostRange expected = GetParam().result.value_or(before);
    EXPECT_EQ(range.lower, expected.lower);
    EXPECT_EQ(range.upper, expected.upper);
}

const std::optional<BoostRange> kept = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Grammar, RangeText,
    ::testing::Values(
        // The pair form.
        ParseCase{"(75,100)", BoostRange{0.75f, 1.0f}},
        ParseCase{"( 75 , 100 )", BoostRange{0.75f, 1.0f}},
        ParseCase{"(  75  ,  100  )", BoostRange{0.75f, 1.0f}},
        ParseCase{"(\t75\n,\v100\f)", BoostRange{0.75f, 1.0f}},
        ParseCase{"(75\r,100)", BoostRange{0.75f, 1.0f}},
        ParseCase{"(10.9,20.5)", BoostRange{0.1f, 0.2f}},  // fractions never count
        ParseCase{"(80,20)", BoostRange{0.8f, 0.2f}},      // no order check
        ParseCase{"(010,100)", BoostRange{0.1f, 1.0f}},    // never octal
        ParseCase{"(0,2147483647)", BoostRange{0.0f, 21474836.0f}},
        // The single-number form: the upper bound is always a full tank.
        ParseCase{"50", BoostRange{0.5f, 1.0f}}, ParseCase{"50.9", BoostRange{0.5f, 1.0f}},
        ParseCase{"150", BoostRange{1.5f, 1.0f}}, ParseCase{"007", BoostRange{0.07f, 1.0f}},
        ParseCase{"0", BoostRange{0.0f, 1.0f}},
        ParseCase{"50.99999999999999999999", BoostRange{0.5f, 1.0f}},
        ParseCase{"2147483647", BoostRange{21474836.0f, 1.0f}},
        // Numbers that do not fit 32 bits: neither bound is applied.
        ParseCase{"(0,2147483648)", kept}, ParseCase{"(75,99999999999)", kept},
        ParseCase{"(99999999999,75)", kept}, ParseCase{"99999999999", kept},
        ParseCase{"2147483648", kept},
        // Texts outside the grammar: the whole text must match.
        ParseCase{"", kept}, ParseCase{" 50", kept}, ParseCase{"50 ", kept},
        ParseCase{"(75,100", kept}, ParseCase{"75,100", kept}, ParseCase{"-5", kept},
        ParseCase{"(75;100)", kept}, ParseCase{"word", kept}, ParseCase{" (75,100)", kept},
        ParseCase{"(75,100) ", kept}, ParseCase{"(7 5,100)", kept}, ParseCase{"(75 .5,100)", kept},
        ParseCase{"50.", kept}, ParseCase{".5", kept}, ParseCase{"(75.,100)", kept},
        ParseCase{"+50", kept}, ParseCase{"5e1", kept}, ParseCase{"50%", kept},
        ParseCase{"(75,100)x", kept}, ParseCase{"()", kept}, ParseCase{"(,100)", kept},
        ParseCase{"(75,100,5)", kept}, ParseCase{"50\n", kept},
        // White space is exactly the six ASCII characters, nothing else.
        ParseCase{"(75,\xa0"
                  "100)",
                  kept},
        ParseCase{std::string("(75,\0"
                              "100)",
                              8),
                  kept},
        ParseCase{std::string("50\0", 3), kept}, ParseCase{"\xef\xbc\x95\xef\xbc\x90", kept}),
    textName);

TEST(RangeParser, SingleNumberAlwaysResetsTheUpperBoundToAFullTank) {
    NimbrelPlugin plugin;
    plugin.parseBoostRange("(10,20)");
    plugin.parseBoostRange("50");
    EXPECT_EQ(plugin.boostRange.lower, 0.5f);
    EXPECT_EQ(plugin.boostRange.upper, 1.0f);
}

TEST(RangeParser, ARejectedTextKeepsTheRangeSetBefore) {
    NimbrelPlugin plugin;
    plugin.parseBoostRange("(10,20)");
    plugin.parseBoostRange("(10,20");
    plugin.parseBoostRange("(5,99999999999)");
    EXPECT_EQ(plugin.boostRange.lower, 0.1f);
    EXPECT_EQ(plugin.boostRange.upper, 0.2f);
}

// --- Length bound ---

constexpr std::size_t bound = NimbrelPlugin::maxRangeTextLength;
constexpr std::size_t smallStack = std::size_t{256} * 1024;

std::string fillTo(std::string head, char filler, std::string tail, std::size_t length) {
    return head + std::string(length - head.size() - tail.size(), filler) + tail;
}

TEST(RangeParserLength, AcceptsEveryRealisticText) {
    EXPECT_GE(bound, 256u);
    const BoostRange range = parsed("50." + std::string(250, '9'));
    EXPECT_EQ(range.lower, 0.5f);
    EXPECT_EQ(range.upper, 1.0f);
}

TEST(RangeParserLength, AcceptsTheBoundAndRejectsOneCharacterMore) {
    EXPECT_EQ(parsed(fillTo("50.", '9', "", bound)).lower, 0.5f);
    EXPECT_EQ(parsed(fillTo("(60,", ' ', "70)", bound)).upper, 0.7f);
    EXPECT_EQ(parsed(fillTo("50.", '9', "", bound + 1)).lower, before.lower);
    EXPECT_EQ(parsed(fillTo("(60,", ' ', "70)", bound + 1)).lower, before.lower);
}

// The engine's deepest recursion comes from long runs that one repetition
// swallows: digits, white space, a fraction; matching or failing at the end.
TEST(RangeParserLength, LongestAcceptedTextsMatchOnASmallStack) {
    const std::string texts[] = {
        fillTo("50.", '9', "", bound),    fillTo("(", ' ', "1,1)", bound),
        fillTo("(1,", '\t', "1)", bound), fillTo("(1.", '1', ",1)", bound),
        fillTo("", '1', "", bound),       fillTo("(1.1", '1', "x", bound),
        fillTo("(", '0', ",1)", bound),   fillTo("00", '0', ".", bound),
    };
    runOnStackOf(smallStack, [&] {
        for (const std::string& text : texts) {
            NimbrelPlugin plugin;
            plugin.parseBoostRange(text);
        }
    });
    EXPECT_EQ(parsed(texts[0]).lower, 0.5f);
    EXPECT_EQ(parsed(texts[4]).lower, before.lower) << "digits beyond 32 bits";
}

TEST(RangeParserLength, HugeTextsKeepTheRangeWithoutReachingTheEngine) {
    // Texts this long would overflow any thread's stack inside the engine.
    for (std::size_t length : {std::size_t{1} << 20, std::size_t{16} << 20}) {
        const std::string text = fillTo("50.", '9', "", length);
        BoostRange range{};
        runOnStackOf(smallStack, [&] { range = parsed(text); });
        EXPECT_EQ(range.lower, before.lower) << length;
        EXPECT_EQ(range.upper, before.upper) << length;
    }
}

}  // namespace
