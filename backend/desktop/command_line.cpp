// The `lanehop` command line: one table of options, each with its help line
// and the code that merges its value into RunOptions.
#include "backend/desktop/command_line.h"

#include "backend/world/server_url.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <set>

namespace desktop {
namespace {

// Whole-string decimal integer in [min, max].
bool parseInteger(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    // strtoll would accept a leading plus sign or space, so both are refused beforehand. A minus
    // sign goes through to the range check, where a min of 1 stops it.
    if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise be taken
    // for this number's.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // end must have reached the terminator: "12x" stops at the x and fails, and so does "abc",
    // where end never moves. out is written only after every check has passed.
    if (errno != 0 || *end != '\0' || value < min || value > max) return false;
    out = value;
    return true;
}

// A window up to 16384 pixels a side; a video up to 2160 (4K's short side:
// what phones and the encoders' common levels take -- and a 4096 x 4096
// video took 5 GB of memory for two seconds).
constexpr int64_t kMostWindowSide = 16384;
constexpr int64_t kMostVideoSide = 2160;

// "WIDTHxHEIGHT", both from 1 to `most` pixels.
bool parseWindowSize(const std::string& text, int& width, int& height, int64_t most = kMostWindowSide) {
    // The first x splits the text, so "480x852" gives 480 and 852, while "1x2x3" leaves "2x3" for
    // the height, which parseInteger refuses.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int64_t w = 0, h = 0;
    if (!parseInteger(text.substr(0, x), 1, most, w) || !parseInteger(text.substr(x + 1), 1, most, h))
        return false;
    // Both sides are parsed into locals first, so a bad height does not leave a new width behind.
    width = int(w);
    height = int(h);
    return true;
}

// "FRAME:FILE", the frame from 1.
bool parseScreenshot(const std::string& text, ScreenshotRequest& shot) {
    size_t colon = text.find(':');
    // Splitting at the first colon lets the file name hold more of them: "60:a:b.png" is frame 60
    // and file "a:b.png". An empty file name is refused.
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    int64_t frame = 0;
    if (!parseInteger(text.substr(0, colon), 1, INT64_MAX, frame)) return false;
    shot.frame = uint64_t(frame);
    shot.file = text.substr(colon + 1);
    return true;
}

// One row drives both parsing and help: a null value tells parseCommandLine that the option takes
// no argument, and repeatable exempts it from the check for duplicates.
struct Option {
    const char* name;
    const char* value;  // the value's name in the help, or nullptr for a switch
    const char* help;
    bool repeatable;
    // Merges the value; false when the value is bad.
    std::function<bool(RunOptions&, const std::string&)> apply;
};

// The table is built on the first call and lives until the program ends, so the pointers
// findOption returns stay valid. Its order is the order of the help text.
const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"--fullscreen", nullptr, "start in full screen (F11 toggles it)", false,
         [](RunOptions& o, const std::string&) { return o.fullscreen = true; }},
        {"--window", "WxH", "window size in pixels, e.g. 480x852", false,
         [](RunOptions& o, const std::string& v) { return parseWindowSize(v, o.windowWidth, o.windowHeight); }},
        {"--data-dir", "DIR", "folder for the saved game (default: the user's data folder)", false,
         [](RunOptions& o, const std::string& v) { o.dataDir = v; return !v.empty(); }},
        {"--assets", "DIR", "folder of the game's pictures, sounds and fonts", false,
         [](RunOptions& o, const std::string& v) { o.assetsDir = v; return !v.empty(); }},
        {"--headless", nullptr, "run without a window on a virtual clock, as fast as the machine goes", false,
         [](RunOptions& o, const std::string&) { return o.headless = true; }},
        {"--frames", "N", "stop after N frames (60 a second)", false,
         [](RunOptions& o, const std::string& v) { return parseInteger(v, 1, INT64_MAX, o.frames); }},
        {"--screenshot", "FRAME:FILE", "save a PNG of the screen after that frame (repeatable)", true,
         [](RunOptions& o, const std::string& v) {
             ScreenshotRequest shot;
             if (!parseScreenshot(v, shot)) return false;
             o.screenshots.push_back(shot);
             return true;
         }},
        {"--input", "FILE", "play a replay file (see the README)", false,
         [](RunOptions& o, const std::string& v) { o.inputFile = v; return !v.empty(); }},
        {"--record", "FILE", "write this session's input to a replay file", false,
         [](RunOptions& o, const std::string& v) { o.recordFile = v; return !v.empty(); }},
        {"--video", "FILE", "make an MP4 video of the --input replay (with --headless)", false,
         [](RunOptions& o, const std::string& v) { o.videoFile = v; return !v.empty(); }},
        {"--video-size", "WxH", "the video's size in pixels, even numbers up to 2160 (default 640x1136)", false,
         [](RunOptions& o, const std::string& v) {
             // The size is stored before the evenness test, so 641x1136 reaches the options and is
             // then refused; parseCommandLine discards those options on failure.
             return parseWindowSize(v, o.videoWidth, o.videoHeight, kMostVideoSide) && o.videoWidth % 2 == 0 &&
                    o.videoHeight % 2 == 0;
         }},
        {"--autoplay", nullptr, "let a bot play: rides, results, the shop now and then", false,
         [](RunOptions& o, const std::string&) { return o.autoplay = true; }},
        {"--stats", nullptr, "show the statistics display in the window (F3 toggles it)", false,
         [](RunOptions& o, const std::string&) { return o.stats = true; }},
        {"--stats-log", "FILE", "write one line of frame statistics a frame to FILE (see the README)", false,
         [](RunOptions& o, const std::string& v) { o.statsLog = v; return !v.empty(); }},
        {"--server", "URL", "the world's board to send rides to, e.g. http://127.0.0.1:8080 (default: none, or LANEHOP_SERVER)", false,
         [](RunOptions& o, const std::string& v) {
             std::string why;
             return world::checkServerUrl(v, o.server, why);
         }},
        {"--help", nullptr, "show this help", false, [](RunOptions& o, const std::string&) { return o.help = true; }},
        {"--version", nullptr, "show the version", false,
         [](RunOptions& o, const std::string&) { return o.version = true; }},
    };
    return table;
}

