// CountingAudioDevice: the real device, plus a count of the sounds started,
// by file name, and of the sounds playing now (started, not ended, stopped
// or paused) -- what the page's status shows, so that a browser test can see
// a tap reach the game (the lane switch and the jump each play their sound)
// and a hidden page fall silent.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace backend {

class CountingAudioDevice : public engine::AudioDevice {
public:
    explicit CountingAudioDevice(std::unique_ptr<engine::AudioDevice> real) : real_(std::move(real)) {}

    int play(const std::string& file, bool loop, float volume) override;
    void setVolume(int id, float volume) override { real_->setVolume(id, volume); }
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    std::vector<int> takeFinished() override;

    const std::map<std::string, int>& started() const { return started_; }
    int playing() const;

private:
    std::unique_ptr<engine::AudioDevice> real_;
    std::map<std::string, int> started_;  // one entry per file ever played: a few dozen
    std::map<int, bool> live_;            // the sounds not ended or stopped: id -> paused
};

}  // namespace backend
