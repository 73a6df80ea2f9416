// Turns the escapes of a script's text into the bytes they stand for.
#include "script/text_escapes.h"

#include "script/errors.h"
#include "text/escapes.h"
#include "text/quoting.h"

namespace nimbrel_sim {

namespace {

// Decodes a script's text in one pass from left to right: ordinary characters are copied, letter
// escapes are looked up with escapeOfLetter, and hexadecimal escapes are built from two digits.
// hexDigitValue gives -1 for a character that is no digit, and unescapeText uses the same -1 for a
// digit missing at the end, so one test refuses both.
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
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            bytes += text[at];
            continue;
        }
        if (++at == text.size()) {
            throw ScriptError("the text ends in a lone backslash; write \\\\ for a backslash");
        }
        if (const TextEscape* escape = escapeOfLetter(text[at])) {
            bytes += escape->byte;
        } else if (text[at] == hexEscapeLetter) {
            const int high = at + 1 < text.size() ? hexDigitValue(text[at + 1]) : -1;
            const int low = at + 2 < text.size() ? hexDigitValue(text[at + 2]) : -1;
            if (high < 0 || low < 0) {
                throw ScriptError("\\x needs two hexadecimal digits, as in \\x09");
            }
            bytes += static_cast<char>(high * 16 + low);
            // For \x09 the byte is 0 * 16 + 9 = 9. This step stops on the second digit, and the
            // loop's own ++at passes it.
            at += 2;
        } else {
            throw ScriptError("a backslash before " + quote(text.substr(at, 1)) +
                              " is no escape; the escapes are " + std::string(escapeList));
        }
    }
    return bytes;
}

}  // namespace nimbrel_sim
