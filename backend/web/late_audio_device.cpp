/*
 * Hands out ids of its own and either forwards a sound to the wrapped device at once or keeps it
 * in waiting_ until arrived() finds its file in. A started sound is held in real_of_ and ours_of_,
 * which mirror each other and are changed together; a stopped or finished one is in none of the
 * maps. Calls on an id look in both places, so the caller need not know whether the sound has
 * started.
 */
#include "backend/web/late_audio_device.h"

namespace backend {

LateAudioDevice::LateAudioDevice(std::unique_ptr<engine::AudioDevice> real,
                                 std::function<bool(const std::string&)> coming)
    : real_(std::move(real)), coming_(std::move(coming)) {}

int LateAudioDevice::play(const std::string& file, bool loop, float volume) {
    const int id = nextId_++;
    if (coming_ && coming_(file)) {
        waiting_[id] = Waiting{file, loop, volume, false};
        return id;
    }
    const int real = real_->play(file, loop, volume);
    real_of_[id] = real;
    ours_of_[real] = id;
    return id;
}

int LateAudioDevice::realId(int id) const {
    auto found = real_of_.find(id);
    // 0 means that nothing has started under this id, so the callers' `if (int real = ...)` skips
    // the real device. WebAudioDevice counts its ids from 1, which keeps 0 free.
    return found == real_of_.end() ? 0 : found->second;
}

void LateAudioDevice::setVolume(int id, float volume) {
    if (auto w = waiting_.find(id); w != waiting_.end()) w->second.volume = volume;
    if (int real = realId(id)) real_->setVolume(real, volume);
}

void LateAudioDevice::stop(int id) {
    waiting_.erase(id);
    if (int real = realId(id)) {
        real_->stop(real);
        ours_of_.erase(real);
        real_of_.erase(id);
    }
}

void LateAudioDevice::pause(int id) {
    if (auto w = waiting_.find(id); w != waiting_.end()) w->second.paused = true;
    if (int real = realId(id)) real_->pause(real);
}

void LateAudioDevice::resume(int id) {
    if (auto w = waiting_.find(id); w != waiting_.end()) w->second.paused = false;
    if (int real = realId(id)) real_->resume(real);
}

void LateAudioDevice::stopAll() {
    waiting_.clear();
    real_of_.clear();
    ours_of_.clear();
    real_->stopAll();
}

void LateAudioDevice::pauseAll() {
    for (auto& w : waiting_) w.second.paused = true;
    real_->pauseAll();
}

void LateAudioDevice::resumeAll() {
    for (auto& w : waiting_) w.second.paused = false;
    real_->resumeAll();
}

std::vector<int> LateAudioDevice::takeFinished() {
    std::vector<int> finished;
    for (int real : real_->takeFinished()) {
        auto ours = ours_of_.find(real);
        // An id with no entry was stopped through this device, so its end is not passed on.
        if (ours == ours_of_.end()) continue;
        finished.push_back(ours->second);
        // real_of_ goes first: its key is read through `ours`, which the next erase invalidates.
        real_of_.erase(ours->second);
        ours_of_.erase(ours);
    }
    return finished;
}

void LateAudioDevice::arrived() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (coming_ && coming_(it->second.file)) {
            ++it;
            continue;
        }
        const Waiting& w = it->second;
        const int real = real_->play(w.file, w.loop, w.volume);
        // play() takes no pause flag, so a sound paused while it waited is started and paused
        // straight after.
        if (w.paused) real_->pause(real);
        real_of_[it->first] = real;
        ours_of_[real] = it->first;
        // The erase comes last because `w` refers into this entry; it returns the next entry, so
        // this branch does not advance `it` itself.
        it = waiting_.erase(it);
    }
}

}  // namespace backend
