/*
 * Passes each sound call on to the wrapped device and keeps its own books beside it, keyed by the
 * ids that device hands out. A sound leaves the books when it is stopped or when takeFinished
 * reports its end, so the playing count drops for ended sounds only as the caller polls.
 */
#include "backend/web/counting_audio_device.h"

#include <algorithm>

namespace backend {

int CountingAudioDevice::play(const std::string& file, bool loop, float volume) {
    ++started_[file];
    int id = real_->play(file, loop, volume);
    live_[id] = false;
    return id;
}

void CountingAudioDevice::stop(int id) {
    live_.erase(id);
    real_->stop(id);
}

void CountingAudioDevice::pause(int id) {
    // An id no longer in the books is not added again, so a late pause leaves the count alone.
    if (auto it = live_.find(id); it != live_.end()) it->second = true;
    real_->pause(id);
}

void CountingAudioDevice::resume(int id) {
    if (auto it = live_.find(id); it != live_.end()) it->second = false;
    real_->resume(id);
}

void CountingAudioDevice::stopAll() {
    live_.clear();
    real_->stopAll();
}

void CountingAudioDevice::pauseAll() {
    for (auto& sound : live_) sound.second = true;
    real_->pauseAll();
}

void CountingAudioDevice::resumeAll() {
    for (auto& sound : live_) sound.second = false;
    real_->resumeAll();
}

std::vector<int> CountingAudioDevice::takeFinished() {
    std::vector<int> finished = real_->takeFinished();
    for (int id : finished) live_.erase(id);
    return finished;
}

int CountingAudioDevice::playing() const {
    return int(std::count_if(live_.begin(), live_.end(), [](const auto& sound) { return !sound.second; }));
}

}  // namespace backend
