#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// Names for the cases of a parameterised test. Without one, GoogleTest numbers
// the cases and ctest lists each with its printed parameter, whose bytes may
// change at each build; these are the same on every build and hold only
// letters, digits and '_', so that `ctest -R` takes them as they are.

// The words of a text run together, each capitalised: "Idle on" gives
// "IdleOn". Digits on both sides of a break keep an '_' between them:
// "(10, 20)" gives "10_20".
inline std::string identifierFrom(std::string_view text) {
    std::string name;
    bool wordStarts = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) == 0 || byte > 0x7f) {
            wordStarts = true;
            continue;
        }
        if (wordStarts && !name.empty() && std::isdigit(byte) != 0 &&
            std::isdigit(static_cast<unsigned char>(name.back())) != 0)
            name += '_';
        name += wordStarts ? static_cast<char>(std::toupper(byte)) : c;
        wordStarts = false;
    }
    return name;
}

// A case named by what its PrintTo prints.
struct PrintedName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return identifierFrom(::testing::PrintToString(info.param));
    }
};
