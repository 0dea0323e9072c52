// The game's audio service over the engine's two players. The flag picks the
// player that starts sounds; volumes and stopAll always reach both, so
// whichever player was used before, nothing keeps sounding unasked.
#include "app/w_audio_control.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/audio/simple_audio.h"

namespace lanehop {

using engine::AudioEngine;
using engine::SimpleAudio;

namespace {

// What the newer engine calls when a sound ends by itself: the caller's
// callback, if any, and nothing else (the lists are left alone).
void callWhenFinished(int playId, std::function<void()> callback) {
    AudioEngine::setFinishCallback(playId, [callback = std::move(callback)](int, const std::string&) {
        if (callback) callback();
    });
}

}  // namespace

WAudioControl* WAudioControl::getInstance() {
    static WAudioControl* const instance = new WAudioControl();  // lives as long as the process
    return instance;
}

WAudioControl::WAudioControl() {
    AudioEngine::lazyInit();
}

float WAudioControl::getVolumeBackground() const { return musicVolume_; }
float WAudioControl::getVolumeEffect() const { return effectVolume_; }
bool WAudioControl::getNewEngine() const { return newEngine_; }
bool WAudioControl::getEnable() const { return enabled_; }

void WAudioControl::enableNewEngine(bool enable) {
    newEngine_ = enable;
    stopAll();
}

void WAudioControl::enableAudio(bool enable) {
    enabled_ = enable;
    stopAll();
}

void WAudioControl::setVolumeBackground(float volume) {
    musicVolume_ = volume;
    for (auto it = music_.rbegin(); it != music_.rend(); ++it) AudioEngine::setVolume(it->playId, volume);
    SimpleAudio::get().setBackgroundMusicVolume(volume);
}

void WAudioControl::setVolumeEffect(float volume) {
    effectVolume_ = volume;
    for (auto it = effects_.rbegin(); it != effects_.rend(); ++it) AudioEngine::setVolume(it->playId, volume);
    SimpleAudio::get().setEffectsVolume(volume);
}

void WAudioControl::playEffectSound(const std::string& file, bool loop, std::function<void()> callback) {
    if (!getEnable()) return;
    if (!getNewEngine()) {
        SimpleAudio::get().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
        return;
    }
    const int id = AudioEngine::play2d(file, loop, getVolumeEffect());
    if (loop) {
        // A new loop of a file replaces the earlier loops of that file. The
        // earlier ones are stopped before the new record joins the list:
        // stopping by name after it joined would silence the loop just begun.
        stopEffectSound(file);
        effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                      [&](const libs::AudioInfo& info) { return info.name == file; }),
                       effects_.end());
        effects_.emplace_back(file, id, true);
    }
    callWhenFinished(id, std::move(callback));
}

void WAudioControl::playBackgroundMusic(const std::string& file, bool loop, std::function<void()> callback) {
    if (!getEnable()) return;
    if (!music_.empty()) {
        if (music_.back().name == file) return;  // already the music: not restarted
        if (getNewEngine())
            AudioEngine::stop(music_.back().playId);
        else
            SimpleAudio::get().stopBackgroundMusic(false);
        music_.erase(music_.begin());
    }
    if (getNewEngine()) {
        const int id = AudioEngine::play2d(file, loop, getVolumeBackground());
        music_.emplace_back(file, id, loop);
        callWhenFinished(id, std::move(callback));
    } else {
        SimpleAudio::get().playBackgroundMusic(file, loop);
        music_.emplace_back(file, 0, loop);
    }
}

void WAudioControl::stopEffectSound(const std::string& file) {
    for (auto it = effects_.rbegin(); it != effects_.rend(); ++it) {
        if (it->name != file) continue;
        if (getNewEngine())
            AudioEngine::stop(it->playId);
        else
            SimpleAudio::get().stopEffect(static_cast<unsigned>(it->playId));
    }
}

void WAudioControl::stopAll() {
    SimpleAudio::get().stopBackgroundMusic(false);
    SimpleAudio::get().stopAllEffects();
    AudioEngine::stopAll();
    music_.clear();
    effects_.clear();
}

void WAudioControl::pauseAll() {
    if (getNewEngine()) {
        AudioEngine::pauseAll();
    } else {
        SimpleAudio::get().pauseBackgroundMusic();
        SimpleAudio::get().pauseAllEffects();
    }
}

void WAudioControl::resumeAll() {
    if (getNewEngine()) {
        AudioEngine::resumeAll();
    } else {
        SimpleAudio::get().resumeBackgroundMusic();
        SimpleAudio::get().resumeAllEffects();
    }
}

}  // namespace lanehop
