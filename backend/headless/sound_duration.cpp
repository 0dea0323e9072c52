// Reads a sound's length without decoding its samples. For MP3 every frame
// header gives the frame's size, sample rate and number of samples; an "Xing"
// or "Info" frame at the start carries no sound, and the LAME extension in it
// says how many samples the encoder added before and after the sound.
#include "backend/headless/sound_duration.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/files/package_read.h"

namespace backend {
namespace {

struct FrameHeader {
    int bytes = 0;         // whole frame, header included
    int samples = 0;       // per channel
    int sampleRate = 0;
};

// Bit rates in kbit/s by [row][index]; rows: MPEG-1 layer I, II, III, then
// MPEG-2/2.5 layer I, layers II and III.
const int kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// Sample rates by [version][index]; versions: MPEG-2.5, reserved, MPEG-2, MPEG-1.
const int kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// A frame header at p, or bytes == 0 when there is none.
FrameHeader readFrameHeader(const uint8_t* p) {
    FrameHeader frame;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return frame;
    const int version = (p[1] >> 3) & 3;
    const int layer = 4 - ((p[1] >> 1) & 3);  // 1, 2, 3; 4 is reserved
    const int bitRateIndex = p[2] >> 4;
    const int sampleRateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 4 || sampleRateIndex == 3) return frame;
    const bool mpeg1 = version == 3;
    const int row = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int bitRate = kBitRates[row][bitRateIndex] * 1000;
    if (bitRate == 0) return frame;  // free-format and invalid rates are not handled
    frame.sampleRate = kSampleRates[version][sampleRateIndex];
    frame.samples = layer == 1 ? 384 : (layer == 3 && !mpeg1 ? 576 : 1152);
    frame.bytes = layer == 1 ? (12 * bitRate / frame.sampleRate + padding) * 4
                             : frame.samples / 8 * bitRate / frame.sampleRate + padding;
    return frame;
}

// Samples the encoder added before and after the sound, from the LAME
// extension of an "Xing"/"Info" frame; 0 when the frame has none.
int encoderPaddingSamples(const uint8_t* frame, int frameBytes) {
    for (int at = 4; at + 8 <= frameBytes; ++at) {
        if (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0) continue;
        const uint8_t flags = frame[at + 7];
        int lame = at + 8;
        if (flags & 1) lame += 4;    // frame count
        if (flags & 2) lame += 4;    // byte count
        if (flags & 4) lame += 100;  // seek table
        if (flags & 8) lame += 4;    // quality
        // Encoder name (9), revision (1), low-pass (1), replay gain (8),
        // flags (1), bit rate (1), then 12 bits of delay and 12 of padding.
        const int delayAt = lame + 21;
        if (delayAt + 3 > frameBytes) return 0;
        const uint8_t* d = frame + delayAt;
        const int delay = (d[0] << 4) | (d[1] >> 4);
        const int pad = ((d[1] & 0x0F) << 8) | d[2];
        return delay + pad;
    }
    return -1;  // no Xing/Info frame: a frame of sound
}

double mp3Duration(const std::vector<uint8_t>& data) {
    size_t at = 0;
    // An ID3v2 tag: "ID3", version, flags, then a 28-bit size in 7-bit bytes.
    if (data.size() >= 10 && std::memcmp(data.data(), "ID3", 3) == 0) {
        const size_t size = (size_t(data[6] & 0x7F) << 21) | (size_t(data[7] & 0x7F) << 14) |
                            (size_t(data[8] & 0x7F) << 7) | size_t(data[9] & 0x7F);
        at = 10 + size + ((data[5] & 0x10) ? 10 : 0);
    }
    long samples = 0;
    int sampleRate = 0;
    bool first = true;
    while (at + 4 <= data.size()) {
        const FrameHeader frame = readFrameHeader(&data[at]);
        if (frame.bytes < 4 || at + frame.bytes > data.size()) {
            ++at;  // not a frame (a trailing tag or damage): look further on
            continue;
        }
        const int padding = first ? encoderPaddingSamples(&data[at], frame.bytes) : -1;
        if (padding >= 0)
            samples -= padding;  // the tag frame: no sound in it
        else
            samples += frame.samples;
        sampleRate = frame.sampleRate;
        first = false;
        at += frame.bytes;
    }
    if (sampleRate == 0 || samples <= 0) return 0;
    return double(samples) / sampleRate;
}

double wavDuration(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) return 0;
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes == 0 || wav.freq == 0) return 0;
    return double(length / frameBytes) / wav.freq;
}

}  // namespace

double soundDurationSeconds(const std::string& path) {
    // Read through the package guard: a folder in a sound's place, or a
    // file far larger than any sound of the game, is no sound (length 0)
    // instead of an exception that ends the run.
    constexpr size_t kMaxSoundBytes = 32 << 20;
    std::vector<uint8_t> data;
    std::string why;
    if (!engine::readPackageFile(path, kMaxSoundBytes, data, why)) return 0;
    if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(&data[8], "WAVE", 4) == 0)
        return wavDuration(path);
    return mp3Duration(data);
}

}  // namespace backend
