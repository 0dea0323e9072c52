// checkPlayerName: strict UTF-8 decoded by hand, each character classified
// and folded by the C library's Unicode tables (C.UTF-8).
#include "server/player_name.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace server {
namespace {

// The next character of strict UTF-8 (no overlong forms, no surrogates);
// false at a bad byte.
bool nextCharacter(const std::string& text, size_t& at, char32_t& out) {
    // The caller makes sure `at` is inside the text. Bytes are read as unsigned because a plain
    // char may be negative and would fail the range tests. On failure neither `at` nor `out` is
    // changed.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    int length = 0;
    char32_t value = 0, least = 0;
    if (first < 0x80) { length = 1; value = first; }
    else if ((first & 0xE0) == 0xC0) { length = 2; value = first & 0x1F; least = 0x80; }
    else if ((first & 0xF0) == 0xE0) { length = 3; value = first & 0x0F; least = 0x800; }
    else if ((first & 0xF8) == 0xF0) { length = 4; value = first & 0x07; least = 0x10000; }
    else return false;
    // Tested before the loop, which would otherwise read past the end of a character cut short.
    if (at + size_t(length) > text.size()) return false;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + size_t(i));
        if ((next & 0xC0) != 0x80) return false;
        value = (value << 6) | (next & 0x3F);
    }
    // `least` is the smallest value that needs this length. C3 A9 gives (3 << 6) | 0x29 = 0xE9 and
    // passes; C0 AF gives 0x2F, below 0x80, and is refused as overlong.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    at += size_t(length);
    out = value;
    return true;
}

// The reverse of nextCharacter: 0xE9 becomes C3 A9 again. The value is not checked here.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Made once and kept, without touching the process's own locale. It is null where the system lacks
// C.UTF-8, and then checkPlayerName refuses every name.
locale_t unicode() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

}  // namespace

const char* const kNameRule =
    "a name is 1 to 16 characters: letters of any script, digits, space, '-' and '_', "
    "with no space at either end, and not taken by another player";

// `folded` is written only on success. Whether another player has the name is not looked at here.
bool checkPlayerName(const std::string& name, std::string& folded) {
    locale_t locale = unicode();
    if (!locale) return false;
    std::string out;
    size_t at = 0;
    int count = 0;
    char32_t c = 0, last = 0;
    while (at < name.size()) {
        if (!nextCharacter(name, at, c)) return false;
        // Counts characters, not bytes, and stops a long input early.
        if (++count > kMostNameCharacters) return false;
        const wint_t w = wint_t(c);
        const bool allowed = c == ' ' || c == '-' || c == '_' || (c >= '0' && c <= '9') ||
                             (iswalpha_l(w, locale) && !iswcntrl_l(w, locale));
        if (!allowed) return false;
        if (count == 1 && c == ' ') return false;
        // Folds one character to one, so "Ada" and "ADA" both give "ada".
        append(out, char32_t(towlower_l(w, locale)));
        last = c;
    }
    // Catches the empty name, for which the loop never ran, and a space at the end.
    if (count == 0 || last == ' ') return false;
    folded = std::move(out);
    return true;
}

}  // namespace server
