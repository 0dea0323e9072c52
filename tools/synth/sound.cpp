// Sound buffer and WAV writer.
#include "tools/synth/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace synth {

Sound::Sound(std::size_t frames, bool wraps) : left_(frames, 0.0f), right_(frames, 0.0f), wraps_(wraps) {}

Sound Sound::oneShot(double seconds) { return Sound(toFrames(seconds), false); }

Sound Sound::loop(std::size_t frames) { return Sound(std::max<std::size_t>(frames, 1), true); }

// Where a frame lands: wrapped for loops, grown for one-shots.
std::size_t Sound::slot(std::size_t frame) {
    if (wraps_) return frame % left_.size();
    if (frame >= left_.size()) {
        left_.resize(frame + 1, 0.0f);
        right_.resize(frame + 1, 0.0f);
    }
    return frame;
}

void Sound::add(std::size_t frame, float value, float pan) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    const std::size_t i = slot(frame);
    // Constant-power pan, scaled so a centred sample keeps its level.
    left_[i] += value * std::cos(angle) * 1.41421356f;
    right_[i] += value * std::sin(angle) * 1.41421356f;
}

void Sound::addStereo(std::size_t frame, float left, float right) {
    const std::size_t i = slot(frame);
    left_[i] += left;
    right_[i] += right;
}

void Sound::mix(const Sound& other, double atSeconds, float gain) {
    const std::size_t start = toFrames(atSeconds);
    for (std::size_t i = 0; i < other.frames(); ++i)
        addStereo(start + i, other.left_[i] * gain, other.right_[i] * gain);
}

float Sound::peak() const {
    float p = 0.0f;
    for (std::size_t i = 0; i < left_.size(); ++i)
        p = std::max({p, std::fabs(left_[i]), std::fabs(right_[i])});
    return p;
}

void Sound::scale(float gain) {
    for (float& s : left_) s *= gain;
    for (float& s : right_) s *= gain;
}

void Sound::normalize(float target) {
    const float p = peak();
    if (p > 0.0f) scale(target / p);
}

void Sound::trimTail(float threshold) {
    if (wraps_) return;
    std::size_t end = left_.size();
    while (end > 0 && std::fabs(left_[end - 1]) < threshold && std::fabs(right_[end - 1]) < threshold) --end;
    end = std::min(left_.size(), end + toFrames(0.01));
    left_.resize(end);
    right_.resize(end);
}

namespace {

void putLe(std::FILE* f, std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) std::fputc(static_cast<int>((value >> (8 * b)) & 0xFF), f);
}

std::int16_t toPcm(float s) {
    const float clamped = std::clamp(s, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

bool Sound::writeWav(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(left_.size() * 4);
    std::fputs("RIFF", f);
    putLe(f, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", f);
    putLe(f, 16, 4);               // fmt chunk size
    putLe(f, 1, 2);                // PCM
    putLe(f, 2, 2);                // channels
    putLe(f, kSampleRate, 4);
    putLe(f, kSampleRate * 4, 4);  // byte rate
    putLe(f, 4, 2);                // block align
    putLe(f, 16, 2);               // bits per sample
    std::fputs("data", f);
    putLe(f, dataBytes, 4);
    for (std::size_t i = 0; i < left_.size(); ++i) {
        putLe(f, static_cast<std::uint16_t>(toPcm(left_[i])), 2);
        putLe(f, static_cast<std::uint16_t>(toPcm(right_[i])), 2);
    }
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace synth
