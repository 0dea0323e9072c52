// The lanehop command line: what each option merges into, and the one line
// that a bad command line gets.
#include <gtest/gtest.h>

#include <sstream>

#include "backend/desktop/command_line.h"


namespace {

using desktop::parseCommandLine;
using desktop::RunOptions;

// Splits at white space as a shell would without quotes. "--window 480x852" gives two words,
// "--window=320x568" one, and an empty line gives none.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The check is a plain function pointer, which lambdas convert to as long as they capture nothing.
struct Good {
    const char* line;
    void (*check)(const RunOptions&);
};

// The first row fixes the defaults, among them -1 for a frame count that was not given, which also
// stays when --input is used alone. The --window rows show that a value may follow a space or an
// equals sign, and the first --server row that a closing slash is dropped.
const Good kGood[] = {
    {"", [](const RunOptions& o) { EXPECT_FALSE(o.headless); EXPECT_EQ(o.frames, -1); EXPECT_TRUE(o.dataDir.empty()); }},
    {"--fullscreen", [](const RunOptions& o) { EXPECT_TRUE(o.fullscreen); }},
    {"--window 480x852", [](const RunOptions& o) { EXPECT_EQ(o.windowWidth, 480); EXPECT_EQ(o.windowHeight, 852); }},
    {"--window=320x568", [](const RunOptions& o) { EXPECT_EQ(o.windowWidth, 320); EXPECT_EQ(o.windowHeight, 568); }},
    {"--data-dir /tmp/x --assets /opt/p",
     [](const RunOptions& o) { EXPECT_EQ(o.dataDir, "/tmp/x"); EXPECT_EQ(o.assetsDir, "/opt/p"); }},
    {"--headless --frames 600", [](const RunOptions& o) { EXPECT_TRUE(o.headless); EXPECT_EQ(o.frames, 600); }},
    {"--headless --input r.txt", [](const RunOptions& o) { EXPECT_EQ(o.inputFile, "r.txt"); EXPECT_EQ(o.frames, -1); }},
    {"--headless --frames 10 --screenshot 5:a.png --screenshot 10:dir/b:c.png",
     [](const RunOptions& o) {
         // The size is asserted first because the lines below index the list; the assert leaves
         // this lambda if it is wrong.
         ASSERT_EQ(o.screenshots.size(), 2u);
         EXPECT_EQ(o.screenshots[0].frame, 5u);
         EXPECT_EQ(o.screenshots[0].file, "a.png");
         EXPECT_EQ(o.screenshots[1].frame, 10u);
         EXPECT_EQ(o.screenshots[1].file, "dir/b:c.png");  // only the first colon splits
     }},
    {"--record out.txt --autoplay", [](const RunOptions& o) { EXPECT_EQ(o.recordFile, "out.txt"); EXPECT_TRUE(o.autoplay); }},
    {"--headless --autoplay --frames 1", [](const RunOptions& o) { EXPECT_TRUE(o.autoplay); EXPECT_EQ(o.frames, 1); }},
    // --help and --version win over everything else, even a clash.
    {"--headless --help", [](const RunOptions& o) { EXPECT_TRUE(o.help); }},
    {"--version", [](const RunOptions& o) { EXPECT_TRUE(o.version); }},
    {"--stats", [](const RunOptions& o) { EXPECT_TRUE(o.stats); EXPECT_TRUE(o.statsLog.empty()); }},
    {"--headless --input r --video v.mp4 --video-size 2160x2160",
     [](const RunOptions& o) { EXPECT_EQ(o.videoWidth, 2160); EXPECT_EQ(o.videoHeight, 2160); }},
    {"--headless --frames 9 --stats-log s.txt", [](const RunOptions& o) { EXPECT_FALSE(o.stats); EXPECT_EQ(o.statsLog, "s.txt"); }},
    {"--server http://127.0.0.1:8080/", [](const RunOptions& o) { EXPECT_EQ(o.server, "http://127.0.0.1:8080"); }},
    {"--server=https://board.example", [](const RunOptions& o) { EXPECT_EQ(o.server, "https://board.example"); }},
    {"--server http://[::1]:9", [](const RunOptions& o) { EXPECT_EQ(o.server, "http://[::1]:9"); }},
};

TEST(DesktopCommandLine, GoodLinesMergeIntoTheOptions) {
    for (const Good& c : kGood) {
        SCOPED_TRACE(c.line);
        desktop::ParseResult r = parseCommandLine(words(c.line));
        // A line that is refused stops the test here with the parser's own message, so the check
        // does not run on options that were never filled properly.
        ASSERT_TRUE(r.ok) << r.error;
        c.check(r.options);
    }
}

// The fragment is searched for anywhere in the error, so rows with just "bad value" leave the rest
// of the wording open.
struct Bad {
    const char* line;
    const char* mentions;  // a part of the one error line
};

// The rows go from unknown names and missing values through values out of form or range to options
// that clash. A whole value must parse: "5x" is refused although it starts with a number. Limits
// show best beside kGood: a video size of 2160x2160 is taken there while 2162 wide is refused
// here, as is the odd 641. For --server a closing slash is accepted but a path is not, and ports 0
// and 99999 lie outside 1 to 65535.
const Bad kBad[] = {
    {"--bogus", "unknown option '--bogus'"},
    {"-x", "unknown option '-x'"},
    {"frames", "unknown option 'frames'"},
    {"--window", "--window needs a value WxH"},
    {"--stats-log", "--stats-log needs a value FILE"},
    {"--stats=1", "--stats takes no value"},
    {"--window 640", "bad value '640' for --window"},
    {"--window 0x100", "bad value '0x100'"},
    {"--window 100x-5", "bad value '100x-5'"},
    {"--window 100x200x3", "bad value"},
    {"--headless --frames ten", "bad value 'ten' for --frames"},
    {"--headless --frames 0", "bad value '0' for --frames"},
    {"--headless --frames -3", "bad value '-3'"},
    {"--headless --frames 5x", "bad value '5x'"},
    {"--headless --frames 99999999999999999999", "bad value"},
    {"--screenshot 12", "bad value '12' for --screenshot"},
    {"--screenshot :a.png", "bad value"},
    {"--screenshot 3:", "bad value"},
    {"--screenshot x:a.png", "bad value"},
    {"--headless", "--headless needs --frames N or --input FILE"},
    {"--headless --frames 5 --fullscreen", "need a window"},
    {"--headless --frames 5 --window 100x100", "need a window"},
    {"--input a --autoplay", "cannot be combined"},
    {"--input a --record a", "overwrite"},
    {"--frames 5 --frames 6", "--frames given twice"},
    {"--fullscreen=yes", "--fullscreen takes no value"},
    {"--data-dir", "--data-dir needs a value DIR"},
    {"--data-dir=", "bad value '' for --data-dir"},
    {"--headless --input r --video v.mp4 --video-size 2162x1136", "bad value '2162x1136' for --video-size"},
    {"--headless --input r --video v.mp4 --video-size 640x4096", "bad value '640x4096' for --video-size"},
    {"--headless --input r --video v.mp4 --video-size 16384x16384", "bad value"},
    {"--headless --input r --video v.mp4 --video-size 641x1136", "bad value"},
    {"--server 127.0.0.1:8080", "bad value '127.0.0.1:8080' for --server"},
    {"--server ftp://h", "bad value"},
    {"--server http://h/api", "bad value"},
    {"--server http://u@h", "bad value"},
    {"--server http://h:0", "bad value"},
    {"--server http://h:99999", "bad value"},
    {"--server http://", "bad value"},
    {"--server http://h --input r", "no --server with it"},
    {"--server http://h --record r", "no --server with it"},
};

// The error has a fixed shape: it begins with the program's name, names the trouble, stays on one
// line and sends the user to --help.
TEST(DesktopCommandLine, BadLinesGiveOneLineThatPointsAtHelp) {
    for (const Bad& c : kBad) {
        SCOPED_TRACE(c.line);
        desktop::ParseResult r = parseCommandLine(words(c.line));
        ASSERT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // rfind from position 0 finds the prefix only at the very start, so 0 means that the line
        // begins with it.
        EXPECT_EQ(r.error.rfind("lanehop: ", 0), 0u) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("; use --help"), std::string::npos) << r.error;
    }
}

TEST(DesktopCommandLine, HelpListsEveryFlag) {
    std::string help = desktop::helpText();
    // The strings include the name of the value, as in "--frames N", so the help must show what an
    // option takes and not just its name.
    for (const char* flag : {"--fullscreen", "--window WxH", "--data-dir DIR", "--assets DIR", "--headless",
                             "--frames N", "--screenshot FRAME:FILE", "--input FILE", "--record FILE", "--autoplay",
                             "--help", "--version"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
