// A line's runs of one direction and script, in the order they are seen:
// a table of names (Latin, Hebrew, Arabic, mixed with digits and Latin),
// each with its runs as seen left to right; and a right-to-left run's
// characters put in the order they are seen for a renderer that cannot
// shape, each letter keeping its marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text_direction.h"

namespace {

// The runs as seen left to right: "TEXT/LEVEL/SCRIPT" each, joined by '|'.
std::string seen(const std::string& text) {
    const std::vector<engine::TextRun> runs = engine::textRuns(text);
    std::string out;
    for (size_t i : engine::visualOrder(runs)) {
        const engine::TextRun& r = runs[i];
        if (!out.empty()) out += "|";
        out += text.substr(r.from, r.to - r.from) + "/" + std::to_string(r.level) + "/" + (r.script ? r.script : "-");
    }
    return out;
}

const std::string kOri = "\u05D0\u05D5\u05E8\u05D9";  // Hebrew, four letters
const std::string kAli = "\u0639\u0644\u064A";        // Arabic, three letters

TEST(TextDirection, RunsAreSeenInTheirLinesOrder) {
    struct Case {
        std::string text, runs;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"Rider-1234", "Rider-1234/0/-", false},
        {kOri, kOri + "/1/Hebr", true},
        {kAli, kAli + "/1/Arab", true},
        // Digits run left to right inside a right-to-left line, at its left.
        {kOri + " 12", "12/2/Hebr|" + kOri + " /1/Hebr", true},
        // Latin inside a Hebrew line: its own run, left to right, and the
        // space between two directions goes with the line.
        {kOri + " Bob", "Bob/2/-|" + kOri + " /1/Hebr", true},
        // A Hebrew word inside a Latin line keeps its place, drawn right to left.
        {"Bob " + kOri + "!", "Bob /0/-|" + kOri + "/1/Hebr|!/0/Hebr", false},
        // Digits after it: seen at its left, in their order ("Bob 7", then the Hebrew).
        {"Bob " + kOri + " 7", "Bob /0/-|7/2/Hebr|" + kOri + " /1/Hebr", false},
        // Signs before the first letter of a right-to-left line go with it (to its right).
        {"- " + kAli, "- " + kAli + "/1/Arab", true},
        {"\u0930\u093E\u091C", "\u0930\u093E\u091C/0/Deva", false},  // Devanagari: to be shaped, left to right
        // A name in a line of ours between left-to-right marks: the line
        // left to right, the digits after the name the line's.
        {"\u200E" + kOri + "\u200E:  2.  3", "\u200E/0/-|" + kOri + "/1/Hebr|\u200E:  2.  3/0/-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::lineRunsRightToLeft(c.text), c.rightToLeft);
        EXPECT_EQ(seen(c.text), c.runs);
    }
    EXPECT_FALSE(engine::needsLayout("Zo\u00EB \u0141ukasz", engine::textRuns("Zo\u00EB \u0141ukasz")));
    EXPECT_TRUE(engine::needsLayout(kOri, engine::textRuns(kOri)));
    EXPECT_TRUE(engine::needsLayout("a\u200Eb", engine::textRuns("a\u200Eb")));
}

TEST(TextDirection, RunsSplitWhereTheFaceChanges) {
    const std::string text = "Ab" + kOri;
    const auto runs = engine::textRuns("AbC", [](uint32_t code) { return code == 'b' ? 1 : 0; });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].face, 1);
    EXPECT_EQ(runs[1].from, 1u);
    EXPECT_EQ(runs[1].to, 2u);
    EXPECT_EQ(engine::textRuns(text).size(), 2u);
}

TEST(TextDirection, AMirroredRunKeepsEachLettersMarks) {
    EXPECT_EQ(engine::mirrored(kOri), "\u05D9\u05E8\u05D5\u05D0");
    // Shin with its dot and a qamats: the marks stay after their letter.
    EXPECT_EQ(engine::mirrored("\u05E9\u05C1\u05B8\u05DC"), "\u05DC\u05E9\u05C1\u05B8");
    EXPECT_EQ(engine::mirrored(""), "");
}

}  // namespace