// Names must match in full, dashes included, so a shortened "--head" is unknown.
const Option* findOption(const std::string& name) {
    for (const Option& option : options())
        if (name == option.name) return &option;
    return nullptr;
}

// Starts from a fresh result, so a failed parse hands back default options, not the ones merged so
// far.
ParseResult failure(const std::string& what) {
    ParseResult result;
    result.ok = false;
    result.error = "lanehop: " + what + "; use --help";
    return result;
}

// Options that make no sense together, after everything is merged.
std::string conflict(const RunOptions& o) {
    // A windowWidth above 0 means --window was given, since parseWindowSize takes nothing below 1.
    // In the same way, negative frames on the next check mean --frames was not given.
    if (o.headless && (o.fullscreen || o.windowWidth > 0)) return "--fullscreen and --window need a window, not --headless";
    if (o.headless && o.frames < 0 && o.inputFile.empty()) return "--headless needs --frames N or --input FILE";
    if (!o.inputFile.empty() && !o.server.empty()) return "--input plays a replay, which is never sent: no --server with it";
    if (!o.recordFile.empty() && !o.server.empty())
        return "--record keeps a session that plays again without a server (the server deals the rides' dice): no --server with it";
    if (!o.inputFile.empty() && o.autoplay) return "--input and --autoplay cannot be combined";
    // Without the emptiness test, two options that were both left out would compare equal and be
    // reported as a clash.
    if (!o.inputFile.empty() && o.inputFile == o.recordFile) return "--record would overwrite the --input file";
    if (!o.videoFile.empty() && (!o.headless || o.inputFile.empty())) return "--video needs --headless and --input FILE";
    if (!o.videoFile.empty() && o.videoFile == o.inputFile) return "--video would overwrite the --input file";
    return {};
}

}  // namespace

// Merges the arguments from left to right and stops at the first bad one. Clashes between options
// are looked for only after the loop, so the order in which they were typed does not matter.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        size_t equals = name.find('=');
        // "--frames=600" becomes the name "--frames" and the value "600". Only the first equals
        // sign splits, so a value may contain others.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        const Option* option = findOption(name);
        if (!option) return failure("unknown option '" + args[i] + "'");
        // The name is recorded without its inline value, so "--frames 5 --frames=6" counts as
        // given twice.
        if (!option->repeatable && !seen.insert(name).second) return failure(name + " given twice");
        // The flag is tested rather than the value's length, so "--headless=" is refused too.
        if (!option->value && inlineValue) return failure(name + " takes no value");
        if (option->value && !inlineValue) {
            if (i + 1 >= args.size()) return failure(name + " needs a value " + option->value);
            // Moving i on keeps the loop from reading the value as the next option.
            value = args[++i];
        }
        // A switch's apply returns the true it has just assigned, so only options with a value can
        // fail here, and option->value is not null when it is joined to the message.
        if (!option->apply(result.options, value))
            return failure("bad value '" + value + "' for " + name + " (expected " + option->value + ")");
    }
    // Help and version skip the clash check, so "--headless --help" works without --frames. A bad
    // argument anywhere on the line still fails first.
    if (result.options.help || result.options.version) return result;
    std::string clash = conflict(result.options);
    if (!clash.empty()) return failure(clash);
    return result;
}

std::string helpText() {
    std::string text =
        "Usage: lanehop [options]\n"
        "Lanehop, a portrait endless-runner. Without options it opens the game in a window.\n\n";
    for (const Option& option : options()) {
        std::string left = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
        // Pads the left column to 28 characters: "  --window WxH" is 14 long and gets 14 spaces.
        // Anything longer than 26 would still keep two spaces before its help.
        left.resize(std::max<size_t>(left.size() + 2, 28), ' ');
        text += left + option.help + "\n";
    }
    text +=
        "\nHeadless runs print one line of JSON at the end: frames, rides, scores, coins, best.\n"
        "Example: lanehop --headless --autoplay --frames 36000 --data-dir /tmp/lanehop\n";
    return text;
}

}  // namespace desktop
