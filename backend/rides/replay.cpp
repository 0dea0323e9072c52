// Reading and writing replay files (the format is described in replay.h).
#include "backend/rides/replay.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/files/atomic_file.h"
#include "engine/files/package_read.h"
#include "engine/store/store_file.h"

namespace desktop {
namespace {

constexpr const char* kHeader = "lanehop-replay 1";
constexpr const char* kHeaderRide = "lanehop-replay 2";
constexpr const char* kSavePrefix = "save ";
constexpr const char* kRideLine = "ride";
constexpr const char* kRandomPrefix = "random ";
constexpr const char* kTokenPrefix = "token ";
// A ride token is one word of letters, digits, '.', '_' and '-'.
constexpr size_t kMaxTokenBytes = 256;

struct PhaseName {
    engine::InputEvent::Kind kind;
    const char* name;
};
constexpr PhaseName kPhases[] = {
    {engine::InputEvent::Kind::TouchBegan, "began"},
    {engine::InputEvent::Kind::TouchMoved, "moved"},
    {engine::InputEvent::Kind::TouchEnded, "ended"},
};

// A replay is untrusted input: everything it says is bounded before use.
// A line longer than any the game writes is not one of ours (and without
// the bound --input /dev/zero would read for ever).
constexpr size_t kMaxLineBytes = 4096;
// About 500 years at 60 frames a second, far from where a frame count
// could wrap into the negative.
constexpr uint64_t kMaxFrame = uint64_t(1) << 40;
// Design points reach +-1136; a touch a few screens away is still harmless.
constexpr float kMaxCoordinate = 100000.0f;
constexpr int64_t kMaxTouchId = INT_MAX;
// A day of play records a few megabytes; a file beyond this would only be
// read into memory event by event.
constexpr int64_t kMaxReplayBytes = 64 << 20;

// A decimal number of digits only, at most max.
bool parseBounded(const std::string& word, uint64_t max, uint64_t& out) {
    if (word.empty() || word.size() > 20) return false;
    uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = uint64_t(c - '0');
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

bool parseFrame(const std::string& word, uint64_t& frame) { return parseBounded(word, kMaxFrame, frame); }

// A finite number within the bounds; no NaN, infinity or hex float.
bool parseFloat(const std::string& word, float& value) {
    if (word.empty() || word.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtof(word.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(value) && std::fabs(value) <= kMaxCoordinate;
}

// The bytes a terminal would act on, shown as \xHH instead.
std::string escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= ' ' && c < 127 && c != '\\') {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// One line, at most kMaxLineBytes; false at the end of the file, or with
// tooLong set when the line goes on past the bound.
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c;
    while ((c = in.get()) != EOF) {
        if (c == '\n') return true;
        if (line.size() == kMaxLineBytes) return tooLong = true;
        line += char(c);
    }
    return !line.empty();
}

// "began ID X Y" and its kin, after the frame.
bool parseTouch(const std::string& phase, std::istringstream& words, engine::InputEvent& event) {
    for (const PhaseName& p : kPhases) {
        if (phase != p.name) continue;
        std::string id, x, y, extra;
        words >> id >> x >> y;
        uint64_t touchId = 0;
        if (!parseBounded(id, kMaxTouchId, touchId)) return false;
        engine::Vec2 at;
        if (!parseFloat(x, at.x) || !parseFloat(y, at.y) || (words >> extra)) return false;
        event = engine::InputEvent::touch(p.kind, int(touchId), at);
        return true;
    }
    return false;
}

// One event line; the reason in error when it is not understood.
bool parseEventLine(const std::string& line, Replay& replay, std::string& error) {
    std::istringstream words(line);
    std::string frameWord, what;
    words >> frameWord >> what;
    ReplayEvent event;
    // Only the end line may say 0 (a session that ran no frame).
    if (!parseFrame(frameWord, event.frame))
        return error = "expected a frame number from 0 to " + std::to_string(kMaxFrame), false;
    if (replay.ended) return error = "event after the end line", false;
    uint64_t last = replay.events.empty() ? 0 : replay.events.back().frame;
    if (event.frame < last) return error = "frame " + frameWord + " comes after frame " + std::to_string(last), false;
    if (what == "end") {
        std::string extra;
        if (words >> extra) return error = "unexpected '" + extra + "'", false;
        replay.endFrame = event.frame;
        replay.ended = true;
        return true;
    }
    if (event.frame == 0) return error = "events start at frame 1", false;
    if (what == "key") {
        std::string name, extra;
        words >> name;
        engine::Key key;
        if (!engine::keyFromName(name.c_str(), key) || (words >> extra)) return error = "unknown key '" + name + "'", false;
        event.event = engine::InputEvent::keyPress(key);
    } else if (!parseTouch(what, words, event.event)) {
        return error = "expected began, moved, ended ID X Y (ID 0 to " + std::to_string(kMaxTouchId) +
                       ", X and Y finite, within " + std::to_string(int(kMaxCoordinate)) + "), key NAME or end", false;
    }
    replay.events.push_back(event);
    return true;
}

// "random A B C": three words of 0..65535.
bool parseRandomState(const std::string& line, Replay& replay) {
    std::istringstream words(line.substr(std::strlen(kRandomPrefix)));
    std::string word, extra;
    for (uint16_t& part : replay.randomState) {
        uint64_t value = 0;
        if (!(words >> word) || !parseFrame(word, value) || value > 0xFFFF) return false;
        part = uint16_t(value);
    }
    if (words >> extra) return false;
    replay.hasRandomState = true;
    return true;
}

// "token T": one word, the ride server's ticket for the ride.
bool parseToken(const std::string& line, Replay& replay) {
    const std::string token = line.substr(std::strlen(kTokenPrefix));
    if (token.empty() || token.size() > kMaxTokenBytes || !replay.token.empty()) return false;
    for (char c : token)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    replay.token = token;
    return true;
}

// The version-2 lines; the reason in error when one is out of place.
void parseRideLine(const std::string& line, int version, Replay& replay, std::string& error) {
    if (version < 2) error = std::string("'") + line + "' needs the first line '" + kHeaderRide + "'";
    else if (!replay.events.empty() || replay.ended) error = "'" + line + "' after the first event";
    else if (line == kRideLine) replay.startsAtRide = true;
    else if (line.rfind(kTokenPrefix, 0) == 0) {
        if (!parseToken(line, replay))
            error = "expected one token T of at most " + std::to_string(kMaxTokenBytes) +
                    " letters, digits, '.', '_' or '-'";
    } else if (!parseRandomState(line, replay)) error = "expected random A B C, each 0 to 65535";
}

bool isRideLine(const std::string& line) {
    return line == kRideLine || line.rfind(kRandomPrefix, 0) == 0 || line.rfind(kTokenPrefix, 0) == 0;
}

// The lines of a replay read from `in`; path names it in the errors.
bool parseReplay(std::istream& in, const std::string& path, Replay& replay, std::string& error);

}  // namespace

bool readReplay(const std::string& path, Replay& replay, std::string& error) {
    replay = Replay{};
    struct stat info {};
    const bool known = stat(path.c_str(), &info) == 0;
    if (known && S_ISDIR(info.st_mode))
        return error = escaped(path) + ": cannot read it: " + std::strerror(EISDIR), false;
    if (known && S_ISREG(info.st_mode) && info.st_size > kMaxReplayBytes)
        return error = escaped(path) + ": larger than " + std::to_string(kMaxReplayBytes >> 20) + " MB, not a replay", false;
    std::ifstream in(path);
    if (!in) return error = escaped(path) + ": cannot read it: " + std::strerror(errno), false;
    return parseReplay(in, path, replay, error);
}

bool readKeptReplay(const std::string& path, size_t maxBytes, Replay& replay, std::string& error) {
    replay = Replay{};
    std::string text, why;
    if (!engine::readPlainFile(path, maxBytes, text, why)) return error = escaped(path) + ": cannot read it: " + why, false;
    std::istringstream in(text);
    return parseReplay(in, path, replay, error);
}

namespace {

bool parseReplay(std::istream& in, const std::string& path, Replay& replay, std::string& error) {
    std::string line;
    uint64_t number = 0;
    int version = 0;  // 0 until the first line is read
    bool tooLong = false;
    while (readLine(in, line, tooLong)) {
        ++number;
        if (tooLong) {
            return error = escaped(path) + ":" + std::to_string(number) + ": a line longer than " +
                           std::to_string(kMaxLineBytes) + " bytes",
                   false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        if (version == 0) {
            version = line == kHeader ? 1 : line == kHeaderRide ? 2 : 0;
            if (version != 0) continue;
            why = std::string("expected the first line '") + kHeader + "' or '" + kHeaderRide + "'";
        } else if (isRideLine(line)) {
            parseRideLine(line, version, replay, why);
        } else if (line.rfind(kSavePrefix, 0) == 0) {
            std::string key, value, saveWhy;
            if (!replay.events.empty() || replay.ended) why = "saved state after the first event";
            else if (!engine::store_file::parseLine(line.substr(std::strlen(kSavePrefix)), key, value, saveWhy))
                why = "saved game: " + saveWhy;
            else replay.savedState.push_back(key + " = " + value);
        } else {
            parseEventLine(line, replay, why);
        }
        if (!why.empty()) return error = escaped(path + ":" + std::to_string(number) + ": " + why), false;
    }
    if (in.bad()) return error = escaped(path) + ": cannot read it: " + std::strerror(errno), false;
    if (version == 0) return error = escaped(path) + ": empty, not a replay", false;
    return true;
}

}  // namespace

bool readReplayText(const std::string& text, const std::string& name, Replay& replay, std::string& error) {
    replay = Replay{};
    std::istringstream in(text);
    return parseReplay(in, name, replay, error);
}

std::string replayLine(const ReplayEvent& event) {
    char text[128];
    const engine::InputEvent& e = event.event;
    if (e.kind == engine::InputEvent::Kind::KeyPressed) {
        std::snprintf(text, sizeof text, "%llu key %s", (unsigned long long)event.frame, engine::keyName(e.key));
        return text;
    }
    const char* phase = "began";
    for (const PhaseName& p : kPhases)
        if (p.kind == e.kind) phase = p.name;
    // %.9g gives back the same float when read again.
    std::snprintf(text, sizeof text, "%llu %s %d %.9g %.9g", (unsigned long long)event.frame, phase, e.touchId,
                  double(e.at.x), double(e.at.y));
    return text;
}

std::string replayText(const Replay& replay) {
    std::string text = replay.startsAtRide || replay.hasRandomState || !replay.token.empty() ? kHeaderRide : kHeader;
    text += '\n';
    if (replay.startsAtRide) text += std::string(kRideLine) + '\n';
    if (replay.hasRandomState) {
        text += kRandomPrefix;
        for (size_t i = 0; i < replay.randomState.size(); ++i)
            text += (i ? " " : "") + std::to_string(replay.randomState[i]);
        text += '\n';
    }
    if (!replay.token.empty()) text += kTokenPrefix + replay.token + '\n';
    text += "# saved game at the start\n";
    for (const std::string& line : replay.savedState) text += kSavePrefix + line + '\n';
    for (const ReplayEvent& event : replay.events) text += replayLine(event) + '\n';
    if (replay.endFrame > 0) text += std::to_string(replay.endFrame) + " end\n";
    return text;
}

bool saveReplay(const std::string& path, const Replay& replay, std::string& error) {
    return engine::writeFileAtomically(path, replayText(replay), error);
}

ReplayWriter::~ReplayWriter() {
    if (file_) std::fclose(file_);
}

bool ReplayWriter::open(const std::string& path, const std::vector<std::string>& savedState, std::string& error) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return error = "lanehop: cannot write the replay " + escaped(path) + ": " + std::strerror(errno), false;
    writeLine(std::string(kHeader) + "\n# saved game at the start");
    for (const std::string& line : savedState) writeLine(kSavePrefix + line);
    if (!error_.empty()) return error = error_, false;
    return true;
}

void ReplayWriter::writeLine(const std::string& line) {
    if (!file_ || !error_.empty()) return;
    errno = 0;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
        error_ = "lanehop: cannot write the replay " + escaped(path_) + ": " + std::strerror(errno ? errno : EIO);
}

void ReplayWriter::add(uint64_t frame, const engine::InputEvent& event) { writeLine(replayLine({frame, event})); }

void ReplayWriter::addComment(const std::string& text) { writeLine("# " + text); }

bool ReplayWriter::finish(uint64_t frames, std::string& error) {
    if (!file_) return true;
    writeLine(std::to_string(frames) + " end");
    if (std::fclose(file_) != 0 && error_.empty())
        error_ = "lanehop: cannot write the replay " + escaped(path_) + ": " + std::strerror(errno);
    file_ = nullptr;
    if (!error_.empty()) return error = error_, false;
    return true;
}

}  // namespace desktop
