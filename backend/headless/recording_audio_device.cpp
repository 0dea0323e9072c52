// The recording device: a ledger of every call and a virtual clock. A sound
// plays for its file's real length; advance() runs the clock and retires the
// sounds whose time is up, as the real device would on its own thread.
#include "backend/headless/recording_audio_device.h"

#include <algorithm>

#include "backend/headless/sound_duration.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace backend {
namespace {

// A sound counts as over when less than this is left: the frame clock adds up
// sixtieths of a second, which never land exactly on a file's length.
constexpr double kTimeSlack = 1e-9;

}  // namespace

RecordingAudioDevice::RecordingAudioDevice() = default;

int RecordingAudioDevice::play(const std::string& file, bool loop, float volume) {
    const int id = nextId_++;
    record({Event::Play, id, file, loop, volume, now_});
    const double duration = durationOf(file);
    if (duration <= 0) {
        finished_.push_back(id);  // nothing to play: over at once, looping or not
        return id;
    }
    sounds_[id] = Sound{file, loop, volume, false, duration};
    return id;
}

void RecordingAudioDevice::setVolume(int id, float volume) {
    auto it = sounds_.find(id);
    record({Event::SetVolume, id, it != sounds_.end() ? it->second.file : "", false, volume, now_});
    if (it != sounds_.end()) it->second.volume = volume;
}

void RecordingAudioDevice::stop(int id) {
    auto it = sounds_.find(id);
    record({Event::Stop, id, it != sounds_.end() ? it->second.file : "", false, 0, now_});
    if (it != sounds_.end()) sounds_.erase(it);
    // Stopped before its end was collected: it no longer counts as ending by
    // itself (the SDL_mixer device drops it the same way).
    finished_.erase(std::remove(finished_.begin(), finished_.end(), id), finished_.end());
}

void RecordingAudioDevice::pause(int id) {
    auto it = sounds_.find(id);
    record({Event::Pause, id, it != sounds_.end() ? it->second.file : "", false, 0, now_});
    if (it != sounds_.end()) it->second.paused = true;
}

void RecordingAudioDevice::resume(int id) {
    auto it = sounds_.find(id);
    record({Event::Resume, id, it != sounds_.end() ? it->second.file : "", false, 0, now_});
    if (it != sounds_.end()) it->second.paused = false;
}

void RecordingAudioDevice::stopAll() {
    record({Event::StopAll, 0, "", false, 0, now_});
    sounds_.clear();
    finished_.clear();
}

void RecordingAudioDevice::pauseAll() {
    record({Event::PauseAll, 0, "", false, 0, now_});
    for (auto& entry : sounds_) entry.second.paused = true;
}

void RecordingAudioDevice::resumeAll() {
    record({Event::ResumeAll, 0, "", false, 0, now_});
    for (auto& entry : sounds_) entry.second.paused = false;
}

std::vector<int> RecordingAudioDevice::takeFinished() {
    std::vector<int> out;
    out.swap(finished_);
    return out;
}

void RecordingAudioDevice::advance(double seconds) {
    now_ += seconds;
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        Sound& sound = it->second;
        if (!sound.loop && !sound.paused) sound.remaining -= seconds;
        if (!sound.loop && sound.remaining <= kTimeSlack) {
            finished_.push_back(it->first);
            it = sounds_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RecordingAudioDevice::isPlaying(int id) const {
    auto it = sounds_.find(id);
    return it != sounds_.end() && !it->second.paused;
}

std::vector<std::string> RecordingAudioDevice::playedFiles() const {
    std::vector<std::string> files;
    for (const Event& event : events_)
        if (event.kind == Event::Play) files.push_back(event.file);
    return files;
}

int RecordingAudioDevice::countPlays(const std::string& file) const {
    auto found = plays_.find(file);
    return found == plays_.end() ? 0 : found->second;
}

void RecordingAudioDevice::record(Event event) {
    if (event.kind == Event::Play) ++plays_[event.file];
    if (events_.size() == kKeptEvents) events_.pop_front();
    events_.push_back(std::move(event));
    ++recorded_;
}

void RecordingAudioDevice::clearEvents() {
    events_.clear();
    plays_.clear();
}

double RecordingAudioDevice::durationOf(const std::string& file) {
    auto cached = durations_.find(file);
    if (cached != durations_.end()) return cached->second;
    const double seconds = soundDurationSeconds(engine::FileUtils::get().fullPathForFilename(file));
    if (seconds <= 0) engine::logError("audio", "cannot play sound \"%s\": missing or not a sound file", file.c_str());
    durations_[file] = seconds;
    return seconds;
}

}  // namespace backend
