// The `lanehop` command line: every option merges into one RunOptions here,
// and nowhere else. An unknown option or a bad value gives one line that
// ends in "use --help".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct ScreenshotRequest {
    uint64_t frame = 0;  // taken after this frame has run (frames count from 1)
    std::string file;
};

struct RunOptions {
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0;  // 0: the design scaled to fit the screen
    std::string dataDir;                    // empty: the user's save folder (headless: a temporary one)
    std::string assetsDir;                  // empty: the baked package found next to or above the binary
    bool headless = false;
    int64_t frames = -1;                    // -1: no limit (headless: the replay's length)
    std::vector<ScreenshotRequest> screenshots;
    std::string inputFile;                  // a replay to play
    std::string recordFile;                 // where to write a replay of this session
    std::string videoFile;                  // an MP4 of the --input replay (headless)
    int videoWidth = 640, videoHeight = 1136;
    // Not an option: the program the video's child process runs (tests,
    // which are other programs, name lanehop here).
    std::string program = "/proc/self/exe";
    bool autoplay = false;
    bool stats = false;                     // the statistics display (window)
    std::string statsLog;                   // one line of frame statistics a frame
    std::string server;                     // the world's board, "http://HOST:PORT"; empty: offline
    bool help = false;
    bool version = false;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // one line, when not ok
    RunOptions options;
};

// args: the arguments after the program name.
ParseResult parseCommandLine(const std::vector<std::string>& args);

// The --help text: every flag, one line each.
std::string helpText();

}  // namespace desktop
