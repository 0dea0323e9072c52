// Replays: a session's input by frame number, in plain text, so that any
// played session can be played again exactly and ends the same way.
//
//   lanehop-replay 1
//   save KEY_MONEY = 1000        the saved game at the start, one line each
//   120 began 0 320 180          touch id 0 begins at design point (320, 180)
//   121 moved 0 300.5 180        ... moves
//   122 ended 0 300.5 180        ... ends
//   300 key right                a key press (names in engine/input/input_event.h)
//   4000 end                     the session ran 4000 frames
//
// Events of frame F are delivered just before frame F runs; frames count from
// 1. Lines are in frame order; blank lines and lines starting with '#' are
// ignored. Coordinates are design points (origin bottom-left, y up).
//
// Version 2 adds two lines, before the first event, for a replay of one ride
// (what the game keeps of every ride):
//   lanehop-replay 2
//   ride                         it starts as the ride is made, at frame 1
//   random 4660 22136 39612      the random source's state then (lrand48's
//                                three 16-bit words, low word first)
// and, optionally, a third:
//   token 5f3a...c2               the ride server's token for the ride (one
//                                word of letters, digits, '.', '_', '-'):
//                                the random state above is the one the
//                                server dealt with it; playing ignores it
// A ride replay's saved game is the one the ride was made from; its frames
// count from the ride's first. Version 1 files read as they always did.
//
// A recording ends with its stats as a comment before the end line, e.g.
//   # stats: ride state hash 3a9c0f2e41d7b655 over 2310 ride frames
// (the ride state of every frame a ride ran, folded: ride/ride_state_hash.h),
// so a recording and a recording of its playback can be compared.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/input_event.h"

namespace desktop {

struct ReplayEvent {
    uint64_t frame = 0;
    engine::InputEvent event;
};

struct Replay {
    bool startsAtRide = false;             // "ride"
    bool hasRandomState = false;           // "random A B C"
    std::array<uint16_t, 3> randomState{};
    std::string token;                     // "token T"; empty without one
    std::vector<std::string> savedState;  // "key = value" lines of the store at the start
    std::vector<ReplayEvent> events;      // in frame order
    uint64_t endFrame = 0;                // 0: the file does not say
    bool ended = false;                   // the end line was read
};

// False with one line in error ("FILE:LINE: what") when the file cannot be
// read or a line is not understood.
bool readReplay(const std::string& path, Replay& replay, std::string& error);
// A replay the game keeps itself (the board's): the same, but only from a
// plain file (a pipe in its place is refused, not waited on) of at most
// maxBytes.
bool readKeptReplay(const std::string& path, size_t maxBytes, Replay& replay, std::string& error);
// The same from a replay's text in memory; `name` stands for the file in
// the error.
bool readReplayText(const std::string& text, const std::string& name, Replay& replay, std::string& error);

// One event as a replay line (without the newline).
std::string replayLine(const ReplayEvent& event);

// A whole replay as the text of its file (version 2 when it has a ride or
// a random state, else version 1), and that text written atomically.
std::string replayText(const Replay& replay);
bool saveReplay(const std::string& path, const Replay& replay, std::string& error);

// Writes a replay as the session goes: every line reaches the file at once,
// so a session that dies still leaves what it played.
class ReplayWriter {
public:
    ReplayWriter() = default;
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // False (with a line in error) when the file cannot be made or written.
    bool open(const std::string& path, const std::vector<std::string>& savedState, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void add(uint64_t frame, const engine::InputEvent& event);
    // A "# " line (readers skip it): the session's stats at its end.
    void addComment(const std::string& text);
    // Writes the end line with the number of frames run, and closes. False
    // with a line in error when any write of the recording failed (a full
    // disk): the file does not hold the session.
    bool finish(uint64_t frames, std::string& error);

private:
    // Writes one line and flushes it; the first failure is kept in error_.
    void writeLine(const std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace desktop
