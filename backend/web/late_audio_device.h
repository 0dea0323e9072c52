// LateAudioDevice: a sound device for a package that is still coming in
// (the browser's: the music arrives after the first frame). A sound whose
// file is on its way is kept with its loop flag, volume and pause, under an
// id of its own, and started on the real device once its file is in
// (arrived()); stopped before then, it never starts. Every other sound goes
// straight to the real device. The ids handed out are this device's own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace backend {

class LateAudioDevice : public engine::AudioDevice {
public:
    // `coming(file)`: whether the package file the game names is still on its way.
    LateAudioDevice(std::unique_ptr<engine::AudioDevice> real, std::function<bool(const std::string&)> coming);

    int play(const std::string& file, bool loop, float volume) override;
    void setVolume(int id, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    std::vector<int> takeFinished() override;

    // Files came in: the sounds waiting for them start.
    void arrived();
    int waiting() const { return int(waiting_.size()); }

private:
    struct Waiting {
        std::string file;
        bool loop;
        float volume;
        bool paused;
    };
    int realId(int id) const;

    std::unique_ptr<engine::AudioDevice> real_;
    std::function<bool(const std::string&)> coming_;
    int nextId_ = 1;
    std::unordered_map<int, int> real_of_;    // this device's id -> the real device's
    std::unordered_map<int, int> ours_of_;    // the real device's id -> this device's
    std::unordered_map<int, Waiting> waiting_;  // by this device's id: a handful at most
};

}  // namespace backend
