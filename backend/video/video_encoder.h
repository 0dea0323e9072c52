// VideoEncoder: pictures and sound into a video file, through FFmpeg's
// libraries: H.264 (libx264) and AAC in MP4, which plays everywhere. The
// pictures are scaled to the video's size (libswscale); the sound comes as
// interleaved stereo floats and is cut into the encoder's frames.
//
// A failure says why in one line. The file is written under a temporary
// name beside the target and takes its name only when finish() succeeds,
// so a failed or abandoned video leaves no partial file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace desktop {

class VideoEncoder {
public:
    struct Settings {
        int width = 640, height = 1136;  // even numbers
        int framesPerSecond = 60;
        int sampleRate = 48000;
    };

    VideoEncoder();
    ~VideoEncoder();  // an unfinished video is thrown away
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool open(const std::string& path, const Settings& settings, std::string& error);
    // One picture: RGBA, rows from the top, any size.
    bool addFrame(const uint8_t* rgba, int width, int height, std::string& error);
    // `frames` stereo sample pairs at the sample rate.
    bool addSound(const float* interleaved, int frames, std::string& error);
    // Flushes both encoders, writes the file's index and gives the file its name.
    bool finish(std::string& error);

    // The name the file has until it is finished.
    static std::string partialName(const std::string& path) { return path + ".part"; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
