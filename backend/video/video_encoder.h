// VideoEncoder: pictures and sound into a video file, through FFmpeg's
// libraries: H.264 (libx264) and AAC in MP4, which plays everywhere. The
// pictures are converted to the encoder's YUV (libswscale, scaled to the
// video's size if need be) on a thread of their own, and encoded with the
// sound on another, so the caller goes on to its next frame meanwhile; the
// sound comes as interleaved stereo floats and is cut into the encoder's
// frames.
//
// A failure says why in one line. The file is written under a temporary
// name beside the target and takes its name only when finish() succeeds,
// so a failed or abandoned video leaves no partial file.
#pragma once

#include <cstddef>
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

    // Pixels handed over: `width` x `height`, `top` the first byte of the
    // top row, `stride` bytes from a row to the one below it (negative for
    // rows stored bottom-up); the alpha bytes are not looked at.
    struct Picture {
        const uint8_t* top = nullptr;
        int width = 0, height = 0;
        ptrdiff_t stride = 0;
        bool bgra = false;  // B G R A bytes, else R G B A
    };

    bool open(const std::string& path, const Settings& settings, std::string& error);
    // The next picture (numbered from 0), any size. Its pixels are read on
    // the converting thread: they must stay as they are until
    // waitForPicture(its number) has returned. A failure on the encoder's
    // threads comes back from the next call.
    bool addPicture(const Picture& picture, std::string& error);
    // Waits until that picture has been converted (its pixels are free).
    void waitForPicture(int64_t number);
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
