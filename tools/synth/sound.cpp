// Sound buffer and WAV writer.
#include "tools/synth/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace synth {

// Holds stereo samples in two vectors of equal length and moves them to and from WAV files.
// Additions go through slot(), which decides by the wraps_ flag whether a frame past the end folds
// back to the start or lengthens the buffer. A song is rendered as a one-shot that grows, then
// loopFrom() folds it into a loop of fixed length. Level changes work on the whole buffer, so they
// belong after the last addition.
Sound::Sound(std::size_t frames, bool wraps) : left_(frames, 0.0f), right_(frames, 0.0f), wraps_(wraps) {}

Sound Sound::oneShot(double seconds) { return Sound(toFrames(seconds), false); }

// At least one frame, since slot() takes the remainder by the length.
Sound Sound::loop(std::size_t frames) { return Sound(std::max<std::size_t>(frames, 1), true); }

Sound Sound::loopOf(const Sound& samples) {
    Sound s = samples;
    s.wraps_ = true;
    return s;
}

// Copies the render through the loop's wrapping: with 1000 frames, render frame 1003 is added onto
// frame 3. Only the first pass over the seam is faded in; what wraps round keeps its full level,
// so the ringing tail covers the quiet start.
Sound Sound::loopFrom(const Sound& render, std::size_t frames, double seamSeconds) {
    Sound out = loop(frames);
    // At least one frame, so a seam of zero seconds does not divide by zero below.
    const double seam = std::max(1.0, seamSeconds * kSampleRate);
    for (std::size_t i = 0; i < render.frames(); ++i) {
        float gain = 1.0f;
        if (i < frames && static_cast<double>(i) < seam) {
            // At 0.04 s the seam is 1764 frames; halfway, at frame 882, the sine is 0.707 and its
            // square 0.5.
            const double s = std::sin(1.5707963267948966 * static_cast<double>(i) / seam);
            gain = static_cast<float>(s * s);  // a quarter sine, squared: 0 to 1
        }
        out.addStereo(i, render.left_[i] * gain, render.right_[i] * gain);
    }
    return out;
}

// Where a frame lands: wrapped for loops, grown for one-shots.
std::size_t Sound::slot(std::size_t frame) {
    if (wraps_) return frame % left_.size();
    // Both channels grow together, with silence filling any gap before the new frame.
    if (frame >= left_.size()) {
        left_.resize(frame + 1, 0.0f);
        right_.resize(frame + 1, 0.0f);
    }
    return frame;
}

void Sound::add(std::size_t frame, float value, float pan) {
    // Maps pan -1..1 to an angle of 0 to 90 degrees. Centre is 45 degrees, where 0.7071 * 1.4142
    // gives 1 on both sides; hard left gives 1.414 on the left and nothing on the right.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    // slot() may resize the vectors, so it has to run before either is indexed.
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
    // Silence has no peak to divide by and is left as it is.
    if (p > 0.0f) scale(target / p);
}

void Sound::trimTail(float threshold) {
    // A loop's length is its period, so cutting it would shift the beat.
    if (wraps_) return;
    std::size_t end = left_.size();
    while (end > 0 && std::fabs(left_[end - 1]) < threshold && std::fabs(right_[end - 1]) < threshold) --end;
    // Keeps up to 441 frames after the last sample that reaches the threshold, but never more than
    // there were.
    end = std::min(left_.size(), end + toFrames(0.01));
    left_.resize(end);
    right_.resize(end);
}

namespace {

void putLe(std::FILE* f, std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) std::fputc(static_cast<int>((value >> (8 * b)) & 0xFF), f);
}

// Clamps first, so a sample over full scale flattens instead of wrapping to the opposite sign.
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
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // header, then the samples.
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
    // Closing flushes buffered bytes and can fail too, so both results count. fclose comes first
    // in the test so that the file is closed even after a write error.
    return std::fclose(f) == 0 && ok;
}

namespace {

std::uint32_t getLe(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int b = bytes - 1; b >= 0; --b) v = v << 8 | p[b];
    return v;
}

}  // namespace

// Loads the whole file, then walks its chunks until the sound data; `out` is assigned only on
// success.
bool Sound::readWav(const std::string& path, Sound& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    bool formatOk = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = getLe(chunk + 4, 4);
        // A chunk that claims more than the file holds is cut to the bytes present, so a truncated
        // file yields the frames it has.
        const std::size_t body = std::min(size, bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && body >= 16) {
            formatOk = getLe(chunk + 8, 2) == 1 && getLe(chunk + 10, 2) == 2 && getLe(chunk + 12, 4) == kSampleRate &&
                       getLe(chunk + 22, 2) == 16;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format must have been seen and accepted before the data; a data chunk that comes
            // first is refused.
            if (!formatOk) {
                error = path + ": not 16-bit stereo PCM at 44.1 kHz";
                return false;
            }
            const std::size_t frames = body / 4;
            Sound s(frames, false);
            for (std::size_t i = 0; i < frames; ++i) {
                // The cast to 16 bits restores the sign: 0xFFFF becomes -1, not 65535.
                s.left_[i] = static_cast<std::int16_t>(getLe(chunk + 8 + i * 4, 2)) / 32768.0f;
                s.right_[i] = static_cast<std::int16_t>(getLe(chunk + 10 + i * 4, 2)) / 32768.0f;
            }
            out = std::move(s);
            return true;
        }
        // Chunks are padded to an even size: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    error = path + ": no sound data";
    return false;
}

std::vector<float> Sound::interleaved() const {
    std::vector<float> out(left_.size() * 2);
    for (std::size_t i = 0; i < left_.size(); ++i) {
        out[i * 2] = left_[i];
        out[i * 2 + 1] = right_[i];
    }
    return out;
}

}  // namespace synth
