// Hostile texts in the plug-in's console variables, set through the host's
// variables on the module loaded from its file: huge texts, NUL bytes, bytes
// that are not UTF-8, every byte value, and words where a number belongs. The
// range changes only as the range grammar says, and nothing crashes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "module_host/module_host.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/built_module.h"
#include "support/host_checks.h"

using namespace std::string_literals;

namespace {

constexpr std::size_t sixteenMiB = std::size_t{16} << 20;

// For failure messages: the text's start, escaped, and its length.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text.substr(0, 40)) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        shown += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : escaped;
    }
    return "\"" + shown + (text.size() > 40 ? "..." : "") + "\" (" + std::to_string(text.size()) +
           " bytes)";
}

bool isWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A range's lower and upper bound, which compare and print as a pair.
using Bounds = std::pair<float, float>;

// The module loaded and running in an offline match whose car has a fill of
// 0.15, with the range set to "(10,20)".
class HostileText : public ::testing::Test {
protected:
    void SetUp() override {
        world.setGameKind(sim::GameKind::OfflineMatch);
        world.setCarCount(1);
        world.setBoostFill(0, 0.15f);
        host.open(builtModulePath());
        plugin = &static_cast<NimbrelPlugin&>(host.load());
        setRange("(10,20)");
        ASSERT_EQ(range(), (Bounds{0.1f, 0.2f}));
    }

    void TearDown() override {
        host.unload();
        expectCleanHost(world);
    }

    void setRange(const std::string& text) { world.setCvar("nimbrel_boost_range", text); }
    Bounds range() const { return {plugin->boostRange.lower, plugin->boostRange.upper}; }
    bool carHidden() { return world.car(0).hidden2 == 1 && world.car(0).hiddenSelf == 1; }

    sim::World world;
    module_host::ModuleHost host{world};
    NimbrelPlugin* plugin = nullptr;
};

TEST_F(HostileText, TextsOfSixteenMiBLeaveTheRangeAndTheLoopAsTheyWere) {
    const std::vector<std::string> texts = {
        // Would parse as (0.5, 0.8) but for its length.
        "(" + std::string(sixteenMiB, ' ') + "50,80)",
        std::string(sixteenMiB, '5'),
        "(75,100)" + std::string(sixteenMiB, '\0'),
        std::string(sixteenMiB, '\xff'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(printable(text));
        setRange(text);
        EXPECT_EQ(range(), (Bounds{0.1f, 0.2f}));
    }

    world.advance(100'000);
    EXPECT_TRUE(carHidden()) << "the loop runs on with the range it had";
    EXPECT_EQ(world.pendingTimers(), 1u);
    setRange("(50,80)");
    EXPECT_EQ(range(), (Bounds{0.5f, 0.8f})) << "a good text still parses afterwards";
}

// The text with a NUL byte in place of each '@'.
std::string withNul(std::string text) {
    for (char& c : text) {
        if (c == '@')
            c = '\0';
    }
    return text;
}

TEST_F(HostileText, NulBytesAreNeverPartOfARangeText) {
    for (const char* pattern :
         {"@", "50@", "@50", "5@0", "(75@,100)", "(75,@100)", "(75,100)@", "(@75,100)"}) {
        const std::string text = withNul(pattern);
        SCOPED_TRACE(printable(text));
        setRange(text);
        EXPECT_EQ(range(), (Bounds{0.1f, 0.2f}));
    }
}

TEST_F(HostileText, BytesBeyondAsciiAreNeitherDigitsNorWhiteSpace) {
    struct Case {
        std::string text;
        const char* what;
    };
    for (const Case& c : {
             Case{"\xff", "a byte that UTF-8 never uses"},
             Case{"5\x80", "a continuation byte alone"},
             Case{"\xc0\xb5", "an overlong 5"},
             Case{"\xef\xbc\x95\xef\xbc\x90", "a full-width 50"},
             Case{"\xd9\xa5\xd9\xa0", "an Arabic-Indic 50"},
             Case{"(\xc2\xa0"s + "75,100)", "a no-break space"},
             Case{"(75,\xe2\x80\x83"s + "100)", "an em space"},
             Case{"(75\xe3\x80\x81"s + "100)", "an ideographic comma"},
             Case{"(75,100)\xed\xa0\x80", "an encoded surrogate"},
         }) {
        SCOPED_TRACE(c.what);
        setRange(c.text);
        EXPECT_EQ(range(), (Bounds{0.1f, 0.2f}));
    }
}

// Each byte value alone, and in the place after the opening parenthesis where
// white space may stand and a digit joins the number.
TEST_F(HostileText, EveryByteValueChangesTheRangeOnlyAsTheGrammarSays) {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const bool digit = byte >= '0' && byte <= '9';
        SCOPED_TRACE("byte " + std::to_string(value));

        setRange("(10,20)");
        setRange(std::string(1, byte));
        const Bounds alone =
            digit ? Bounds{static_cast<float>(byte - '0') / 100.0f, 1.0f} : Bounds{0.1f, 0.2f};
        EXPECT_EQ(range(), alone);

        setRange("(10,20)");
        setRange("("s + byte + "75,100)");
        Bounds inPair{0.1f, 0.2f};
        if (isWhiteSpace(static_cast<unsigned char>(value)))
            inPair = {0.75f, 1.0f};
        if (digit)
            inPair = {static_cast<float>((byte - '0') * 100 + 75) / 100.0f, 1.0f};
        EXPECT_EQ(range(), inPair);
    }

    std::string everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte += static_cast<char>(value);
    for (const std::string& text : {everyByte, "(75,100)" + everyByte, everyByte + "(75,100)"}) {
        SCOPED_TRACE(printable(text));
        setRange("(10,20)");
        setRange(text);
        EXPECT_EQ(range(), (Bounds{0.1f, 0.2f}));
    }
}

// The host reads a text that is no number as off; the plug-in switches off as
// for "0", showing the car at the next tick, and on again for "1".
TEST_F(HostileText, ANonNumericEnablingTextSwitchesOffCleanly) {
    for (const std::string& text : {""s, "abc"s, "true"s, "on"s, "\0"s, "\xff\xfe"s, "(75,100)"s,
                                    "1x"s, std::string(sixteenMiB, 'x')}) {
        SCOPED_TRACE(printable(text));
        ASSERT_EQ(plugin->runState, Running);
        world.advance(100'000);
        ASSERT_TRUE(carHidden());

        world.setCvar("nimbrel_enabled", text);
        EXPECT_EQ(plugin->runState, Stopping);
        world.advance(100'000);
        EXPECT_EQ(plugin->runState, Idle);
        EXPECT_FALSE(carHidden()) << "the last tick shows the car";
        EXPECT_EQ(world.pendingTimers(), 0u);

        world.setCvar("nimbrel_enabled", "1");
        EXPECT_EQ(world.pendingTimers(), 1u);
    }
}

// A hostile text already in the variable when the module loads: the load keeps
// the default range and still starts the loop.
TEST(HostileTextAtLoad, KeepsTheDefaultRange) {
    sim::World world;
    world.setCvar("nimbrel_boost_range", "(" + std::string(sixteenMiB, '\t') + "10,20)");
    module_host::ModuleHost host(world);
    host.open(builtModulePath());
    auto& plugin = static_cast<NimbrelPlugin&>(host.load());
    EXPECT_EQ(plugin.boostRange.lower, 0.75f);
    EXPECT_EQ(plugin.boostRange.upper, 1.0f);
    EXPECT_EQ(plugin.runState, Running);
    host.unload();
    expectCleanHost(world);
}

}  // namespace
