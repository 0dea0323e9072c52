// SDL_mixer device: ids on mixer channels, a finished queue filled on the
// audio thread, the limiter on the mix, and a silent fallback for machines
// without a sound card.
#include "backend/sdl/mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

#include "backend/common/output_limiter.h"
#include "backend/common/start_fade.h"
#include "backend/common/step_smoother.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace backend {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;  // stereo
// Float samples: SDL_mixer sums float channels without clipping them, so
// the limiter sees the mix as it is, and turns it down before SDL converts
// it for the sound card.
constexpr Uint16 kFormat = AUDIO_F32SYS;
constexpr int kBufferSamples = 1024;
constexpr int kFirstMixChannels = 16;
constexpr int kNoChannel = -1;  // an id that never reached a channel: it finished at once
// Sound files up to this size are effects, decoded ahead; music is larger
// (and streamed).
constexpr uintmax_t kLargestEffectBytes = 256 << 10;

// SDL_mixer's finished report carries no user data, so the one device lives here.
std::atomic<MixerAudioDevice*> g_device{nullptr};

int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Brings up SDL's audio and opens the mixer on it; leaves nothing open when
// that fails.
bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kFrequency, kFormat, kChannels, kBufferSamples) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

MixerAudioDevice::MixerAudioDevice() {
    open_ = openDevice();
    if (!open_) return;
    const int channels = Mix_AllocateChannels(kFirstMixChannels);
    idOnChannel_.assign(static_cast<size_t>(channels), 0);
    reserveFinished();
    g_device = this;
    Mix_ChannelFinished(&MixerAudioDevice::onChannelFinished);
    startLimiter();
    packageFolder_ = engine::FileUtils::get().getAssetsPath();
    prefetch_ = SDL_CreateThread(&MixerAudioDevice::prefetchEffects, "effects prefetch", this);
}

// The limiter on the whole mix, after SDL_mixer has summed the music and
// every channel. The mixer may have opened at another rate than asked for.
void MixerAudioDevice::startLimiter() {
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&mixRate_, &format, &channels) == 0 || format != kFormat || channels != kChannels) {
        engine::logError("audio", "the mixer opened in another sample format: sound plays without its limiter");
        mixRate_ = 0;
        return;
    }
    limiter_ = std::make_unique<OutputLimiter>(mixRate_);
    smoother_ = std::make_unique<StepSmoother>(mixRate_);
    Mix_SetPostMix(&MixerAudioDevice::onMixed, this);
}

// Audio thread, on every buffer of the mix: the steps of sounds cut off
// smoothed, then the limiter.
void MixerAudioDevice::onMixed(void* data, Uint8* stream, int bytes) {
    auto* device = static_cast<MixerAudioDevice*>(data);
    auto* samples = reinterpret_cast<float*>(stream);
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * kChannels);
    device->smoother_->process(samples, frames, device->cut_.exchange(false));
    device->limiter_->process(samples, frames);
}

// A decoded effect starts with a short fade from zero, so starting it never
// clicks (see start_fade.h). The chunk is the device's own copy.
void MixerAudioDevice::fadeInChunk(Mix_Chunk* chunk) const {
    if (!chunk || mixRate_ == 0) return;
    fadeInStart(reinterpret_cast<float*>(chunk->abuf), chunk->alen / (sizeof(float) * kChannels), kChannels, mixRate_);
}

// Main thread, under finishedLock_: room in the queue for every channel to
// end twice before the next frame takes it, so the audio thread's report
// never allocates; taken_ as large, as the two change places each frame.
void MixerAudioDevice::reserveFinished() {
    const size_t room = finished_.size() + std::max<size_t>(64, idOnChannel_.size() * 2);
    if (finished_.capacity() < room) finished_.reserve(room * 2);
    if (taken_.capacity() < finished_.capacity()) taken_.reserve(finished_.capacity());
}

// Worker thread: decodes the package's effects, smallest first (those are
// the clicks and slides heard first), until told to stop.
int MixerAudioDevice::prefetchEffects(void* data) {
    auto* device = static_cast<MixerAudioDevice*>(data);
    std::vector<std::pair<uintmax_t, std::string>> effects;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(device->packageFolder_, error)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".mp3" && ext != ".wav") continue;
        uintmax_t size = entry.file_size(error);
        if (!error && size <= kLargestEffectBytes) effects.emplace_back(size, entry.path().filename().string());
    }
    std::sort(effects.begin(), effects.end());
    for (const auto& effect : effects) {
        if (device->stopPrefetch_) break;
        Mix_Chunk* chunk = Mix_LoadWAV((device->packageFolder_ + effect.second).c_str());
        if (!chunk) continue;  // played later, it says why on the main thread
        device->fadeInChunk(chunk);
        std::lock_guard<std::mutex> lock(device->prefetchLock_);
        device->prefetched_.emplace(effect.second, chunk);
    }
    return 0;
}

