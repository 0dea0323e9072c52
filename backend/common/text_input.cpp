// TextInput: what every host's field keeps of what is typed.
#include "backend/common/text_input.h"

#include <cstdint>

namespace backend {
namespace {

// The length of the UTF-8 sequence at text[i] and its code point; 0 when it
// is not a well-formed one (a stray byte, an overlong form, a surrogate).
size_t sequenceAt(const std::string& text, size_t i, uint32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool isControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

std::string fieldText(const std::string& text, size_t most, bool multiline) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < text.size() && count < most;) {
        uint32_t code = 0;
        const size_t length = sequenceAt(text, i, code);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!isControl(code) || (multiline && code == '\n')) {
            out.append(text, i, length);
            ++count;
        }
        i += length;
    }
    return out;
}

std::string withoutLastCharacter(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
    return text.substr(0, end > 0 ? end - 1 : 0);
}

size_t codePointCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace backend
