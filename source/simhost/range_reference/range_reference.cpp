// Scans a range text by its grammar, left to right, without a regular expression.
#include "range_reference/range_reference.h"

#include <cstdint>
#include <optional>

namespace reference {

namespace {

// Reads the grammar left to right; every rule either consumes what it needs
// or reports that the text does not fit.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }

    bool take(char expected) {
        if (atEnd() || text_[position_] != expected)
            return false;
        ++position_;
        return true;
    }

    void skipSpace() {
        while (!atEnd() && isSpace(text_[position_]))
            ++position_;
    }

    // The digits before the point; a point, when there is one, needs digits
    // after it. Empty when the text holds no number here.
    std::optional<std::string_view> number() {
        const std::string_view whole = digitRun();
        if (whole.empty())
            return std::nullopt;
        if (take('.') && digitRun().empty())
            return std::nullopt;
        return whole;
    }

private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view digitRun() {
        const std::size_t start = position_;
        while (!atEnd() && isDigit(text_[position_]))
            ++position_;
        return text_.substr(start, position_ - start);
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

struct Numbers {
    std::string_view lowerDigits;
    std::optional<std::string_view> upperDigits;  // empty for the single-number form
};

std::optional<Numbers> scan(std::string_view text) {
    Scanner scanner(text);
    if (scanner.take('(')) {
        scanner.skipSpace();
        const std::optional<std::string_view> lower = scanner.number();
        if (!lower)
            return std::nullopt;
        scanner.skipSpace();
        if (!scanner.take(','))
            return std::nullopt;
        scanner.skipSpace();
        const std::optional<std::string_view> upper = scanner.number();
        if (!upper)
            return std::nullopt;
        scanner.skipSpace();
        if (!scanner.take(')') || !scanner.atEnd())
            return std::nullopt;
        return Numbers{*lower, *upper};
    }
    const std::optional<std::string_view> single = scanner.number();
    if (!single || !scanner.atEnd())
        return std::nullopt;
    return Numbers{*single, std::nullopt};
}

// Empty when the digits exceed the largest 32-bit signed integer.
std::optional<float> percentToFraction(std::string_view digits) {
    constexpr std::int64_t largest = 2147483647;
    std::int64_t value = 0;
    for (char digit : digits) {
        value = value * 10 + (digit - '0');
        if (value > largest)
            return std::nullopt;
    }
    return static_cast<float>(static_cast<std::int32_t>(value)) / 100.0f;
}

}  // namespace

std::optional<Range> rangeOf(std::string_view text, std::size_t maxLength) {
    if (text.size() > maxLength)
        return std::nullopt;
    const std::optional<Numbers> numbers = scan(text);
    if (!numbers)
        return std::nullopt;
    const std::optional<float> lower = percentToFraction(numbers->lowerDigits);
    if (!lower)
        return std::nullopt;
    if (!numbers->upperDigits)
        return Range{*lower, 1.0f};
    const std::optional<float> upper = percentToFraction(*numbers->upperDigits);
    if (!upper)
        return std::nullopt;
    return Range{*lower, *upper};
}

Range expectedRange(std::string_view text, Range before, std::size_t maxLength) {
    return rangeOf(text, maxLength).value_or(before);
}

}  // namespace reference
