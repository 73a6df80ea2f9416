/*
 * Converts between raw bytes and the backslash escapes used in scripts and messages. unescapeText
 * turns escapes into bytes and throws a ScriptError at one it does not know; quote goes the other
 * way and writes bytes as printable ASCII between double quotes, and displayName falls back on
 * quote for names that cannot stand bare. The two directions agree: what quote shows in full,
 * unescapeText reads back once the outer quotes are off.
 */
#include "text_escapes.h"

#include <algorithm>
#include <cstdio>

#include "script_errors.h"

namespace nimbrel_sim {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string unescapeText(std::string_view text) {
    std::string bytes;
    // An escape is longer than the byte it stands for, so the result fits in this space.
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            bytes += text[at];
            continue;
        }
        // Steps on to the character that picks the escape; the loop's own step then passes it.
        if (++at == text.size()) {
            throw ScriptError("the text ends in a lone backslash; write \\\\ for a backslash");
        }
        switch (text[at]) {
            case 't':
                bytes += '\t';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'v':
                bytes += '\v';
                break;
            case 'f':
                bytes += '\f';
                break;
            case 'r':
                bytes += '\r';
                break;
            // Takes a single 0, not an octal number: \012 is a zero byte followed by the
            // characters 12.
            case '0':
                bytes += '\0';
                break;
            case '\\':
                bytes += '\\';
                break;
            case 'x': {
                // A digit past the end of the text counts as -1, so one test catches both short
                // and wrong input. For \x41 the digits 4 and 1 give 4 * 16 + 1 = 65.
                const int high = at + 1 < text.size() ? hexDigitValue(text[at + 1]) : -1;
                const int low = at + 2 < text.size() ? hexDigitValue(text[at + 2]) : -1;
                if (high < 0 || low < 0) {
                    throw ScriptError("\\x needs two hexadecimal digits, as in \\x09");
                }
                bytes += static_cast<char>(high * 16 + low);
                at += 2;
                break;
            }
            default:
                throw ScriptError("a backslash before " + quote(text.substr(at, 1)) +
                                  " is no escape; the escapes are \\t \\n \\v \\f \\r \\0 "
                                  "\\\\ \\xHH");
        }
    }
    return bytes;
}

// The limit counts bytes of the input, not of the escaped output. With a limit of 40, a text of 50
// bytes shows its first 40 and then, after the closing quote, the note that it has 50 bytes.
std::string quote(std::string_view text, std::size_t limit) {
    std::string out = "\"";
    const std::size_t shown = text.size() > limit ? limit : text.size();
    for (std::size_t at = 0; at < shown; ++at) {
        // Where char is signed, byte 0xe9 would be negative and print as ffffffe9.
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
                // Written as a hexadecimal escape because unescapeText knows no backslash-quote.
                out += "\\x22";
                break;
            default:
                if (byte >= 0x20 && byte < 0x7f) {
                    out += static_cast<char>(byte);
                } else {
                    char escape[5];
                    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                    out += escape;
                }
        }
    }
    out += '"';
    if (shown < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string displayName(std::string_view name) {
    const bool plain =
        !name.empty() && name.size() <= 60 && std::all_of(name.begin(), name.end(), [](char c) {
            // Bytes from 0x80 up fail one of the first two tests whether char is signed or not, so
            // names outside ASCII are quoted.
            return c > ' ' && c < 0x7f && c != '"' && c != '\\';
        });
    return plain ? std::string(name) : quote(name, 60);
}

}  // namespace nimbrel_sim
