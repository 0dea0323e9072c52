// WebAudioDevice: the game's sound in the browser through Web Audio
// (page/audio.js): the browser decodes the package's sound files off the
// main thread and mixes them on its own audio thread, so a frame of the
// game spends nothing on sound but the calls that start and stop it. Ids
// are this device's; the page reports the sounds that ended by themselves.
// Without Web Audio every sound finishes at once.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace backend {

class WebAudioDevice : public engine::AudioDevice {
public:
    WebAudioDevice();  // makes the page's audio context (suspended until a gesture)
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    int play(const std::string& file, bool loop, float volume) override;
    void setVolume(int id, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    std::vector<int> takeFinished() override;

    // Files came in: their effects are decoded ahead.
    void decodeAhead();
    bool isOpen() const { return open_; }

private:
    bool open_ = false;
    int nextId_ = 1;
    std::vector<int> finished_;  // ids that never started (no sound, no file)
    std::vector<int> ended_;     // the page's answer, reused
};

}  // namespace backend
