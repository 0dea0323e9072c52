// Soundtrack: decoded clips, voices that follow the recorded events, a mix.
#include "backend/video/soundtrack.h"

#include <algorithm>
#include <cmath>

#include "backend/common/start_fade.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace desktop {

// Turns a recorded list of sound events into one stereo mix, piece by piece. mixUntil renders up
// to each event's sample and then applies the event, so a change lands between two renders. The
// voices, the count of frames mixed and the next event's index carry over from call to call, so
// successive calls continue one unbroken track. Each voice points into a cache of decoded clips.
struct Soundtrack::Clip {
    std::vector<float> samples;  // interleaved stereo at the mix's rate
    size_t frames() const { return samples.size() / 2; }
};

namespace {

using Event = backend::RecordingAudioDevice::Event;

// The video's AAC codec lifts the limited peaks by up to about 1.5 dB
// (measured on a ride's soundtrack at 128 kb/s), so the video's mix is held
// lower than the game's own to keep under -1 dB true peak once encoded.
constexpr float kVideoCeilingDb = -3.0f;

}  // namespace

Soundtrack::Soundtrack(int sampleRate, double start, SoundDecoder decode)
    : decode_(std::move(decode)), sampleRate_(sampleRate), start_(start), smoother_(sampleRate),
      limiter_(sampleRate, kVideoCeilingDb) {}
// Defined here because the cache's unique_ptrs need Clip complete to delete it.
Soundtrack::~Soundtrack() = default;

// Decodes a file on its first use only. A failed one is cached as an empty clip, so it is logged
// once and render drops its voices.
const Soundtrack::Clip* Soundtrack::clip(const std::string& file) {
    auto found = clips_.find(file);
    if (found != clips_.end()) return found->second.get();
    auto made = std::make_unique<Clip>();
    const std::string path = engine::FileUtils::get().fullPathForFilename(file);
    if (!decode_(path, sampleRate_, made->samples)) {
        engine::logError("video", "cannot decode the sound \"%s\": it stays silent in the video", path.c_str());
        // A decoder may have appended samples before it failed.
        made->samples.clear();
    }
    return clips_.emplace(file, std::move(made)).first->second.get();
}

void Soundtrack::apply(const Event& event) {
    auto voice = voices_.find(event.id);
    cut_ = cut_ || event.kind != Event::Play;  // a new voice fades in by itself
    switch (event.kind) {
    case Event::Play: voices_[event.id] = Voice{clip(event.file), 0, 0, event.loop, event.volume, false}; break;
    case Event::SetVolume:
        if (voice != voices_.end()) voice->second.volume = event.volume;
        break;
    case Event::Stop:
        if (voice != voices_.end()) voices_.erase(voice);
        break;
    case Event::Pause:
    case Event::Resume:
        if (voice != voices_.end()) voice->second.paused = event.kind == Event::Pause;
        break;
    case Event::StopAll: voices_.clear(); break;
    case Event::PauseAll:
    case Event::ResumeAll:
        for (auto& entry : voices_) entry.second.paused = event.kind == Event::PauseAll;
        break;
    }
}

// Appends `frames` stereo frames to `out`. Zero or fewer returns before cut_ is cleared, so the
// flag waits for the next render that makes sound.
void Soundtrack::render(int64_t frames, std::vector<float>& out) {
    if (frames <= 0) return;
    const size_t at = out.size();
    out.resize(at + size_t(frames) * 2, 0.0f);
    float* mix = out.data() + at;
    const size_t fadeFrames = size_t(std::ceil(backend::kStartFadeSeconds * sampleRate_));
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const size_t length = v.clip->frames();
        bool over = length == 0;
        for (int64_t i = 0; !over && !v.paused && i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop) {
                    over = true;
                    break;
                }
                v.position = 0;
            }
            // `played` keeps counting when a loop sets position back to 0, so the fade is heard at
            // the voice's start and not at each repeat.
            const float gain = v.played < fadeFrames ? v.volume * backend::startFadeGain(v.played, sampleRate_) : v.volume;
            mix[i * 2] += v.clip->samples[v.position * 2] * gain;
            mix[i * 2 + 1] += v.clip->samples[v.position * 2 + 1] * gain;
            ++v.position;
            ++v.played;
        }
        // A clip of 100 frames in a block of 100 leaves the loop before the check at its top, so
        // its end is caught here. A looping voice stays and wraps at its next sample.
        if (!v.loop && v.position >= length) over = true;
        it = over ? voices_.erase(it) : std::next(it);
    }
    // Works on the summed voices, and before the limiter, so the limiter and the peak see the
    // final levels.
    smoother_.process(mix, size_t(frames), cut_);
    cut_ = false;
    limiter_.process(mix, size_t(frames));
    for (int64_t i = 0; i < frames * 2; ++i) peak_ = std::max(peak_, std::fabs(mix[i]));
    mixed_ += frames;
}

void Soundtrack::mixUntil(const backend::RecordingAudioDevice& device, double until, std::vector<float>& out) {
    // Positions come from the absolute time, so rounding never adds up: with start 2 s and rate
    // 48000, 2.5 s is sample 24000.
    auto sampleAt = [this](double time) { return int64_t(std::llround((time - start_) * sampleRate_)); };
    const int64_t end = sampleAt(until);
    const std::deque<Event>& events = device.events();
    const uint64_t first = device.firstKeptEvent();
    // nextEvent_ counts from the start of the recording, while the deque begins at event `first`:
    // with first 100, event 103 is events[3]. Events already dropped are skipped.
    nextEvent_ = std::max(nextEvent_, first);
    // An event exactly at `until` waits for the next call.
    for (; nextEvent_ < first + events.size() && events[nextEvent_ - first].time < until; ++nextEvent_) {
        const Event& event = events[nextEvent_ - first];
        if (event.time < start_) continue;  // before the run: not its sound
        render(std::min(sampleAt(event.time), end) - mixed_, out);
        apply(event);
    }
    // Fills the stretch after the last event, bringing mixed_ up to `end`.
    render(end - mixed_, out);
}

}  // namespace desktop
