// The installed sound device, and the silent stand-in used until a back-end
// installs a real one (or when a program never does, such as a tool).
#include "engine/audio/audio_device.h"

#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/audio/simple_audio.h"

namespace engine {
namespace {

// Plays nothing, so every sound is over as soon as it starts: its id is
// reported finished at the next drain, loops included (nothing is left to
// repeat).
class SilentAudioDevice : public AudioDevice {
public:
    int play(const std::string&, bool, float) override {
        finished_.push_back(nextId_);
        return nextId_++;
    }
    void setVolume(int, float) override {}
    void stop(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void stopAll() override {}
    void pauseAll() override {}
    void resumeAll() override {}
    std::vector<int> takeFinished() override {
        std::vector<int> out;
        out.swap(finished_);
        return out;
    }

private:
    std::vector<int> finished_;
    int nextId_ = 1;
};

std::unique_ptr<AudioDevice>& installedDevice() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}

}  // namespace

void setAudioDevice(AudioDevice* device) {
    if (device == installedDevice().get()) return;
    // Ids belong to the device that made them: the players must not carry
    // them over to the next one, where the same numbers mean other sounds.
    AudioEngine::reset();
    SimpleAudio::get().forgetSounds();
    installedDevice().reset(device);
}

AudioDevice& audioDevice() {
    auto& device = installedDevice();
    if (!device) device = std::make_unique<SilentAudioDevice>();
    return *device;
}

}  // namespace engine
