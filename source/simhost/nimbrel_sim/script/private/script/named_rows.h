// The rows of a constant table, found, chosen and listed by their names.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "script/errors.h"
#include "text/quoting.h"

namespace nimbrel_sim {

// What a row of a table is called: its name, or the word itself.
constexpr std::string_view nameOf(std::string_view word) {
    return word;
}
template <class Row>
constexpr std::string_view nameOf(const Row& row) {
    return row.name;
}

// `head`, then what `part` gives of each row, `separator` between them and
// `last` before the last: "a, b or c". Into a std::string, or while
// compiling into a BuiltText.
template <class Text, class Rows, class Part>
constexpr Text joined(std::string_view head, const Rows& rows, Part part,
                      std::string_view separator, std::string_view last) {
    Text text;
    text += head;
    const std::size_t count = std::size(rows);
    std::size_t index = 0;
    for (const auto& row : rows) {
        if (index > 0)
            text += index + 1 == count ? last : separator;
        text += part(row);
        ++index;
    }
    return text;
}

// A text made while compiling, so that the command table can hold a usage
// or a description made from another table; one too long for it does not
// build.
template <std::size_t Capacity = 128>
struct BuiltText {
    std::array<char, Capacity> chars{};
    std::size_t size = 0;

    constexpr BuiltText& operator+=(std::string_view text) {
        for (const char c : text)
            chars.at(size++) = c;
        return *this;
    }
    constexpr std::string_view view() const { return {chars.data(), size}; }
};

inline constexpr auto byName = [](const auto& row) { return nameOf(row); };

// The names of `rows`, in their order.
template <class Rows>
std::vector<std::string> namesOf(const Rows& rows) {
    std::vector<std::string> names;
    names.reserve(std::size(rows));
    for (const auto& row : rows)
        names.emplace_back(nameOf(row));
    return names;
}

// The row of `rows` that `name` names; null for none.
template <class Rows>
const auto* findRow(const Rows& rows, std::string_view name) {
    for (const auto& row : rows) {
        if (nameOf(row) == name)
            return &row;
    }
    return static_cast<decltype(&*std::begin(rows))>(nullptr);
}

// The position of the row that `word` names among `rows`; an unknown word is
// named, with what it should have been.
template <class Rows>
std::size_t choose(std::string_view what, std::string_view word, const Rows& rows) {
    const auto* found = findRow(rows, word);
    if (found == nullptr) {
        throw ScriptError("unknown " + std::string(what) + " " + quote(word, 40) + "; expected " +
                          joined<std::string>("", rows, byName, ", ", " or "));
    }
    return static_cast<std::size_t>(found - &*std::begin(rows));
}

inline std::size_t choose(std::string_view what, std::string_view word,
                          std::initializer_list<std::string_view> choices) {
    return choose<std::initializer_list<std::string_view>>(what, word, choices);
}

}  // namespace nimbrel_sim
