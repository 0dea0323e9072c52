// libs::AudioInfo: the record of one sound the audio service started.
#pragma once

#include <string>
#include <utility>

namespace lanehop {

namespace libs {

struct AudioInfo {
    AudioInfo(std::string name_, int playId_, bool loop_) : name(std::move(name_)), playId(playId_), loop(loop_) {}
    std::string name;  // the file name as the caller passed it; records compare by it
    int playId;        // the new audio engine's id; 0 under the simple player
    bool loop;
};

}  // namespace libs

}  // namespace lanehop
