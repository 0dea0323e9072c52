// The current engine's sound device, and the silent stand-in used until a
// back-end installs a real one (or when a program never does, such as a tool).
#include "engine/audio/audio_device.h"

#include <memory>

#include "engine/context/engine.h"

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

}  // namespace

std::unique_ptr<AudioDevice> makeSilentAudioDevice() { return std::make_unique<SilentAudioDevice>(); }

AudioDevice& audioDevice() { return Engine::current().audioDevice(); }

}  // namespace engine
