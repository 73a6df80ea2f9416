/*
 * Lays out a numbered key as pieces of text with their positions, leaving the drawing to whoever
 * reads the lines. The constructor does all the work in one pass: it wraps the entries, measures
 * the resulting pieces, chooses the columns from the widest, then places numbers and texts below
 * the heading. Wrapping breaks at commas first and shortens only what is still too wide. Without
 * entries there is no heading either, and the height stays 0.
 */
#include "timeline/command_key.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "timeline/style.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

constexpr double columnGap = 24;
constexpr double numberGap = 8;
constexpr double headingRoom = 20;  // from the key's top to its first line's top
constexpr double bottomRoom = 6;

// The longest start of `text` that fits `room` with "..." after it; widths
// add up character by character, so a long text costs once its length.
std::string cut(std::string_view text, double room) {
    // Room for the dots is set aside from the start. If not even one character fits beside them,
    // the result is "..." alone.
    const double ellipsis = textWidth("...", keySize);
    double width = 0;
    std::size_t kept = 0;
    for (; kept < text.size(); ++kept) {
        const double next = textWidth(text.substr(kept, 1), keySize);
        if (width + next + ellipsis > room)
            break;
        width += next;
    }
    return std::string(text.substr(0, kept)) + "...";
}

// The text in lines no wider than `room`, broken after commas where it must.
std::vector<std::string> wrapped(const std::string& text, double room) {
    if (textWidth(text, keySize) <= room)
        return {text};
    std::vector<std::string> pieces;
    std::string line;
    double lineWidth = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t comma = text.find(", ", from);
        // The comma and its space stay with the part before them, so "a, b" splits into "a, " and
        // "b" and no character is lost.
        const std::size_t to = comma == std::string::npos ? text.size() : comma + 2;
        const std::string_view part = std::string_view(text).substr(from, to - from);
        const double partWidth = textWidth(part, keySize);
        // An empty line accepts a part of whatever width; without that test an overlong first part
        // would push an empty piece. Such a part is cut further down.
        if (!line.empty() && lineWidth + partWidth > room) {
            pieces.push_back(line);
            line.clear();
            lineWidth = 0;
        }
        line += part;
        lineWidth += partWidth;
        from = to;
    }
    pieces.push_back(line);
    for (std::string& piece : pieces) {
        if (textWidth(piece, keySize) > room)
            piece = cut(piece, room);
    }
    return pieces;
}

}  // namespace

CommandKey::CommandKey(const std::vector<Entry>& entries, const std::string& heading) {
    if (entries.empty())
        return;
    const double left = margin;
    const double inner = pictureWidth - 2 * margin;
    lines_.push_back({left, 14, heading, keyHeadingSize, true});

    int highest = 0;
    // The number column is measured from the highest number, in bold as it is drawn, so entries
    // need not come in order.
    for (const Entry& entry : entries)
        highest = std::max(highest, entry.number);
    const double numberWidth = textWidth(std::to_string(highest), keySize, true) + numberGap;
    std::vector<std::vector<std::string>> pieces;
    pieces.reserve(entries.size());
    double widest = 0;
    bool anyWrapped = false;
    for (const Entry& entry : entries) {
        pieces.push_back(wrapped(entry.text, inner - numberWidth));
        anyWrapped = anyWrapped || pieces.back().size() > 1;
        for (const std::string& piece : pieces.back())
            widest = std::max(widest, textWidth(piece, keySize));
    }
    const double columnWidth = numberWidth + widest + columnGap;
    // The last column needs no gap after it, so one gap is added to the room: with 576 inside and
    // columns of 200, 600 / 200 gives 3, where 576 / 200 would give 2. Once an entry wraps, a
    // single column is used, because the grid below allows one line per entry.
    const std::size_t columns =
        anyWrapped
            ? 1
            : std::max<std::size_t>(
                  1, static_cast<std::size_t>(std::floor((inner + columnGap) / columnWidth)));
    // Rounds up: 7 entries in 3 columns make 3 rows, and index 6 lands in column 2, row 0.
    const std::size_t rows = (entries.size() + columns - 1) / columns;

    const double firstBaseline = headingRoom + 11;
    std::size_t linesDown = 0;  // of the one column, when entries wrap
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::size_t column = anyWrapped ? 0 : index / rows;
        const std::size_t row = anyWrapped ? linesDown : index % rows;
        const double x = left + static_cast<double>(column) * columnWidth;
        const double baseline = firstBaseline + static_cast<double>(row) * keyLineHeight;
        const std::string number = std::to_string(entries[index].number);
        // Numbers end at one edge, so that their texts start at one.
        lines_.push_back({x + numberWidth - numberGap - textWidth(number, keySize, true), baseline,
                          number, keySize, true});
        for (std::size_t piece = 0; piece < pieces[index].size(); ++piece) {
            lines_.push_back({x + numberWidth,
                              baseline + static_cast<double>(piece) * keyLineHeight,
                              pieces[index][piece], keySize, false});
        }
        // Counts pieces rather than entries, so that after an entry of two lines the next one
        // starts two lines lower.
        linesDown += pieces[index].size();
    }
    const std::size_t lineCount = anyWrapped ? linesDown : rows;
    // Three rows give 20 + 3 * 15 + 6 = 71.
    height_ = headingRoom + static_cast<double>(lineCount) * keyLineHeight + bottomRoom;
}

}  // namespace nimbrel_sim