void MixerAudioDevice::finishPrefetch() {
    if (prefetch_) SDL_WaitThread(prefetch_, nullptr);
    prefetch_ = nullptr;
}

MixerAudioDevice::~MixerAudioDevice() {
    stopPrefetch_ = true;
    finishPrefetch();
    for (auto& entry : prefetched_) Mix_FreeChunk(entry.second);
    if (open_) {
        Mix_ChannelFinished(nullptr);  // set under the mixer's lock: no report runs after it
        Mix_SetPostMix(nullptr, nullptr);  // likewise: the limiter is not used after this
        g_device = nullptr;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : chunks_)
            if (entry.second) Mix_FreeChunk(entry.second);
        for (auto& entry : streams_)
            if (entry.second) Mix_FreeMusic(entry.second);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

bool MixerAudioDevice::openDevice() {
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        engine::logError("audio", "SDL_mixer cannot decode MP3 (%s): MP3 sounds will be skipped", Mix_GetError());
    if (openMixer()) return true;
    const std::string reason = SDL_GetError();
    // The dummy driver is never picked on its own; it has to be asked for by
    // name. If SDL's audio is still up (someone else holds it) the driver
    // that failed stays selected, so it is swapped for the dummy one directly.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool opened = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "dummy") != 0) SDL_AudioInit("dummy");
        opened = Mix_OpenAudio(kFrequency, kFormat, kChannels, kBufferSamples) == 0;
        if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (opened)
        engine::logInfo("audio", "no sound device (%s): sounds play silently on SDL's \"dummy\" audio driver",
                reason.c_str());
    else
        engine::logError("audio", "no sound device (%s) and no \"dummy\" audio driver (%s): sounds end at once",
                 reason.c_str(), SDL_GetError());
    return opened;
}

std::string MixerAudioDevice::driverName() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "";
}

// Audio thread (or inside Mix_HaltChannel on the main thread). Only queues.
void MixerAudioDevice::onChannelFinished(int channel) {
    MixerAudioDevice* device = g_device;
    if (!device) return;
    std::lock_guard<std::mutex> lock(device->finishedLock_);
    if (channel < 0 || channel >= static_cast<int>(device->idOnChannel_.size())) return;
    const int id = device->idOnChannel_[static_cast<size_t>(channel)];
    if (id != 0) device->finished_.push_back(id);  // 0: the channel was stopped on purpose
}

Mix_Chunk* MixerAudioDevice::chunkFor(const std::string& file) {
    auto cached = chunks_.find(file);
    if (cached != chunks_.end()) return cached->second;
    {
        std::lock_guard<std::mutex> lock(prefetchLock_);
        auto ahead = prefetched_.find(file);
        if (ahead != prefetched_.end()) {
            Mix_Chunk* chunk = ahead->second;
            prefetched_.erase(ahead);
            return chunks_[file] = chunk;
        }
    }
    const std::string path = engine::FileUtils::get().fullPathForFilename(file);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) engine::logError("audio", "cannot play sound \"%s\" (%s): %s", file.c_str(), path.c_str(), Mix_GetError());
    fadeInChunk(chunk);
    chunks_[file] = chunk;  // a failure is remembered too: one line per file
    return chunk;
}

// Opening a stream reads the file's headers only, not its sound.
Mix_Music* MixerAudioDevice::streamFor(const std::string& file) {
    auto opened = streams_.find(file);
    if (opened != streams_.end()) return opened->second;
    Mix_Music* stream = Mix_LoadMUS(engine::FileUtils::get().fullPathForFilename(file).c_str());
    streams_[file] = stream;  // a file that cannot be streamed is played as a chunk
    return stream;
}

bool MixerAudioDevice::startStream(int id, const std::string& file, float volume) {
    Mix_Music* stream = streamFor(file);
    if (!stream) return false;
    cut_ = true;  // a stream starts on its first sample, not from zero
    if (Mix_PlayMusic(stream, -1) != 0) return false;
    Mix_VolumeMusic(mixerVolume(volume));
    streamId_ = id;
    return true;
}

