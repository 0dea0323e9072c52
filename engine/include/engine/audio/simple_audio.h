// SimpleAudio: the simple player. One background-music channel addressed by
// file name, and effects that are never addressed one by one (their ids only
// stop them).
#pragma once

#include <map>
#include <string>

namespace engine {

class SimpleAudio {
public:
    static SimpleAudio& get();

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // The audio engine hands over every id the device reports finished, so
    // that ended sounds are forgotten here too.
    void soundFinished(int id);
    // Drops every id (a new device was installed: the old ids mean nothing).
    void forgetSounds();

private:
    float musicVolume_ = 1, effectsVolume_ = 1;
    int musicId_ = 0;                        // 0: no music
    std::map<int, float> effectGains_;       // effects playing, by id: their gain
};

}  // namespace engine
