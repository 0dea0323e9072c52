// AudioEngine: the newer player. Every sound gets a play id; volume, stop and
// a finished notification work per id.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

// What the newer player keeps, one per engine.
struct AudioEngineState {
    struct PlayingSound {
        std::string file;
        std::function<void(int id, const std::string& file)> onFinish;
    };
    std::map<int, PlayingSound> playing;  // started and neither stopped nor finished, by play id
};

class AudioEngine {
public:
    static void lazyInit();
    static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);
    static void setVolume(int id, float volume);
    static void stop(int id);
    static void stopAll();
    static void pauseAll();
    static void resumeAll();
    // Called on the main thread when the sound ends by itself (not when stopped).
    static void setFinishCallback(int id, std::function<void(int id, const std::string& file)> callback);
    // The director calls it once a frame: delivers the finished notifications.
    static void dispatchFinished();
    static void reset();  // forgets ids and callbacks (tests, shutdown)
};

}  // namespace engine
