// The baked package holds every sound the game can play and both fonts, each
// a file its library opens: MP3s at 44.1 kHz stereo (SDL_mixer decodes other
// rates short), effects short and unclipped, each as loud as its group in
// assets/loudness.txt, effects faded out, music loops of at least 90 s
// whose end runs into their start without a click, a silent gap or a drop.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "tools/synth/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
const char* const kMusic[] = {"Music.mp3", "Music_1.mp3"};
const char* const kFonts[] = {"JKPolar.ttf", "FavoritCondC.ttf"};

fs::path packageDir() {
    const char* dir = std::getenv("LANEHOP_ASSETS");
    return dir ? fs::path(dir) : fs::path();
}

std::vector<std::string> manifest() {
    std::ifstream in(fs::path(LANEHOP_SOURCE_DIR) / "assets" / "sounds.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// Every "....mp3" literal in the game's sources.
std::set<std::string> soundsNamedInGame() {
    std::set<std::string> names;
    const fs::path game = fs::path(LANEHOP_SOURCE_DIR) / "game";
    const std::regex literal("\"([A-Za-z0-9_./-]+\\.mp3)\"");
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

bool isMusic(const std::string& name) {
    return std::find(std::begin(kMusic), std::end(kMusic), name) != std::end(kMusic);
}

struct FrameHeader {
    bool valid = false;
    bool mpeg1Layer3 = false;
    int sampleRate = 0;
    bool stereo = false;
};

// The first MPEG audio frame header, after an ID3v2 tag if there is one.
FrameHeader firstFrame(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3')
        at = 10 + ((bytes[6] & 0x7Fu) << 21 | (bytes[7] & 0x7Fu) << 14 | (bytes[8] & 0x7Fu) << 7 | (bytes[9] & 0x7Fu));
    FrameHeader h;
    if (bytes.size() < at + 4 || bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) return h;
    h.valid = true;
    const int version = (bytes[at + 1] >> 3) & 3;  // 3: MPEG-1
    const int layer = (bytes[at + 1] >> 1) & 3;    // 1: Layer III
    h.mpeg1Layer3 = version == 3 && layer == 1;
    static const int mpeg1Rates[] = {44100, 48000, 32000, 0};
    h.sampleRate = h.mpeg1Layer3 ? mpeg1Rates[(bytes[at + 2] >> 2) & 3] : 0;
    h.stereo = ((bytes[at + 3] >> 6) & 3) != 3;  // 3: mono
    return h;
}

// A decoded sound as the game's mixer hears it: interleaved 16-bit stereo.
struct Decoded {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    int sample(std::size_t frame, int channel) const { return samples[frame * 2 + channel]; }
};

class PackageSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Decoding needs an open device, not a sound card.
        if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    static bool decode(const std::string& name, Decoded& out) {
        Mix_Chunk* chunk = Mix_LoadWAV((packageDir() / name).string().c_str());
        if (!chunk) return false;
        const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        out.samples.assign(pcm, pcm + chunk->alen / sizeof(std::int16_t));
        Mix_FreeChunk(chunk);
        return true;
    }
};

TEST(SoundManifest, NamesEverySoundInTheGameSources) {
    const std::vector<std::string> listed = manifest();
    ASSERT_FALSE(listed.empty());
    for (const std::string& name : soundsNamedInGame())
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is not in assets/sounds.txt";
}

TEST(SoundManifest, ListsEachSoundOnce) {
    std::vector<std::string> listed = manifest();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
}

TEST_F(PackageSounds, EverySoundIsMpeg1Layer3At44100Stereo) {
    std::set<std::string> names = soundsNamedInGame();
    for (const std::string& name : manifest()) names.insert(name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const FrameHeader h = firstFrame(packageDir() / name);
        EXPECT_TRUE(h.valid) << "missing or not an MP3";
        if (!h.valid) continue;
        EXPECT_TRUE(h.mpeg1Layer3);
        EXPECT_EQ(h.sampleRate, kRate);
        EXPECT_TRUE(h.stereo);
    }
}

TEST_F(PackageSounds, EverySoundDecodesAudibleAndUnclipped) {
    for (const std::string& name : manifest()) {
        SCOPED_TRACE(name);
        Decoded d;
        const bool decoded = decode(name, d);
        EXPECT_TRUE(decoded) << Mix_GetError();
        if (!decoded) continue;
        int peak = 0;
        for (std::int16_t s : d.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << "nearly silent";
        EXPECT_LT(peak, 32700) << "clips";
        if (isMusic(name)) continue;
        EXPECT_GT(d.seconds(), 0.05);
        EXPECT_LT(d.seconds(), 3.0) << "an effect should be short";
    }
}

// Sum of squares over a range of frames, as root mean square of both channels.
double rms(const Decoded& d, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t f = from; f < to; ++f)
        for (int c = 0; c < 2; ++c) sum += static_cast<double>(d.sample(f, c)) * d.sample(f, c);
    return std::sqrt(sum / (2.0 * static_cast<double>(to - from)));
}

TEST_F(PackageSounds, MusicLoopsLastNinetySecondsAndJoinWithoutAClick) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(decode(name, d)) << Mix_GetError();
        EXPECT_GE(d.seconds(), 90.0) << "rides last up to 150 s: a short loop is heard restarting";
        const std::size_t n = d.frames();
        ASSERT_GT(n, static_cast<std::size_t>(kRate));
        for (int c = 0; c < 2; ++c) {
            // The step from the last sample back to the first must look like
            // any other step of the music, not like a jump.
            std::vector<int> steps;
            for (std::size_t f = 1; f < n; ++f) steps.push_back(std::abs(d.sample(f, c) - d.sample(f - 1, c)));
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            const int usualStep = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::abs(d.sample(0, c) - d.sample(n - 1, c)), usualStep) << "channel " << c;
        }
        // No fade-out or encoder silence at either end of the loop.
        const std::size_t tenth = kRate / 10;
        const double whole = rms(d, 0, n);
        EXPECT_GT(rms(d, 0, tenth), whole * 0.25) << "quiet start";
        EXPECT_GT(rms(d, n - tenth, n), whole * 0.25) << "quiet end";
        EXPECT_GT(rms(d, 0, 64), whole * 0.1) << "silent first frames";
        EXPECT_GT(rms(d, n - 64, n), whole * 0.1) << "silent last frames";
        // Round the seam the level goes on: the loop's first 5 ms are about
        // as loud as its last (they were 16 dB louder, a restart from quiet
        // to loud, before the seam was cross-faded).
        const std::size_t fiveMs = kRate / 200;
        const double end = rms(d, n - fiveMs, n), start = rms(d, 0, fiveMs);
        EXPECT_LT(std::fabs(20 * std::log10(start / end)), 6.0) << "first 5 ms at " << start << ", last at " << end;
    }
}

