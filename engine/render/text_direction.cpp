// Text direction: each character's class (a letter running right to left
// or left to right, a digit, a mark that goes with the letter before it,
// or a space or sign), its level, runs of one level, script and face, and
// the runs reordered as the line is seen.
#include "engine/render/text_direction.h"

#include <algorithm>
#include <initializer_list>

namespace engine {
namespace {

enum class Kind { Left, Right, Digit, Mark, Neutral };

struct Range {
    uint32_t first, last;
};

bool within(uint32_t code, std::initializer_list<Range> ranges) {
    for (const Range& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

Kind kindOf(uint32_t code) {
    if (code == kLeftToRightMark) return Kind::Left;
    if (code == kRightToLeftMark) return Kind::Right;
    if ((code >= '0' && code <= '9') || within(code, {{0x0660, 0x0669}, {0x06F0, 0x06F9}, {0xFF10, 0xFF19}})) return Kind::Digit;
    if (within(code, {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
                      {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
                      {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
                      {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3}, {0x200C, 0x200D}, {0xFE00, 0xFE0F},
                      {0xFE20, 0xFE2F}}))
        return Kind::Mark;
    if (within(code, {{0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFE}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF}}))
        return Kind::Right;
    if (code < 0x80) return (code | 0x20) >= 'a' && (code | 0x20) <= 'z' ? Kind::Left : Kind::Neutral;
    if (within(code, {{0x00A0, 0x00BF}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x2000, 0x2BFF}, {0x3000, 0x3003},
                      {0xFE30, 0xFE4F}, {0xFF01, 0xFF0F}}))
        return Kind::Neutral;
    return Kind::Left;
}

// The scripts whose letters a shaper joins, reorders or stacks.
struct ScriptRange {
    uint32_t first, last;
    const char* script;
};
constexpr ScriptRange kScripts[] = {
    {0x0590, 0x05FF, "Hebr"}, {0x0600, 0x06FF, "Arab"}, {0x0700, 0x074F, "Syrc"}, {0x0750, 0x077F, "Arab"},
    {0x0780, 0x07BF, "Thaa"}, {0x07C0, 0x07FF, "Nkoo"}, {0x08A0, 0x08FF, "Arab"}, {0x0900, 0x097F, "Deva"},
    {0x0980, 0x09FF, "Beng"}, {0x0A00, 0x0A7F, "Guru"}, {0x0A80, 0x0AFF, "Gujr"}, {0x0B00, 0x0B7F, "Orya"},
    {0x0B80, 0x0BFF, "Taml"}, {0x0C00, 0x0C7F, "Telu"}, {0x0C80, 0x0CFF, "Knda"}, {0x0D00, 0x0D7F, "Mlym"},
    {0x0D80, 0x0DFF, "Sinh"}, {0x0E00, 0x0E7F, "Thai"}, {0x0E80, 0x0EFF, "Laoo"}, {0x0F00, 0x0FFF, "Tibt"},
    {0x1000, 0x109F, "Mymr"}, {0x1780, 0x17FF, "Khmr"}, {0xFB1D, 0xFB4F, "Hebr"}, {0xFB50, 0xFDFF, "Arab"},
    {0xFE70, 0xFEFE, "Arab"},
};

const char* scriptOf(uint32_t code) {
    for (const ScriptRange& r : kScripts)
        if (code >= r.first && code <= r.last) return r.script;
    return nullptr;
}

struct Letter {
    size_t from, to;
    Kind kind;
    int level;
    const char* script;
    int face;
};

}  // namespace

uint32_t codePointAt(const std::string& text, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size()) length = 1;
    if (length == 1) return lead;
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
    return code;
}

bool lineRunsRightToLeft(const std::string& text) {
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const Kind kind = kindOf(codePointAt(text, i, length));
        if (kind == Kind::Left || kind == Kind::Right) return kind == Kind::Right;
    }
    return false;
}

std::vector<TextRun> textRuns(const std::string& text, const std::function<int(uint32_t code)>& faceOf) {
    std::vector<Letter> letters;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const uint32_t code = codePointAt(text, i, length);
        letters.push_back({i, i + length, kindOf(code), 0, scriptOf(code), faceOf ? faceOf(code) : 0});
    }
    const bool rtl = lineRunsRightToLeft(text);
    const Kind lineSide = rtl ? Kind::Right : Kind::Left;
    // Each one's side for the spaces between: a mark goes with its letter;
    // a digit goes with a letter left to right before it, else it counts
    // as right to left (it runs left to right itself).
    Kind lastStrong = lineSide;
    std::vector<Kind> sides(letters.size(), Kind::Neutral);
    for (size_t i = 0; i < letters.size(); ++i) {
        Letter& l = letters[i];
        if (l.kind == Kind::Mark) l.kind = i > 0 ? letters[i - 1].kind : Kind::Neutral;
        if (l.kind == Kind::Left || l.kind == Kind::Right) lastStrong = l.kind;
        sides[i] = l.kind == Kind::Digit ? (lastStrong == Kind::Left ? Kind::Left : Kind::Right) : l.kind;
    }
    // Spaces and signs between two of one side go with them, else with the line.
    for (size_t i = 0; i < letters.size(); ++i) {
        if (sides[i] != Kind::Neutral) continue;
        Kind before = lineSide, after = lineSide;
        for (size_t k = i; k-- > 0;)
            if (sides[k] != Kind::Neutral) {
                before = sides[k];
                break;
            }
        for (size_t k = i + 1; k < letters.size(); ++k)
            if (sides[k] != Kind::Neutral) {
                after = sides[k];
                break;
            }
        letters[i].level = before == after ? (before == Kind::Right ? 1 : rtl ? 2 : 0) : (rtl ? 1 : 0);
    }
    for (size_t i = 0; i < letters.size(); ++i) {
        Letter& l = letters[i];
        if (l.kind == Kind::Digit) l.level = rtl || sides[i] == Kind::Right ? 2 : 0;
        else if (sides[i] != Kind::Neutral) l.level = sides[i] == Kind::Right ? 1 : rtl ? 2 : 0;
    }
    // Spaces, signs, digits and marks take the script of the letter before
    // them (a run's first ones, of the letter after); letters of no script
    // to be shaped are a run of their own.
    const char* script = nullptr;
    std::vector<bool> loose(letters.size(), false);
    for (size_t i = 0; i < letters.size(); ++i) {
        Letter& l = letters[i];
        const bool letter = l.kind == Kind::Left || l.kind == Kind::Right;
        if (l.script) script = l.script;
        else if (letter) script = nullptr;
        else l.script = script, loose[i] = script == nullptr;
    }
    std::vector<TextRun> runs;
    bool runLoose = false;  // the last run holds loose ones only so far
    for (size_t i = 0; i < letters.size(); ++i) {
        const Letter& l = letters[i];
        if (!runs.empty() && runs.back().level == l.level && runs.back().face == l.face &&
            (runs.back().script == l.script || loose[i] || runLoose)) {
            runs.back().to = l.to;
            if (runLoose && !loose[i]) runs.back().script = l.script, runLoose = false;
            continue;
        }
        TextRun run;
        run.from = l.from, run.to = l.to, run.face = l.face, run.level = l.level, run.script = l.script;
        runs.push_back(run);
        runLoose = loose[i];
    }
    return runs;
}

