// The key of the numbered commands, written in lines across the picture.
#include "timeline/command_key.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "timeline/style.h"
#include "timeline/text_width.h"
#include "timeline/wrapped_text.h"

namespace nimbrel_sim {

namespace {

// Lays out the key as positioned lines of text: a heading, then for each entry a bold number and
// its wrapped text. Everything is measured before anything is placed, since the number of columns
// depends on the widest number and the widest text. Entries run down one column before the next
// begins, but a single wrapped text puts all of them in one column, counted in lines instead of
// entries.
constexpr double columnGap = 24;
constexpr double numberGap = 8;
constexpr double headingRoom = 20;  // from the key's top to its first line's top
constexpr double bottomRoom = 6;

}  // namespace

CommandKey::CommandKey(const std::vector<Entry>& entries, const std::string& heading) {
    // Without entries there is no heading either.
    if (entries.empty())
        return;
    const double left = margin;
    const double inner = pictureWidth - 2 * margin;
    lines_.push_back({left, 14, heading, keyHeadingSize, true});

    int highest = 0;
    for (const Entry& entry : entries)
        highest = std::max(highest, entry.number);
    const double numberWidth = textWidth(std::to_string(highest), keySize, true) + numberGap;
    std::vector<std::vector<std::string>> pieces;
    pieces.reserve(entries.size());
    double widest = 0;
    bool anyWrapped = false;
    for (const Entry& entry : entries) {
        pieces.push_back(wrapToWidth(entry.text, inner - numberWidth, keySize));
        anyWrapped = anyWrapped || pieces.back().size() > 1;
        for (const std::string& piece : pieces.back())
            widest = std::max(widest, textWidth(piece, keySize));
    }
    const double columnWidth = numberWidth + widest + columnGap;
    // The last column needs no gap after it, so one gap is added to the room: 876 wide with
    // columns of 300 gives 900 / 300 = 3. At least one column, or the division for the rows would
    // be by zero.
    const std::size_t columns =
        anyWrapped
            ? 1
            : std::max<std::size_t>(
                  1, static_cast<std::size_t>(std::floor((inner + columnGap) / columnWidth)));
    // Rounded up: 7 entries in 3 columns take 3 rows, filled 3, 3 and 1.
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
        // Moves the next entry below all the lines of this one; read only in the one-column
        // layout.
        linesDown += pieces[index].size();
    }
    const std::size_t lineCount = anyWrapped ? linesDown : rows;
    height_ = headingRoom + static_cast<double>(lineCount) * keyLineHeight + bottomRoom;
}

}  // namespace nimbrel_sim
