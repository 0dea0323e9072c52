// WAudioControl: the game's single gateway to sound. Every effect and every
// piece of music starts here; volumes, stop, pause and resume too. It sits
// over the engine's two players (the simple player and the newer audio
// engine with play ids) and hides which one is in use.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/audio_info.h"

namespace lanehop {

class WAudioControl {
public:
    static WAudioControl* getInstance();

    virtual float getVolumeBackground() const;
    virtual float getVolumeEffect() const;
    virtual bool getNewEngine() const;
    virtual bool getEnable() const;

    void enableNewEngine(bool enable);
    void enableAudio(bool enable);
    void setVolumeBackground(float volume);
    void setVolumeEffect(float volume);
    void playEffectSound(const std::string& file, bool loop, std::function<void()> callback);
    void playBackgroundMusic(const std::string& file, bool loop, std::function<void()> callback);
    void stopEffectSound(const std::string& file);
    void stopAll();
    void pauseAll();
    void resumeAll();

    // Read-only views for tests and the debug overlay.
    const std::vector<libs::AudioInfo>& musicList() const { return music_; }
    const std::vector<libs::AudioInfo>& effectList() const { return effects_; }

private:
    WAudioControl();
    float musicVolume_ = 1.0f;
    float effectVolume_ = 1.0f;
    bool newEngine_ = false;
    bool enabled_ = true;
    std::vector<libs::AudioInfo> music_;
    std::vector<libs::AudioInfo> effects_;
};

}  // namespace lanehop
