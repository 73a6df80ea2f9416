// Cuts and breaks a text into the lines that fit, by the widths of the font.
#include "timeline/wrapped_text.h"

#include "timeline/text_width.h"

namespace nimbrel_sim {

// Widths add up character by character, so a long text costs once its length.
std::string cutToWidth(std::string_view text, double room, double size, bool bold) {
    const double ellipsis = textWidth("...", size, bold);
    double width = 0;
    std::size_t kept = 0;
    for (; kept < text.size(); ++kept) {
        const double next = textWidth(text.substr(kept, 1), size, bold);
        if (width + next + ellipsis > room)
            break;
        width += next;
    }
    return std::string(text.substr(0, kept)) + "...";
}

std::vector<std::string> wrapToWidth(const std::string& text, double room, double size, bool bold) {
    if (textWidth(text, size, bold) <= room)
        return {text};
    std::vector<std::string> pieces;
    std::string line;
    double lineWidth = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t comma = text.find(", ", from);
        const std::size_t to = comma == std::string::npos ? text.size() : comma + 2;
        const std::string_view part = std::string_view(text).substr(from, to - from);
        const double partWidth = textWidth(part, size, bold);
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
        if (textWidth(piece, size, bold) > room)
            piece = cutToWidth(piece, room, size, bold);
    }
    return pieces;
}

}  // namespace nimbrel_sim