// A channel no id holds, growing the mixer when all are taken. Only the main
// thread writes idOnChannel_, so reading it here needs no lock.
int MixerAudioDevice::freeChannel() {
    const int count = static_cast<int>(idOnChannel_.size());
    for (int channel = 0; channel < count; ++channel)
        if (idOnChannel_[static_cast<size_t>(channel)] == 0 && !Mix_Playing(channel)) return channel;
    const int grown = Mix_AllocateChannels(count * 2);
    std::lock_guard<std::mutex> lock(finishedLock_);
    idOnChannel_.resize(static_cast<size_t>(grown), 0);
    reserveFinished();
    return grown > count ? count : kNoChannel;
}

int MixerAudioDevice::play(const std::string& file, bool loop, float volume) {
    const int id = nextId_++;
    if (open_ && loop && streamId_ == 0 && startStream(id, file, volume)) return id;
    Mix_Chunk* chunk = open_ ? chunkFor(file) : nullptr;
    const int channel = chunk ? freeChannel() : kNoChannel;
    if (channel != kNoChannel) {
        // The id is on the channel before the sound starts, so a sound that
        // ends at once is still reported under its id.
        {
            std::lock_guard<std::mutex> lock(finishedLock_);
            idOnChannel_[static_cast<size_t>(channel)] = id;
        }
        Mix_Volume(channel, mixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) == channel) {
            channelOfId_[id] = channel;
            return id;
        }
        engine::logError("audio", "cannot start sound \"%s\": %s", file.c_str(), Mix_GetError());
    }
    std::lock_guard<std::mutex> lock(finishedLock_);
    if (channel != kNoChannel) idOnChannel_[static_cast<size_t>(channel)] = 0;
    channelOfId_[id] = kNoChannel;
    finished_.push_back(id);
    reserveFinished();
    return id;
}

void MixerAudioDevice::setVolume(int id, float volume) {
    cut_ = true;
    if (id == streamId_) Mix_VolumeMusic(mixerVolume(volume));
    auto it = channelOfId_.find(id);
    if (it != channelOfId_.end() && it->second != kNoChannel) Mix_Volume(it->second, mixerVolume(volume));
}

void MixerAudioDevice::stop(int id) {
    cut_ = true;
    if (id != 0 && id == streamId_) {
        Mix_HaltMusic();
        streamId_ = 0;
        return;
    }
    auto it = channelOfId_.find(id);
    if (it == channelOfId_.end()) return;
    const int channel = it->second;
    channelOfId_.erase(it);
    if (channel == kNoChannel) return;
    {
        std::lock_guard<std::mutex> lock(finishedLock_);
        idOnChannel_[static_cast<size_t>(channel)] = 0;
    }
    Mix_HaltChannel(channel);  // reports the channel at once; it now holds no id
}

void MixerAudioDevice::pause(int id) {
    cut_ = true;
    if (id != 0 && id == streamId_) Mix_PauseMusic();
    auto it = channelOfId_.find(id);
    if (it != channelOfId_.end() && it->second != kNoChannel) Mix_Pause(it->second);
}

void MixerAudioDevice::resume(int id) {
    cut_ = true;
    if (id != 0 && id == streamId_) Mix_ResumeMusic();
    auto it = channelOfId_.find(id);
    if (it != channelOfId_.end() && it->second != kNoChannel) Mix_Resume(it->second);
}

void MixerAudioDevice::stopAll() {
    channelOfId_.clear();
    {
        std::lock_guard<std::mutex> lock(finishedLock_);
        std::fill(idOnChannel_.begin(), idOnChannel_.end(), 0);
    }
    cut_ = true;
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    streamId_ = 0;
}

void MixerAudioDevice::pauseAll() {
    if (!open_) return;
    cut_ = true;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void MixerAudioDevice::resumeAll() {
    if (!open_) return;
    cut_ = true;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

// Ids stopped after they ended but before this call are left out: the caller
// asked for them to stop, so they did not end by themselves.
std::vector<int> MixerAudioDevice::takeFinished() {
    {
        std::lock_guard<std::mutex> lock(finishedLock_);
        taken_.swap(finished_);
        reserveFinished();
    }
    std::vector<int> out;
    for (int id : taken_) {
        auto it = channelOfId_.find(id);
        if (it == channelOfId_.end()) continue;
        if (it->second != kNoChannel) {
            std::lock_guard<std::mutex> lock(finishedLock_);
            idOnChannel_[static_cast<size_t>(it->second)] = 0;  // the channel is free again
        }
        channelOfId_.erase(it);
        out.push_back(id);
    }
    taken_.clear();
    return out;
}

}  // namespace backend
