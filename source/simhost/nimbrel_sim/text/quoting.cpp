// Quotes a text with the script's escapes, and shows a name as typed where it can.
#include "text/quoting.h"

#include <algorithm>
#include <cstdio>

namespace nimbrel_sim {

std::string quote(std::string_view text, std::size_t limit) {
    std::string out = "\"";
    // The limit counts bytes of the input, not of the output, where one byte can grow to four
    // characters.
    const std::size_t shown = text.size() > limit ? limit : text.size();
    for (std::size_t at = 0; at < shown; ++at) {
        // Unsigned, because a negative char would widen to a negative int and print as more than
        // two hex digits.
        const auto byte = static_cast<unsigned char>(text[at]);
        switch (byte) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\v':
                out += "\\v";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\x22";
                break;
            default:
                if (byte >= 0x20 && byte < 0x7f) {
                    out += static_cast<char>(byte);
                } else {
                    // Four characters and the terminating null: byte 0x1b becomes \x1b.
                    char escape[5];
                    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                    out += escape;
                }
        }
    }
    out += '"';
    // The note stands after the closing quote, so it can't be taken for part of the text. 250
    // bytes at a limit of 200 end in "... (250 bytes)".
    if (shown < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// An empty name is quoted, since it would otherwise leave nothing to see. Bytes from 0x80 up fail
// the test whether char is signed or not: they are either below the space or above 0x7e.
std::string displayName(std::string_view name) {
    const bool plain =
        !name.empty() && name.size() <= 60 && std::all_of(name.begin(), name.end(), [](char c) {
            return c > ' ' && c < 0x7f && c != '"' && c != '\\';
        });
    return plain ? std::string(name) : quote(name, 60);
}

}  // namespace nimbrel_sim
