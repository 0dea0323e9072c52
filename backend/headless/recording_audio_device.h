// RecordingAudioDevice: the sound device of tests and headless runs. Plays
// nothing; records every call, and finishes sounds on the virtual clock using
// each file's real duration (read from the decoded file), so finished
// notifications can be tested.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace backend {

class RecordingAudioDevice : public engine::AudioDevice {
public:
    struct Event {
        enum Kind { Play, SetVolume, Stop, Pause, Resume, StopAll, PauseAll, ResumeAll } kind;
        int id = 0;             // 0 for the *All kinds
        std::string file;       // for Play (and the others, the id's file)
        bool loop = false;      // for Play
        float volume = 0;       // for Play and SetVolume
        double time = 0;        // virtual seconds since the device was made
    };
    struct Sound {
        std::string file;
        bool loop = false;
        float volume = 0;
        bool paused = false;
        double remaining = 0;   // seconds of play left (non-looping)
    };

    RecordingAudioDevice();

    // AudioDevice
    int play(const std::string& file, bool loop, float volume) override;
    void setVolume(int id, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    std::vector<int> takeFinished() override;
    void advance(double seconds) override;

    // What tests read. The ledger keeps the last kKeptEvents calls only, so
    // a run of millions of frames holds no more than a short one; the play
    // counts are exact since the last clearEvents.
    static constexpr size_t kKeptEvents = 4096;
    const std::deque<Event>& events() const { return events_; }
    // How many events were recorded before events().front(): the number of
    // the first kept event, counting every event since the device was made.
    uint64_t firstKeptEvent() const { return recorded_ - events_.size(); }
    void clearEvents();
    // Sounds started and not yet stopped or finished, by id.
    const std::map<int, Sound>& sounds() const { return sounds_; }
    bool isPlaying(int id) const;
    // Files started (Play events) since the last clearEvents, in order (of
    // the kept events).
    std::vector<std::string> playedFiles() const;
    int countPlays(const std::string& file) const;
    // Seconds, from the decoded file (cached); 0 when it cannot be read.
    double durationOf(const std::string& file);

private:
    void record(Event event);

    std::deque<Event> events_;
    std::map<std::string, int> plays_;  // by file, since the last clearEvents
    uint64_t recorded_ = 0;             // events ever recorded
    std::map<int, Sound> sounds_;
    std::vector<int> finished_;
    std::map<std::string, double> durations_;
    int nextId_ = 1;
    double now_ = 0;
};

}  // namespace backend
