// AudioDevice: what a sound back-end does. Two live here: SDL_mixer for real
// sound (backend/sdl), and a recording device for tests (backend/headless).
//
// Ids are the device's own, positive and never reused. The device reports
// sounds that ended by themselves through finished(); the engine drains that
// queue on the main thread between frames, whatever thread the sound ended on.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // A file name is looked up in the application package. A file that is
    // missing or cannot be decoded logs one line naming it; the call still
    // returns an id, which finishes at once.
    virtual int play(const std::string& file, bool loop, float volume) = 0;
    virtual void setVolume(int id, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Ids that ended by themselves since the last call (not those stopped).
    virtual std::vector<int> takeFinished() = 0;
    // Advances a virtual clock (the recording device); real devices ignore it.
    virtual void advance(double /*seconds*/) {}
};

// The current engine's device, which every player uses (the engine owns it;
// install one with Engine::setAudioDevice). Without one a silent device that
// finishes every sound at once stands in.
AudioDevice& audioDevice();
// Plays nothing; every sound is over as soon as it starts.
std::unique_ptr<AudioDevice> makeSilentAudioDevice();

}  // namespace engine
