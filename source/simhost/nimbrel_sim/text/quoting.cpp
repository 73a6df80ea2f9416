// Quotes a text with the script's escapes, and shows a name as typed where it can.
#include "text/quoting.h"

#include <algorithm>
#include <cstdio>

#include "text/escapes.h"

namespace nimbrel_sim {

std::string quote(std::string_view text, std::size_t limit) {
    std::string out = "\"";
    const std::size_t shown = text.size() > limit ? limit : text.size();
    for (std::size_t at = 0; at < shown; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (const TextEscape* escape = escapeOfByte(text[at])) {
            out += '\\';
            out += escape->letter;
        } else if (byte >= 0x20 && byte < 0x7f && byte != '"') {
            out += static_cast<char>(byte);
        } else {
            // A quote too, which would end the text.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\%c%02x", hexEscapeLetter, byte);
            out += hex;
        }
    }
    out += '"';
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
