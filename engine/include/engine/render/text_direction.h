// The direction and script of a line of text, for drawing names of any
// script: which characters run right to left (Hebrew, Arabic, ...), where
// each run of one direction lies once the line is laid out, and the script
// a shaper needs to join or reorder a run's letters (Arabic, the scripts
// of India, Thai, ...).
//
// The line's own direction is that of its first letter of a strong
// direction (right to left for Hebrew or Arabic, else left to right);
// digits run left to right within it, and spaces and signs between two
// runs of one direction go with them, else with the line -- the
// bidirectional algorithm's rules for a line without embeddings, which
// is what a name is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The marks that set a direction where they stand (a line's, or the
// digits' after a name); drawn as nothing.
constexpr uint32_t kLeftToRightMark = 0x200E, kRightToLeftMark = 0x200F;
// The text without them.
std::string withoutDirectionMarks(const std::string& text);

// The code point at text[i] and its length in bytes (a stray byte: itself, 1).
uint32_t codePointAt(const std::string& text, size_t i, size_t& length);

// Its first letter of a strong direction runs right to left.
bool lineRunsRightToLeft(const std::string& text);

// A part of a line, bytes [from, to), of one direction and one script.
struct TextRun {
    size_t from = 0, to = 0;
    int face = 0;                  // faceOf's number for its characters
    int level = 0;                 // odd: right to left (0, 1 or 2)
    const char* script = nullptr;  // ISO 15924 ("Arab", "Deva"...); null: none that needs shaping
    bool rightToLeft() const { return level % 2 == 1; }
};

// The line cut into runs of one level and script (and of one face, when
// `faceOf` is given: the face number of each code point), in the order
// they are read; `faceOf` may be null.
std::vector<TextRun> textRuns(const std::string& text, const std::function<int(uint32_t code)>& faceOf = {});
// Where each run lies, left to right: indices into `runs`.
std::vector<size_t> visualOrder(const std::vector<TextRun>& runs);
// A right-to-left run's characters in the order they are seen, left to
// right, each letter with its marks after it: for a renderer that cannot
// shape (the letters stay in the forms they have alone).
std::string mirrored(const std::string& run);
// True when some run of the line needs more than its characters side by
// side, left to right: one right to left, or one of a script to be shaped,
// or the text holds a direction mark.
bool needsLayout(const std::string& text, const std::vector<TextRun>& runs);

}  // namespace engine
