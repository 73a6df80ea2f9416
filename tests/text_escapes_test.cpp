// The escapes of nimbrel-sim's texts both ways: how a script writes a byte,
// and how a message prints one, so that any byte shows on any terminal and
// reads back as itself.

#include <gtest/gtest.h>

#include <string>

#include "script/errors.h"
#include "script/text_escapes.h"
#include "text/quoting.h"

using namespace nimbrel_sim;
using namespace std::string_literals;

namespace {

struct Escaped {
    const char* written;
    std::string bytes;
};

TEST(TextEscapes, StandForTheirBytes) {
    const Escaped cases[] = {
        {"", ""},
        {"(40,60) #x", "(40,60) #x"},
        {R"(\t\n\v\f\r)", "\t\n\v\f\r"},
        {R"(a\0b)", "a\0b"s},
        {R"(\\x41)", "\\x41"},
        {R"(\x09\x7f\x80)", "\t\x7f\x80"},
        // HH in either case, as in the docs' \xHH.
        {R"(\xFF\xAb\xcD)", "\xff\xab\xcd"},
    };
    for (const Escaped& c : cases)
        EXPECT_EQ(unescapeText(c.written), c.bytes) << c.written;
}

TEST(TextEscapes, RefuseABackslashThatIsNoEscape) {
    for (const char* text : {R"(\)", R"(a\)", R"(\x)", R"(\x4)", R"(\xG0)", R"(\x0g)", R"(\X41)",
                             R"(\q)", R"(\ )", R"(\")"}) {
        EXPECT_THROW(unescapeText(text), ScriptError) << text;
    }
}

struct Quoted {
    std::string text;
    const char* printed;
};

TEST(Quoting, EscapesEveryByteThatIsNotPrintableAscii) {
    const Quoted cases[] = {
        {"", R"("")"},
        {" (40,60) ~", R"(" (40,60) ~")"},
        {"\t\n\v\f\r", R"("\t\n\v\f\r")"},
        {"a\0b"s, R"("a\0b")"},
        {"\\", R"("\\")"},
        {"\"", R"("\x22")"},
        {"\x1f", R"("\x1f")"},
        // DEL would print raw, and a terminal shows nothing for it.
        {"a\x7f"s + "b", R"("a\x7fb")"},
        {"\x80\xff", R"("\x80\xff")"},
    };
    for (const Quoted& c : cases)
        EXPECT_EQ(quote(c.text), c.printed) << c.printed;
}

TEST(Quoting, ReadsBackAsTheByteItPrintsForEachByteValue) {
    const auto printableAscii = [](const std::string& text) {
        for (const char c : text) {
            if (c < ' ' || c > '~')
                return false;
        }
        return true;
    };
    for (int value = 0; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const std::string quoted = quote(byte);
        EXPECT_TRUE(printableAscii(quoted)) << "byte " << value << ": " << quoted;
        ASSERT_GE(quoted.size(), 2u);
        EXPECT_EQ(unescapeText(quoted.substr(1, quoted.size() - 2)), byte) << quoted;
        // A name shows as typed only where that is safe.
        const std::string name = displayName("nimbrel_" + byte);
        EXPECT_TRUE(printableAscii(name)) << "byte " << value << ": " << name;
    }
}

TEST(Quoting, CutsAfterTheLimitAndGivesTheWholeLength) {
    const std::string longest(200, 'a');
    EXPECT_EQ(quote(longest), '"' + longest + '"');
    EXPECT_EQ(quote(longest + "b"), '"' + longest + "\"... (201 bytes)");
    EXPECT_EQ(quote("abcdef", 3), "\"abc\"... (6 bytes)");
}

}  // namespace
