// The newer player: a thin layer of play ids over the installed device. It
// keeps, per id it started, the file name and the finished callback, and
// hands the device's finished ids to those callbacks on the main thread.
//
// It acts only on the sounds it started, one id at a time, so the simple
// player's music and effects on the same device are never touched by it.
#include "engine/audio/audio_engine.h"

#include <utility>

#include "engine/audio/audio_device.h"
#include "engine/audio/simple_audio.h"
#include "engine/context/engine.h"

namespace engine {
namespace {

using FinishCallback = std::function<void(int id, const std::string& file)>;

// Sounds started and neither stopped nor finished, by play id (the current engine's).
std::map<int, AudioEngineState::PlayingSound>& playing() { return Engine::current().audioEngine().playing; }

}  // namespace

void AudioEngine::lazyInit() {
    audioDevice();  // the silent stand-in, if no back-end has installed one yet
}

int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
    const int id = audioDevice().play(file, loop, volume);
    playing()[id] = AudioEngineState::PlayingSound{file, nullptr};
    return id;
}

void AudioEngine::setVolume(int id, float volume) {
    if (playing().count(id) == 0) return;
    audioDevice().setVolume(id, volume);
}

void AudioEngine::stop(int id) {
    auto it = playing().find(id);
    if (it == playing().end()) return;
    playing().erase(it);
    audioDevice().stop(id);
}

void AudioEngine::stopAll() {
    // Forgotten first, so an end the device had already queued for one of
    // them finds no callback.
    auto sounds = std::move(playing());
    playing().clear();
    for (const auto& entry : sounds) audioDevice().stop(entry.first);
}

void AudioEngine::pauseAll() {
    for (const auto& entry : playing()) audioDevice().pause(entry.first);
}

void AudioEngine::resumeAll() {
    for (const auto& entry : playing()) audioDevice().resume(entry.first);
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
    auto it = playing().find(id);
    if (it == playing().end()) return;  // already over or stopped: nothing will finish
    it->second.onFinish = std::move(callback);
}

void AudioEngine::dispatchFinished() {
    for (int id : audioDevice().takeFinished()) {
        SimpleAudio::get().soundFinished(id);
        auto it = playing().find(id);
        if (it == playing().end()) continue;
        // Forgotten before the call: the callback may start or stop sounds.
        AudioEngineState::PlayingSound sound = std::move(it->second);
        playing().erase(it);
        if (sound.onFinish) sound.onFinish(id, sound.file);
    }
}

void AudioEngine::reset() {
    playing().clear();
}

}  // namespace engine