// From the highest level down to the lowest odd one, each stretch of runs
// at that level or above is turned round.
std::vector<size_t> visualOrder(const std::vector<TextRun>& runs) {
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    int highest = 0, lowestOdd = 3;
    for (const TextRun& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2 == 1) lowestOdd = std::min(lowestOdd, r.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < order.size();) {
            if (runs[order[i]].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < order.size() && runs[order[end]].level >= level) ++end;
            std::reverse(order.begin() + long(i), order.begin() + long(end));
            i = end;
        }
    }
    return order;
}

std::string mirrored(const std::string& run) {
    std::vector<std::string> clusters;
    for (size_t i = 0, length = 0; i < run.size(); i += length) {
        const uint32_t code = codePointAt(run, i, length);
        if (kindOf(code) == Kind::Mark && !clusters.empty()) clusters.back() += run.substr(i, length);
        else clusters.push_back(run.substr(i, length));
    }
    std::string out;
    for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) out += *it;
    return out;
}

bool needsLayout(const std::string& text, const std::vector<TextRun>& runs) {
    return std::any_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.level > 0 || r.script; }) ||
           withoutDirectionMarks(text).size() != text.size();
}

std::string withoutDirectionMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const uint32_t code = codePointAt(text, i, length);
        if (code != kLeftToRightMark && code != kRightToLeftMark) out.append(text, i, length);
    }
    return out;
}

}  // namespace engine
