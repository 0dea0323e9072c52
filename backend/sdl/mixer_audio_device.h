// MixerAudioDevice: real sound through SDL_mixer. Effects are decoded chunks
// on mixer channels, each file decoded once and kept. A looping sound (the
// music) is streamed instead: SDL_mixer's music stream decodes it bit by bit
// on the audio thread, so starting it costs the main thread no decoding and
// no decoded copy is kept. The stream plays one loop at a time; a second
// loop while it plays goes on a channel like an effect.
//
// The package's effects (its sound files small enough to be effects, not
// music) are decoded on a worker thread from the moment the device opens,
// so the first crash or button press does not decode on the main thread.
//
// The mix is made in float samples and goes through the OutputLimiter
// (SDL_mixer's post-mix hook) before the sound card: a pile of effects never
// clips. Each decoded effect starts with a 2 ms fade (start_fade.h); where
// sounds are stopped, paused or a stream starts, the StepSmoother mends the
// mix's jump at the next buffer.
//
// SDL_mixer reports a channel that ended on its own audio thread. The report
// only queues the id under a lock; takeFinished() hands the queue to the main
// thread. No SDL_mixer call is ever made while that lock is held, because
// SDL_mixer holds its own audio lock while it reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

struct Mix_Chunk;
struct SDL_Thread;
typedef struct _Mix_Music Mix_Music;

namespace backend {

class OutputLimiter;
class StepSmoother;

class MixerAudioDevice : public engine::AudioDevice {
public:
    // Opens the sound card at 44100 Hz stereo; without one, SDL's "dummy"
    // driver (real time, silent). Only one may exist at a time.
    MixerAudioDevice();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    int play(const std::string& file, bool loop, float volume) override;
    void setVolume(int id, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    std::vector<int> takeFinished() override;

    // False when not even the dummy driver opened: then every sound finishes
    // at once.
    bool isOpen() const { return open_; }
    // The SDL audio driver in use ("alsa", "pulseaudio", "dummy", ...).
    std::string driverName() const;
    // Waits until the package's effects are decoded (tests).
    void finishPrefetch();

private:
    static void onChannelFinished(int channel);
    static void onMixed(void* device, std::uint8_t* stream, int bytes);
    void startLimiter();
    void fadeInChunk(Mix_Chunk* chunk) const;
    void reserveFinished();
    static int prefetchEffects(void* device);
    bool openDevice();
    Mix_Chunk* chunkFor(const std::string& file);
    Mix_Music* streamFor(const std::string& file);
    bool startStream(int id, const std::string& file, float volume);
    int freeChannel();

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: a file that cannot be played
    std::map<int, int> channelOfId_;            // sounds playing: id -> channel (main thread)
    std::map<std::string, Mix_Music*> streams_; // opened once; nullptr: cannot be streamed
    int streamId_ = 0;                          // the loop on the music stream, 0: none
    int nextId_ = 1;
    int mixRate_ = 0;  // 0: not float stereo, no limiter and no start fades
    std::unique_ptr<OutputLimiter> limiter_;  // used on the audio thread
    std::unique_ptr<StepSmoother> smoother_;  // likewise
    std::atomic<bool> cut_{false};            // sounds stopped or started since the last buffer

    // The effects decoded ahead by the prefetch thread, by file name, under
    // prefetchLock_ (chunkFor takes them over).
    SDL_Thread* prefetch_ = nullptr;
    std::string packageFolder_;
    std::atomic<bool> stopPrefetch_{false};
    std::mutex prefetchLock_;
    std::map<std::string, Mix_Chunk*> prefetched_;

    // Shared with the audio thread, under finishedLock_.
    std::mutex finishedLock_;
    std::vector<int> idOnChannel_;  // by channel; 0 when the channel is free
    std::vector<int> finished_;
    std::vector<int> taken_;  // the main thread's side of finished_ (kept for its room)
};

}  // namespace backend
