// Soundtrack: the sound of a recorded run, mixed again from what the game
// asked of its sound device (the recording device's events): the same files,
// started at the same moments, looping, paused, stopped and as loud as they
// were played. Files are decoded by the host's decoder, resampled to the
// mix's rate in stereo: FFmpeg's libraries on the desktop
// (sound_file_decoder.h), the browser's own decoder in a page.
//
// The mix runs alongside the run: after each frame, mixUntil() turns the
// events so far into the samples up to that moment. As in the game's own
// output, every sound starts with a 2 ms fade and the mix goes through the
// limiter, and the jump where sounds are stopped or paused is smoothed, so
// the video's sound is what the player heard.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/common/output_limiter.h"
#include "backend/common/step_smoother.h"
#include "backend/headless/recording_audio_device.h"

namespace desktop {

// A whole sound file as interleaved stereo floats at `rate`, appended to
// `out`; false when it cannot be read.
using SoundDecoder = std::function<bool(const std::string& path, int rate, std::vector<float>& out)>;

class Soundtrack {
public:
    // start: the device time that is the mix's first sample; sounds started
    // before it are not the run's and are left out.
    Soundtrack(int sampleRate, double start, SoundDecoder decode);
    ~Soundtrack();

    // Appends to `out` (interleaved stereo) the mix from where the last call
    // ended up to device time `until`, applying the events not yet applied
    // (they come in time order; the device keeps the recent ones, more
    // than a frame ever makes). A file that cannot be decoded is silent,
    // with one log line.
    void mixUntil(const backend::RecordingAudioDevice& device, double until, std::vector<float>& out);

    // The loudest sample mixed so far, after the limiter (0 for silence).
    float peak() const { return peak_; }

private:
    struct Clip;
    struct Voice {
        const Clip* clip;
        size_t position;  // in sample pairs
        size_t played;    // sample pairs since it started (for its start fade)
        bool loop;
        float volume;
        bool paused;
    };

    const Clip* clip(const std::string& file);
    void apply(const backend::RecordingAudioDevice::Event& event);
    void render(int64_t frames, std::vector<float>& out);

    SoundDecoder decode_;
    int sampleRate_;
    double start_;
    uint64_t nextEvent_ = 0;  // the device's numbering (firstKeptEvent)
    int64_t mixed_ = 0;  // sample pairs so far
    std::map<int, Voice> voices_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
    backend::StepSmoother smoother_;
    bool cut_ = false;  // a voice stopped or paused since the last sample mixed
    backend::OutputLimiter limiter_;
    float peak_ = 0;
};

}  // namespace desktop
