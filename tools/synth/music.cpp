// Music recipes: a step sequencer over a loop that wraps, and the two songs.
//
// A loop is a whole number of sixteenth steps, each a whole number of frames,
// so its length is sample-exact; notes still ringing at the end wrap into the
// start, so the loop plays on without a gap, and the first beat fades in
// under them over the seam, so the song comes round without a jump in level.
#include "tools/synth/instruments.h"
#include "tools/synth/recipes.h"

#include <cstdint>
#include <utility>

namespace synth {
namespace {

constexpr int kStepsPerBar = 16;
// The loop's seam: the song's start fades in under the end's last ringing
// notes over this long (short of a beat: the first beat keeps its body).
constexpr double kSeamSeconds = 0.04;

struct Chord {
    int root;  // MIDI note of the bass root
    bool minor;
};

// The n-th tone of a chord, climbing through the triad and its octaves.
int chordTone(const Chord& chord, int n) {
    static const int major[] = {0, 4, 7};
    static const int minor[] = {0, 3, 7};
    const int* triad = chord.minor ? minor : major;
    return chord.root + 12 * (n / 3) + triad[n % 3];
}

struct Note {
    int bar;    // within the phrase
    int step;
    int midi;
    int steps;  // length
};

class Sequencer {
public:
    Sequencer(std::size_t stepFrames, int bars)
        : stepFrames_(stepFrames), bars_(bars), frames_(stepFrames * kStepsPerBar * static_cast<std::size_t>(bars)),
          sound_(Sound::oneShot(static_cast<double>(frames_) / kSampleRate)) {}

    int bars() const { return bars_; }
    Sound& sound() { return sound_; }
    // Folds the render (with what rings past its end) into the finished
    // loop; the sequencer is spent afterwards.
    Sound take() { return Sound::loopFrom(sound_, frames_, kSeamSeconds); }
    // Seconds from the loop's start to a step of a bar.
    double at(int bar, int step) const {
        return static_cast<double>((bar * kStepsPerBar + step) * stepFrames_) / kSampleRate;
    }
    double steps(double n) const { return n * static_cast<double>(stepFrames_) / kSampleRate; }

    // Calls play(bar, step, seconds) for each 'x' of a 16-step pattern in
    // bars [from, to).
    template <class Play>
    void pattern(const char* steps16, int from, int to, Play play) {
        for (int bar = from; bar < to; ++bar)
            for (int step = 0; step < kStepsPerBar && steps16[step]; ++step)
                if (steps16[step] == 'x') play(bar, step, at(bar, step));
    }

