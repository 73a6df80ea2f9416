// The escapes of the script language's texts: the one table of them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace nimbrel_sim {

// A backslash and `letter` stand for `byte`.
struct TextEscape {
    char letter;
    char byte;
};

// What the writer of a quoted text (quote) writes for these bytes and the
// reader of a script's text (unescapeText) reads back, and what the messages
// and the help list: a byte added here is written and read, and listed, alike.
inline constexpr std::array textEscapes{
    TextEscape{'t', '\t'}, TextEscape{'n', '\n'}, TextEscape{'v', '\v'},  TextEscape{'f', '\f'},
    TextEscape{'r', '\r'}, TextEscape{'0', '\0'}, TextEscape{'\\', '\\'},
};

// A backslash, this letter and two hexadecimal digits stand for any byte.
inline constexpr char hexEscapeLetter = 'x';

// The escape of `byte`, or null for a byte that has only the hexadecimal one.
constexpr const TextEscape* escapeOfByte(char byte) {
    for (const TextEscape& escape : textEscapes) {
        if (escape.byte == byte)
            return &escape;
    }
    return nullptr;
}

// The escape that a backslash and `letter` make, or null for none but the
// hexadecimal one (and for a backslash that is no escape).
constexpr const TextEscape* escapeOfLetter(char letter) {
    for (const TextEscape& escape : textEscapes) {
        if (escape.letter == letter)
            return &escape;
    }
    return nullptr;
}

namespace detail {
inline constexpr std::string_view hexEscapeShape = "HH";

constexpr auto listEscapes() {
    std::array<char, textEscapes.size() * 3 + 2 + hexEscapeShape.size()> list{};
    std::size_t at = 0;
    for (const TextEscape& escape : textEscapes) {
        list.at(at++) = '\\';
        list.at(at++) = escape.letter;
        list.at(at++) = ' ';
    }
    list.at(at++) = '\\';
    list.at(at++) = hexEscapeLetter;
    for (const char c : hexEscapeShape)
        list.at(at++) = c;
    return list;
}

inline constexpr auto escapeListChars = listEscapes();
}  // namespace detail

// Every escape, as the messages and the help list them: \t \n \v \f \r \0 \\ \xHH.
inline constexpr std::string_view escapeList{detail::escapeListChars.data(),
                                             detail::escapeListChars.size()};

}  // namespace nimbrel_sim
