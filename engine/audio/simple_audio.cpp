// The simple player over the installed device: one music channel and a
// crowd of effects. Volumes are kept here and reach sounds already playing.
//
// The device has no pitch or pan, so an effect's pitch and pan are accepted
// and not heard; its gain scales the effects volume for that one effect.
#include "engine/audio/simple_audio.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/context/engine.h"

namespace engine {
namespace {

float clampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

SimpleAudio& SimpleAudio::get() { return Engine::current().simpleAudio(); }

void SimpleAudio::playBackgroundMusic(const std::string& file, bool loop) {
    stopBackgroundMusic();  // one channel: new music replaces the old
    musicId_ = audioDevice().play(file, loop, musicVolume_);
}

// The device keeps decoded files cached on its own, so there is no data here
// to release.
void SimpleAudio::stopBackgroundMusic(bool /*releaseData*/) {
    if (musicId_ == 0) return;
    audioDevice().stop(musicId_);
    musicId_ = 0;
}

void SimpleAudio::pauseBackgroundMusic() {
    if (musicId_ != 0) audioDevice().pause(musicId_);
}

void SimpleAudio::resumeBackgroundMusic() {
    if (musicId_ != 0) audioDevice().resume(musicId_);
}

void SimpleAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (musicId_ != 0) audioDevice().setVolume(musicId_, musicVolume_);
}

unsigned SimpleAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float /*pan*/,
                                 float gain) {
    gain = std::max(gain, 0.0f);
    const int id = audioDevice().play(file, loop, clampVolume(effectsVolume_ * gain));
    effectGains_[id] = gain;
    return static_cast<unsigned>(id);
}

void SimpleAudio::stopEffect(unsigned id) {
    auto it = effectGains_.find(static_cast<int>(id));
    if (it == effectGains_.end()) return;
    effectGains_.erase(it);
    audioDevice().stop(static_cast<int>(id));
}

void SimpleAudio::pauseAllEffects() {
    for (const auto& effect : effectGains_) audioDevice().pause(effect.first);
}

void SimpleAudio::resumeAllEffects() {
    for (const auto& effect : effectGains_) audioDevice().resume(effect.first);
}

void SimpleAudio::stopAllEffects() {
    // Forgotten first, like the audio engine's stopAll.
    auto effects = std::move(effectGains_);
    effectGains_.clear();
    for (const auto& effect : effects) audioDevice().stop(effect.first);
}

void SimpleAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    for (const auto& effect : effectGains_)
        audioDevice().setVolume(effect.first, clampVolume(effectsVolume_ * effect.second));
}

void SimpleAudio::soundFinished(int id) {
    if (id == musicId_) musicId_ = 0;
    effectGains_.erase(id);
}

void SimpleAudio::forgetSounds() {
    musicId_ = 0;
    effectGains_.clear();
}

}  // namespace engine