    // Plays a phrase of notes again and again over bars [from, to).
    template <class Play, std::size_t N>
    void phrase(const Note (&notes)[N], int phraseBars, int from, int to, Play play) {
        for (int start = from; start < to; start += phraseBars)
            for (const Note& n : notes)
                if (start + n.bar < to) play(at(start + n.bar, n.step), n.midi, steps(n.steps));
    }

private:
    std::size_t stepFrames_;
    int bars_;
    std::size_t frames_;  // the loop's length
    Sound sound_;         // the render, growing past frames_ as notes ring on
};

std::uint32_t seedAt(int bar, int step) { return static_cast<std::uint32_t>(bar * 97 + step * 13 + 5); }

// Both songs run through sections (a groove, the tune, a bridge on other
// chords, the tune again higher) and end on the groove they start with and
// the tune played softly, so the loop's seam keeps the level and sounds like
// the song going on, not starting over. The drums play all through for the
// same reason.

// Home screen and shop: an easy-going 100 bpm tune in C, pads and plucks over
// soft drums, a bell melody, a bridge on F G Em Am.
Sound menuMusic() {
    Sequencer seq(6615, 40);  // 44100 * 60 / 100 / 4 frames a step: 96 s
    const Chord verse[] = {{48, false}, {45, true}, {41, false}, {43, false}};   // C Am F G
    const Chord bridge[] = {{41, false}, {43, false}, {40, true}, {45, true}};   // F G Em Am
    const auto inBridge = [](int bar) { return bar >= 20 && bar < 28; };
    auto chordOf = [&](int bar) { return inBridge(bar) ? bridge[bar % 4] : verse[bar % 4]; };
    Sound& s = seq.sound();
    for (int bar = 0; bar < seq.bars(); ++bar)
        for (int n = 3; n < 6; ++n)
            playPad(s, seq.at(bar, 0), chordTone(chordOf(bar), n), seq.steps(15), 0.12f, -0.4f + 0.3f * (n - 3));
    const int arpeggio[] = {3, 4, 5, 6, 5, 4, 6, 7};
    seq.pattern("x.x.x.x.x.x.x.x.", 0, seq.bars(), [&](int bar, int step, double at) {
        playPluck(s, at, chordTone(chordOf(bar), arpeggio[step / 2]) + 12, seq.steps(3), 0.35f,
                  step % 4 ? 0.35f : -0.35f, seedAt(bar, step));
    });
    seq.pattern("x.....x.x.......", 0, seq.bars(), [&](int bar, int, double at) {
        playBass(s, at, chordOf(bar).root - 12, seq.steps(1.6), 0.45f);
    });
    seq.pattern("x.......x.x.....", 0, seq.bars(), [&](int, int, double at) { playKick(s, at, 0.6f); });
    seq.pattern("....x.......x...", 0, seq.bars(), [&](int bar, int step, double at) {
        playSnare(s, at, 0.25f, seedAt(bar, step));
    });
    seq.pattern("..x...x...x...x.", 0, seq.bars(), [&](int bar, int step, double at) {
        playHat(s, at, 0.12f, false, seedAt(bar, step));
    });
    // Off-beat shaker through the bridge and the last tune, lifting them.
    seq.pattern(".x.x.x.x.x.x.x.x", 20, 36, [&](int bar, int step, double at) {
        playHat(s, at, 0.05f, false, seedAt(bar, step) + 3);
    });
    static const Note melody[] = {
        {0, 0, 76, 4}, {0, 4, 79, 4}, {0, 8, 76, 4}, {0, 12, 74, 4},
        {1, 0, 72, 6}, {1, 8, 76, 4}, {1, 12, 69, 4},
        {2, 0, 77, 4}, {2, 4, 76, 4}, {2, 8, 72, 8},
        {3, 0, 74, 4}, {3, 4, 71, 4}, {3, 8, 74, 4}, {3, 12, 79, 4},
    };
    static const Note bridgeMelody[] = {
        {0, 0, 81, 6}, {0, 8, 79, 4}, {0, 12, 77, 4},
        {1, 0, 79, 8}, {1, 8, 74, 8},
        {2, 0, 76, 4}, {2, 4, 79, 4}, {2, 8, 83, 8},
        {3, 0, 81, 12}, {3, 12, 76, 4},
    };
    const auto bell = [&](int transpose, float gain) {
        return [&, transpose, gain](double at, int midi, double) { playBell(s, at, midi + transpose, gain, 0.1f); };
    };
    seq.phrase(melody, 4, 8, 20, bell(0, 0.3f));
    seq.phrase(bridgeMelody, 4, 20, 28, bell(0, 0.28f));
    seq.phrase(melody, 4, 28, 36, bell(12, 0.22f));
    seq.phrase(melody, 4, 28, 36, bell(0, 0.14f));
    // The tune once more, softly, ringing on into the seam, and a snare
    // fill that leads into the first bar again.
    seq.phrase(melody, 4, 36, seq.bars(), bell(0, 0.2f));
    seq.pattern("............xxxx", seq.bars() - 1, seq.bars(), [&](int bar, int step, double at) {
        playSnare(s, at, 0.12f + 0.05f * (step - 12), seedAt(bar, step) + 7);
    });
    return seq.take();
}

// The ride: a driving 126 bpm tune in A minor, four on the floor, pumping
// bass; a square-wave lead, bells doubling it, a breakdown on F G Em Am with
// its own lead, then the lead an octave up.
Sound rideMusic() {
    Sequencer seq(5250, 56);  // 44100 * 60 / 126 / 4 frames a step: 106.7 s
    const Chord verse[] = {{45, true}, {41, false}, {48, false}, {43, false}};   // Am F C G
    const Chord bridge[] = {{41, false}, {43, false}, {40, true}, {45, true}};   // F G Em Am
    const auto inBridge = [](int bar) { return bar >= 24 && bar < 32; };
    auto chordOf = [&](int bar) { return inBridge(bar) ? bridge[bar % 4] : verse[bar % 4]; };
    Sound& s = seq.sound();
    for (int bar = 0; bar < seq.bars(); ++bar)
        for (int n = 3; n < 6; ++n)
            playPad(s, seq.at(bar, 0), chordTone(chordOf(bar), n), seq.steps(15), inBridge(bar) ? 0.1f : 0.07f,
                    -0.3f + 0.3f * (n - 3));
    seq.pattern("x...x...x...x...", 0, seq.bars(), [&](int, int, double at) { playKick(s, at, 0.8f); });
    seq.pattern("....x.......x...", 0, seq.bars(), [&](int bar, int step, double at) {
        playSnare(s, at, 0.35f, seedAt(bar, step));
    });
    seq.pattern("xxxxxxxxxxxxxxxx", 0, seq.bars(), [&](int bar, int step, double at) {
        playHat(s, at, step % 2 ? 0.06f : 0.12f, false, seedAt(bar, step));
    });
    seq.pattern("..x...x...x...x.", 8, 48, [&](int bar, int step, double at) {
        playHat(s, at, 0.1f, true, seedAt(bar, step) + 1);
    });
    seq.pattern("x.x.x.x.x.x.x.x.", 0, seq.bars(), [&](int bar, int step, double at) {
        playBass(s, at, chordOf(bar).root - 12 + (step % 4 ? 12 : 0), seq.steps(1.5), 0.45f);
    });
    const int arpeggio[] = {3, 4, 5, 4};
    auto arp = [&](int bar, int step, double at) {
        playPluck(s, at, chordTone(chordOf(bar), arpeggio[step % 4] + (step / 8)) + 12, seq.steps(2), 0.25f,
                  step % 2 ? 0.4f : -0.4f, seedAt(bar, step));
    };
    seq.pattern("xxxxxxxxxxxxxxxx", 0, 8, arp);
    seq.pattern("xxxxxxxxxxxxxxxx", 16, 32, arp);
    seq.pattern("xxxxxxxxxxxxxxxx", 48, seq.bars(), arp);
    static const Note lead[] = {
        {0, 0, 69, 2}, {0, 2, 72, 2}, {0, 4, 76, 4}, {0, 8, 74, 2}, {0, 10, 72, 2}, {0, 12, 76, 4},
        {1, 0, 77, 4}, {1, 4, 76, 2}, {1, 6, 72, 2}, {1, 8, 69, 8},
        {2, 0, 67, 2}, {2, 2, 72, 2}, {2, 4, 76, 4}, {2, 8, 79, 4}, {2, 12, 76, 4},
        {3, 0, 74, 6}, {3, 6, 71, 2}, {3, 8, 67, 4}, {3, 12, 71, 2}, {3, 14, 74, 2},
    };
    static const Note breakdownLead[] = {
        {0, 0, 72, 4}, {0, 4, 77, 4}, {0, 8, 81, 8},
        {1, 0, 79, 4}, {1, 4, 74, 4}, {1, 8, 71, 8},
        {2, 0, 76, 4}, {2, 4, 79, 4}, {2, 8, 83, 4}, {2, 12, 79, 4},
        {3, 0, 81, 8}, {3, 8, 76, 8},
    };
    const auto leadAt = [&](int transpose, float gain) {
        return [&, transpose, gain](double at, int midi, double length) { playLead(s, at, midi + transpose, length * 0.9, gain); };
    };
    const auto bellAt = [&](int transpose, float gain) {
        return [&, transpose, gain](double at, int midi, double) { playBell(s, at, midi + transpose, gain, 0.3f); };
    };
    seq.phrase(lead, 4, 8, 24, leadAt(0, 0.16f));
    seq.phrase(lead, 4, 16, 24, bellAt(12, 0.12f));
    seq.phrase(breakdownLead, 4, 24, 32, leadAt(0, 0.15f));
    seq.phrase(breakdownLead, 4, 28, 32, bellAt(12, 0.1f));
    seq.phrase(lead, 4, 32, 48, leadAt(12, 0.12f));
    seq.phrase(lead, 4, 40, 48, bellAt(12, 0.12f));
    // The lead once more, softly, ringing on into the seam.
    seq.phrase(lead, 4, 48, seq.bars(), leadAt(0, 0.12f));
    return seq.take();
}

}  // namespace

const std::vector<Recipe>& musicRecipes() {
    static const std::vector<Recipe> table = {
        {"Music", menuMusic, 0.8f},
        {"Music_1", rideMusic, 0.85f},
    };
    return table;
}

}  // namespace synth