std::vector<float> asFloats(const Decoded& d) {
    std::vector<float> out(d.samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = d.samples[i] / 32768.0f;
    return out;
}

loudness::Table loudnessTable() {
    loudness::Table table;
    std::string error;
    EXPECT_TRUE(loudness::readTable((fs::path(LANEHOP_SOURCE_DIR) / "assets" / "loudness.txt").string(), table, error))
        << error;
    return table;
}

// Each sound sits at its group's loudness as the player hears it: the ride's
// moves above the ride music, the clicks above the menu music, crashes and
// previews level with each other.
TEST_F(PackageSounds, EverySoundIsAsLoudAsItsGroupSays) {
    const loudness::Table table = loudnessTable();
    for (const std::string& file : manifest()) {
        SCOPED_TRACE(file);
        const std::string name = fs::path(file).stem().string();
        const loudness::Group* group = table.groupOf(name);
        ASSERT_NE(group, nullptr) << "no loudness group in assets/loudness.txt";
        Decoded d;
        ASSERT_TRUE(decode(file, d)) << Mix_GetError();
        const double measured = loudness::measure(asFloats(d), kRate, group->how);
        EXPECT_NEAR(measured, group->target, group->window) << "group " << group->name;
    }
}

// The ride's moves must not drown in the ride's music, nor the menu's click
// in the menu's music.
TEST_F(PackageSounds, ActionsStandAboveTheMusicTheyPlayOver) {
    const loudness::Table table = loudnessTable();
    const struct {
        const char* effect;
        const char* music;
    } pairs[] = {{"Change_lane", "Music_1"}, {"Jump", "Music_1"}, {"Coin", "Music_1"}, {"Slider", "Music"}};
    for (const auto& p : pairs) {
        ASSERT_NE(table.groupOf(p.effect), nullptr) << p.effect;
        ASSERT_NE(table.groupOf(p.music), nullptr) << p.music;
        EXPECT_GE(table.groupOf(p.effect)->target - table.groupOf(p.music)->target, 3.0)
            << p.effect << " over " << p.music;
    }
}

// A one-shot fades out (over its last 20 ms): where it stops, its last
// samples come down to nothing instead of breaking off, so it never ends
// in a click. A sound that breaks off stops at a large sample (the voices
// did, at -19 to -27 dB of their loudest); what the MP3 codec leaves of its
// own noise around a fade sits near -33 dB.
TEST_F(PackageSounds, EffectsEndWithoutAClick) {
    const std::size_t window = kRate / 200, tail = kRate / 4000;
    for (const std::string& name : manifest()) {
        if (isMusic(name)) continue;
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(decode(name, d)) << Mix_GetError();
        // The encoder pads the end with silence: the sound stops at its last
        // frame above the decoder's rounding.
        std::size_t end = d.frames();
        while (end > window && std::abs(d.sample(end - 1, 0)) <= 2 && std::abs(d.sample(end - 1, 1)) <= 2) --end;
        ASSERT_GT(end, window * 4);
        double loudest = 0;
        for (std::size_t at = 0; at + window <= end; at += window / 2) loudest = std::max(loudest, rms(d, at, at + window));
        int last = 0;
        for (std::size_t f = end - tail; f < end; ++f)
            last = std::max({last, std::abs(d.sample(f, 0)), std::abs(d.sample(f, 1))});
        EXPECT_LT(last, loudest * 0.03) << "stops at " << 20 * std::log10(last / loudest) << " dB of the loudest";
    }
}

// Across the loop's seam the music keeps its level: the last seconds are as
// loud as the first, so the join sounds like the song going on.
TEST_F(PackageSounds, MusicKeepsItsLevelAcrossTheSeam) {
    const std::size_t span = 4 * kRate;
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(decode(name, d)) << Mix_GetError();
        ASSERT_GT(d.frames(), span * 2);
        const std::vector<float> all = asFloats(d);
        const std::vector<float> first(all.begin(), all.begin() + span * 2), last(all.end() - span * 2, all.end());
        const double start = loudness::measure(first, kRate, loudness::Measure::Integrated);
        const double end = loudness::measure(last, kRate, loudness::Measure::Integrated);
        EXPECT_NEAR(start, end, 1.5) << "the last 4 s against the first 4 s";
    }
}

TEST_F(PackageSounds, BothFontsOpenAndTheCondensedOneIsCondensed) {
    int width[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kFonts[i]);
        const fs::path file = packageDir() / kFonts[i];
        TTF_Font* font = TTF_OpenFont(file.string().c_str(), 50);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        int height = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, "SELECTED 0123456789", &width[i], &height), 0);
        EXPECT_GT(height, 0);
        TTF_CloseFont(font);
        const fs::path licence = packageDir() / (file.stem().string() + "-LICENSE.txt");
        EXPECT_TRUE(fs::exists(licence) && fs::file_size(licence) > 0) << "no licence next to the font";
    }
    // Condensed next to a face of ordinary width (DejaVu Sans Bold, the
    // engine's fallback face).
    TTF_Font* ordinary = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 50);
    ASSERT_NE(ordinary, nullptr) << TTF_GetError();
    int ordinaryWidth = 0, ordinaryHeight = 0;
    TTF_SizeUTF8(ordinary, "SELECTED 0123456789", &ordinaryWidth, &ordinaryHeight);
    TTF_CloseFont(ordinary);
    EXPECT_LT(width[1], ordinaryWidth * 0.85) << "FavoritCondC.ttf should be a condensed face";
}

}  // namespace
