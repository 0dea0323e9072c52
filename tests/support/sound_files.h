// Short sound files made on the spot, in a temporary folder that goes away
// with the object: tests know exactly how long each one plays.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_sounds {

class SoundFolder {
public:
    SoundFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lanehop-sounds-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~SoundFolder() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // A 16-bit mono 44100 Hz tone of the given length; returns its path.
    // `amplitude` of full scale (32768); `phase` 0 starts it on a zero, pi/2
    // on its loudest sample.
    std::string wav(const std::string& name, double seconds, double amplitude = 8000.0 / 32768,
                    double phase = 0.0) const {
        const int rate = 44100;
        const uint32_t samples = static_cast<uint32_t>(std::lround(seconds * rate));
        std::vector<int16_t> pcm(samples);
        for (uint32_t i = 0; i < samples; ++i)
            pcm[i] = static_cast<int16_t>(32767 * amplitude * std::sin(2 * M_PI * 440.0 * i / rate + phase));
        std::ofstream out(path(name), std::ios::binary);
        const uint32_t dataBytes = samples * 2;
        out.write("RIFF", 4);
        put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        put32(out, 16);
        put16(out, 1);         // PCM
        put16(out, 1);         // mono
        put32(out, rate);
        put32(out, rate * 2);  // bytes a second
        put16(out, 2);         // bytes a frame
        put16(out, 16);        // bits a sample
        out.write("data", 4);
        put32(out, dataBytes);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(dataBytes));
        return path(name);
    }

    // The same tone encoded to MP3 with lame; empty when lame is not installed.
    std::string mp3(const std::string& name, double seconds) const {
        const std::string source = wav(name + ".source.wav", seconds);
        const std::string target = path(name);
        const std::string command = "lame --quiet '" + source + "' '" + target + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return "";
        return target;
    }

    static bool haveLame() { return std::system("command -v lame >/dev/null 2>&1") == 0; }

private:
    static void put16(std::ofstream& out, uint16_t v) {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        out.write(b, 2);
    }
    static void put32(std::ofstream& out, uint32_t v) {
        put16(out, uint16_t(v & 0xFFFF));
        put16(out, uint16_t(v >> 16));
    }

    std::string dir_;
};

}  // namespace testing_sounds
