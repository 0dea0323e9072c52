// Effect recipes: the menu clicks, the ride's moves, coins and praise rain,
// the five crashes, the new-record fanfare and each vehicle's preview sound.
#include "tools/synth/parts.h"
#include "tools/synth/recipes.h"

#include <cmath>

namespace synth {
namespace {

// A tone with the few fields most recipes set; the rest keep their defaults.
Tone tone(Wave wave, double fromHz, double toHz, double glideTime, double length, float gain) {
    Tone t;
    t.wave = wave;
    t.fromHz = fromHz;
    t.toHz = toHz;
    t.glideTime = glideTime;
    t.length = length;
    t.gain = gain;
    return t;
}

NoiseBurst noise(double length, double decayTime, double fromHz, double toHz, double q, float gain,
                 std::uint32_t seed) {
    NoiseBurst n;
    n.length = length;
    n.decayTime = decayTime;
    n.fromHz = fromHz;
    n.toHz = toHz;
    n.q = q;
    n.gain = gain;
    n.seed = seed;
    return n;
}

// A low thump: a sine that drops in pitch, the body of every impact.
void addThump(Sound& s, double at, double fromHz, double toHz, double length, float gain) {
    Tone t = tone(Wave::Sine, fromHz, toHz, length * 0.6, length * 0.3, gain);
    t.decay = length * 0.5;
    t.sustain = 0.0;
    t.release = length * 0.7;
    addTone(s, at, t);
}

// ---- menus ----------------------------------------------------------------

// Button press: a short, soft wooden tick with a bright top.
Sound slider() {
    Sound s = Sound::oneShot(0.15);
    Tone t = tone(Wave::Sine, 1400, 900, 0.05, 0.02, 0.6f);
    t.decay = 0.04;
    t.sustain = 0.0;
    t.release = 0.06;
    addTone(s, 0.0, t);
    addNoise(s, 0.0, noise(0.03, 0.006, 5000, 3000, 2.0, 0.5f, 11));
    return s;
}

// Carousel step: a light wooden flip, two marimba notes a fifth apart with
// a card's tick in front (the ride's lane change is a noise swish; this one
// is tonal, so the two never sound alike).
Sound slider1() {
    Sound s = Sound::oneShot(0.4);
    addNoise(s, 0.0, noise(0.015, 0.004, 6000, 4000, 3.0, 0.35f, 21));
    const double notes[] = {784.0, 1174.7};  // G5, D6
    for (int i = 0; i < 2; ++i) {
        Tone t = tone(Wave::Sine, notes[i], notes[i], 0.01, 0.005, 0.5f);
        t.attack = 0.002;
        t.release = 0.16;
        t.pan = i ? 0.25f : -0.25f;
        addTone(s, 0.01 + 0.06 * i, t);
        Tone overtone = t;  // the bar's bright fourth partial
        overtone.fromHz = overtone.toHz = notes[i] * 3.9;
        overtone.gain = 0.12f;
        overtone.release = 0.05;
        addTone(s, 0.01 + 0.06 * i, overtone);
    }
    return s;
}

// Leaving a screen (and the shopping cart's preview): a thump with the
// rattle of a wire basket on small wheels.
Sound landing() {
    Sound s = Sound::oneShot(0.6);
    addThump(s, 0.0, 160, 55, 0.3, 0.9f);
    for (int i = 0; i < 6; ++i)
        addMetal(s, 0.04 + 0.045 * i, 1800 + 130 * (i % 3), {1.0, 1.47, 2.09, 2.76}, 0.03,
                 0.25f / (1.0f + 0.3f * i), i % 2 ? 0.3f : -0.3f);
    return s;
}

// ---- the ride -------------------------------------------------------------

// Lane change: a quick swish from one side to the other, each half dying
// away over its last 60 ms before the sound ends.
Sound changeLane() {
    Sound s = Sound::oneShot(0.3);
    NoiseBurst n = noise(0.2, 0.06, 1200, 3500, 2.0, 0.8f, 31);
    n.attack = 0.03;
    n.tail = 0.06;
    n.pan = -0.5f;
    addNoise(s, 0.0, n);
    n.pan = 0.5f;
    n.seed = 32;
    addNoise(s, 0.05, n);
    return s;
}

// Jump: the board's pop and a springy rising tone.
Sound jump() {
    Sound s = Sound::oneShot(0.35);
    addNoise(s, 0.0, noise(0.04, 0.01, 1800, 900, 1.0, 0.7f, 41));
    Tone t = tone(Wave::Square, 260, 780, 0.18, 0.15, 0.25f);
    t.lowPassHz = 3000;
    t.release = 0.1;
    addTone(s, 0.01, t);
    return s;
}

// Coin: the classic two-note chime, a fourth apart.
Sound coin() {
    Sound s = Sound::oneShot(0.45);
    for (int i = 0; i < 2; ++i) {
        const double hz = i == 0 ? 987.77 : 1318.51;  // B5, E6
        Tone t = tone(Wave::Square, hz, hz, 0.01, i == 0 ? 0.06 : 0.05, 0.22f);
        t.lowPassHz = 6000;
        t.decay = 0.2;
        t.sustain = 0.4;
        t.release = i == 0 ? 0.02 : 0.3;
        addTone(s, i * 0.07, t);
        Tone bell = tone(Wave::Sine, hz * 2, hz * 2, 0.01, 0.01, 0.15f);
        bell.release = 0.3;
        addTone(s, i * 0.07, bell);
    }
    return s;
}

// Praise rain: a shower of falling bell drops over a rising arpeggio.
Sound rain() {
    Sound s = Sound::oneShot(2.0);
    const double arpeggio[] = {72, 76, 79, 84, 88, 91};  // C major, two octaves
    for (int i = 0; i < 6; ++i) {
        Tone t = tone(Wave::Triangle, midiToHz(arpeggio[i]), midiToHz(arpeggio[i]), 0.01, 0.05, 0.3f);
        t.decay = 0.3;
        t.sustain = 0.3;
        t.release = 0.5;
        t.pan = -0.6f + 0.24f * i;
        addTone(s, 0.06 * i, t);
    }
    Noise pick(51);
    const double drops[] = {84, 86, 88, 91, 93, 96, 98, 100};  // pentatonic sparkle
    for (int i = 0; i < 28; ++i) {
        const double at = 0.1 + 1.3 * pick.uniform();
        const double note = drops[static_cast<int>(pick.uniform() * 8) % 8];
        Tone t = tone(Wave::Sine, midiToHz(note), midiToHz(note - 0.5), 0.2, 0.01, 0.12f);
        t.release = 0.35;
        t.pan = static_cast<float>(pick.uniform() * 1.6 - 0.8);
        addTone(s, at, t);
    }
    return s;
}

// ---- crashes --------------------------------------------------------------

// Box: a cardboard crunch with a dull thud.
Sound boxDeath() {
    Sound s = Sound::oneShot(0.7);
    addThump(s, 0.0, 120, 45, 0.35, 1.0f);
    addNoise(s, 0.0, noise(0.4, 0.09, 900, 400, 0.8, 1.2f, 61));
    addNoise(s, 0.12, noise(0.25, 0.05, 1500, 600, 0.8, 0.5f, 62));
    return s;
}

// Car, first take: a heavy metal crash with shattering glass.
Sound carDeath() {
    Sound s = Sound::oneShot(1.4);
    addThump(s, 0.0, 100, 40, 0.5, 1.0f);
    addNoise(s, 0.0, noise(0.8, 0.18, 2500, 800, 0.7, 1.0f, 71));
    addMetal(s, 0.0, 310, {1.0, 1.59, 2.14, 2.83, 3.51, 4.23}, 0.25, 0.8f, -0.2f);
    Noise pick(72);
    for (int i = 0; i < 14; ++i) {
        const double hz = 3500 + 3500 * pick.uniform();
        addMetal(s, 0.08 + 0.6 * pick.uniform(), hz, {1.0, 1.37, 1.93}, 0.04, 0.18f,
                 static_cast<float>(pick.uniform() * 1.4 - 0.7));
    }
    return s;
}

// Car, second take: the horn blares, then the bump.
Sound deathCar() {
    Sound s = Sound::oneShot(1.1);
    for (double hz : {392.0, 494.0}) {  // a car horn's two reeds, a third apart
        Tone t = tone(Wave::Saw, hz, hz, 0.01, 0.45, 0.3f);
        t.lowPassHz = 2200;
        t.release = 0.04;
        addTone(s, 0.0, t);
    }
    addThump(s, 0.42, 110, 45, 0.4, 1.0f);
    addNoise(s, 0.42, noise(0.5, 0.12, 1800, 700, 0.8, 0.9f, 81));
    addMetal(s, 0.42, 420, {1.0, 1.62, 2.31, 3.05}, 0.15, 0.5f);
    return s;
}

// Road block: a hollow plastic barrier knocked over, clattering to rest.
Sound blockDeath() {
    Sound s = Sound::oneShot(0.9);
    double at = 0.0;
    double gap = 0.16;
    float gain = 1.0f;
    for (int i = 0; i < 6; ++i) {
        addThump(s, at, 260, 150, 0.12, gain);
        addNoise(s, at, noise(0.08, 0.02, 1100, 800, 3.0, gain * 0.8f, 91 + i));
        at += gap;
        gap *= 0.7;
        gain *= 0.6f;
    }
    return s;
}

// Trash bin: the clang of a metal can and its lid rattling down.
Sound trashDeath() {
    Sound s = Sound::oneShot(1.4);
    addThump(s, 0.0, 140, 60, 0.25, 0.7f);
    addMetal(s, 0.0, 520, {1.0, 1.51, 2.23, 2.97, 3.76, 4.9}, 0.3, 1.0f);
    double at = 0.3;
    double gap = 0.14;
    float gain = 0.5f;
    for (int i = 0; i < 8; ++i) {
        addMetal(s, at, 880 + 40 * (i % 2), {1.0, 1.73, 2.61}, 0.05, gain, i % 2 ? 0.4f : -0.4f);
        at += gap;
        gap *= 0.75;
        gain *= 0.8f;
    }
    return s;
}

// Hole: a falling whistle, then a far-off thud at the bottom.
Sound holeDeath() {
    Sound s = Sound::oneShot(1.3);
    Tone t = tone(Wave::Sine, 1400, 180, 0.8, 0.8, 0.5f);
    t.release = 0.05;
    t.vibratoHz = 7;
    t.vibratoDepth = 0.3;
    addTone(s, 0.0, t);
    addThump(s, 0.85, 90, 40, 0.4, 0.9f);
    addNoise(s, 0.85, noise(0.3, 0.08, 500, 250, 0.8, 0.6f, 101));
    return s;
}

// New record: a brass-like fanfare; the spoken words are laid over it.
Sound fanfare() {
    Sound s = Sound::oneShot(1.6);
    struct Note { double at, midi, length; };
    const Note notes[] = {{0.0, 67, 0.1}, {0.12, 67, 0.1}, {0.24, 67, 0.1}, {0.36, 72, 0.8}};
    for (const Note& n : notes) {
        for (double detune : {-0.06, 0.06}) {
            Tone t = tone(Wave::Saw, midiToHz(n.midi + detune), midiToHz(n.midi + detune), 0.01, n.length, 0.2f);
            t.attack = 0.02;
            t.lowPassHz = 2500;
            t.release = 0.2;
            t.vibratoHz = 5.5;
            t.vibratoDepth = n.length > 0.5 ? 0.1 : 0.0;
            t.pan = static_cast<float>(detune * 5);
            addTone(s, n.at, t);
        }
    }
    for (double midi : {76.0, 79.0}) {  // the final chord
        Tone t = tone(Wave::Triangle, midiToHz(midi), midiToHz(midi), 0.01, 0.8, 0.15f);
        t.attack = 0.03;
        t.release = 0.3;
        addTone(s, 0.36, t);
    }
    return s;
}

// Sparkle: the sting laid under the spoken lines. The voices are spoken at
// 16 kHz and hold nothing above 8 kHz; a quick run of high bells and a
// breath of air up to 15 kHz gives them the brightness of the rest.
Sound sparkle() {
    Sound s = Sound::oneShot(0.9);
    const double run[] = {96, 100, 103, 108};  // C7 E7 G7 C8
    for (int i = 0; i < 4; ++i) {
        Tone t = tone(Wave::Sine, midiToHz(run[i]), midiToHz(run[i]), 0.01, 0.01, 0.25f);
        t.release = 0.35;
        t.pan = -0.45f + 0.3f * i;
        addTone(s, 0.035 * i, t);
    }
    NoiseBurst air = noise(0.4, 0.1, 9000, 13000, 1.0, 0.15f, 231);
    air.attack = 0.02;
    addNoise(s, 0.0, air);
    return s;
}

// ---- vehicle previews -----------------------------------------------------

// A rolling rumble of wheels on a surface: low noise with bumps.
void addRolling(Sound& s, double length, double centreHz, double bumpEvery, float gain, std::uint32_t seed) {
    NoiseBurst roll = noise(length, 10.0, centreHz, centreHz, 0.7, gain, seed);
    roll.attack = 0.15;
    addNoise(s, 0.0, roll);
    for (double at = 0.1; at < length - 0.1; at += bumpEvery)
        addThump(s, at, 180, 70, 0.12, gain * 0.8f);
}

// Mountainboard: big tyres crunching over gravel.
Sound mountainboard() {
    Sound s = Sound::oneShot(1.1);
    addRolling(s, 1.0, 350, 0.27, 1.0f, 111);
    Noise pick(112);
    for (int i = 0; i < 25; ++i)
        addNoise(s, pick.uniform() * 0.9, noise(0.02, 0.005, 3000 + 2000 * pick.uniform(), 2500, 3.0, 0.35f, 113 + i));
    return s;
}

// An engine: a pulse train at the firing rate through a body filter.
void addEngine(Sound& s, double length, double fromHz, double toHz, double bodyHz, float gain,
               Wave wave, float grit, std::uint32_t seed) {
    Noise n(seed);
    StateVariable body;
    double phase = 0.0;
    for (std::size_t i = 0; i < toFrames(length); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = glide(t, fromHz, toHz, length * 0.7) * (1.0 + 0.02 * std::sin(kTwoPi * 9 * t));
        phase += hz / kSampleRate;
        const float raw = oscillator(wave, phase) + grit * n.next();
        const float out = softClip(1.3f * body.process(raw, bodyHz, 1.2).low);
        s.add(i, out * swell(t, 0.06, 0.2, length) * gain);
    }
}

// Beer tank: a tank's deep diesel rumble, then a hearty glug.
Sound beerTank() {
    Sound s = Sound::oneShot(1.4);
    addEngine(s, 1.0, 32, 40, 300, 0.9f, Wave::Saw, 0.4f, 121);
    for (int i = 0; i < 4; ++i) addBubble(s, 0.85 + 0.09 * i, 180 + 30 * i, 0.12, 0.6f);
    return s;
}

// Scooter: a buzzing little two-stroke revving up.
Sound scooter() {
    Sound s = Sound::oneShot(1.3);
    addEngine(s, 1.2, 70, 150, 1100, 0.8f, Wave::Pulse25, 0.15f, 131);
    return s;
}

// Pony: a whinny, then hooves clopping at a trot.
Sound pony() {
    Sound s = Sound::oneShot(1.5);
    Tone neigh = tone(Wave::Saw, 700, 1100, 0.15, 0.6, 0.3f);
    neigh.vibratoHz = 14;
    neigh.vibratoDepth = 1.5;
    neigh.lowPassHz = 2500;
    neigh.attack = 0.04;
    neigh.release = 0.25;
    addTone(s, 0.0, neigh);
    Tone fall = tone(Wave::Saw, 1000, 450, 0.4, 0.35, 0.2f);
    fall.vibratoHz = 16;
    fall.vibratoDepth = 2.0;
    fall.lowPassHz = 1800;
    fall.release = 0.15;
    addTone(s, 0.5, fall);
    const double clops[] = {0.9, 1.02, 1.2, 1.32};
    for (int i = 0; i < 4; ++i) {
        addNoise(s, clops[i], noise(0.06, 0.012, 1300, 900, 4.0, 0.8f, 141 + i));
        addThump(s, clops[i], 400, 250, 0.05, 0.35f);
    }
    return s;
}

// Longboard: urethane wheels singing on smooth asphalt, the clack-clack of
// the trucks over regular pavement joints, and a carve's swoosh. (The
// mountainboard is a crunch of gravel with no tone: this one sings.)
Sound longboard() {
    Sound s = Sound::oneShot(1.3);
    Tone sing = tone(Wave::Triangle, 300, 360, 1.0, 0.9, 0.26f);
    sing.attack = 0.25;
    sing.release = 0.3;
    sing.vibratoHz = 4;
    sing.vibratoDepth = 0.15;
    sing.lowPassHz = 2000;
    addTone(s, 0.0, sing);
    NoiseBurst roll = noise(1.1, 10.0, 900, 1200, 2.5, 0.12f, 151);
    roll.attack = 0.25;
    addNoise(s, 0.0, roll);
    for (double joint : {0.2, 0.55, 0.9}) {
        for (double wheel : {0.0, 0.07}) {
            addNoise(s, joint + wheel, noise(0.03, 0.006, 3200, 2600, 5.0, 0.7f, 152));
            addThump(s, joint + wheel, 300, 180, 0.05, 0.3f);
        }
    }
    NoiseBurst carve = noise(0.45, 0.2, 1500, 5000, 1.2, 0.4f, 153);
    carve.attack = 0.15;
    carve.pan = 0.4f;
    addNoise(s, 0.62, carve);
    return s;
}

// Dirt buggy: a throaty engine revving hard.
Sound dirtBuggy() {
    Sound s = Sound::oneShot(1.4);
    addEngine(s, 1.3, 45, 160, 700, 1.0f, Wave::Saw, 0.5f, 161);
    return s;
}

// Self-balancing scooter: the power-on chirp of its electronics, then an
// electric motor's steady gear whine wobbling as it balances. (The jump is
// one springy rising tone; this one holds its pitch after two beeps.)
Sound segway() {
    Sound s = Sound::oneShot(1.3);
    for (int i = 0; i < 2; ++i) {
        const double hz = i ? 2093.0 : 1568.0;  // G6, C7
        Tone beep = tone(Wave::Square, hz, hz, 0.01, 0.06, 0.12f);
        beep.lowPassHz = 5000;
        beep.release = 0.02;
        addTone(s, 0.09 * i, beep);
    }
    double phase = 0.0;
    for (std::size_t i = 0; i < toFrames(1.0); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Spins up in 0.15 s, then rocks gently around 640 Hz.
        const double hz = glide(t, 200, 640, 0.15) * (1.0 + 0.03 * std::sin(kTwoPi * 2.5 * t));
        phase += hz / kSampleRate;
        const float whine = static_cast<float>(0.6 * std::sin(kTwoPi * phase) + 0.25 * std::sin(kTwoPi * 2 * phase) +
                                               0.15 * std::sin(kTwoPi * 3.02 * phase));
        s.add(toFrames(0.22) + i, whine * swell(t, 0.08, 0.3, 1.0) * 0.3f);
    }
    return s;
}

// Banana: a cartoon slip, a springy wobble.
Sound banana() {
    Sound s = Sound::oneShot(0.9);
    Tone boing = tone(Wave::Sine, 200, 500, 0.25, 0.55, 0.6f);
    boing.vibratoHz = 11;
    boing.vibratoDepth = 3.0;
    boing.release = 0.2;
    addTone(s, 0.0, boing);
    addNoise(s, 0.0, noise(0.15, 0.05, 1500, 4000, 2.0, 0.4f, 171));
    return s;
}

// Wooden car: hollow wooden knocks and a creak.
Sound woodenCar() {
    Sound s = Sound::oneShot(1.1);
    const double knocks[] = {0.0, 0.14, 0.36, 0.5, 0.72};
    for (int i = 0; i < 5; ++i) {
        const double hz = i % 2 ? 620 : 840;
        Tone t = tone(Wave::Sine, hz, hz * 0.97, 0.05, 0.005, 0.6f);
        t.release = 0.09;
        t.pan = i % 2 ? 0.3f : -0.3f;
        addTone(s, knocks[i], t);
        addNoise(s, knocks[i], noise(0.03, 0.008, hz * 2, hz * 2, 4.0, 0.4f, 181 + i));
    }
    Tone creak = tone(Wave::Saw, 90, 130, 0.4, 0.35, 0.15f);
    creak.vibratoHz = 23;
    creak.vibratoDepth = 1.0;
    creak.lowPassHz = 1200;
    creak.attack = 0.05;
    creak.release = 0.1;
    addTone(s, 0.25, creak);
    return s;
}

// Bath: a splash and a string of bubbles.
Sound bath() {
    Sound s = Sound::oneShot(1.4);
    addNoise(s, 0.0, noise(0.5, 0.15, 1800, 700, 0.6, 0.8f, 191));
    Noise pick(192);
    for (int i = 0; i < 14; ++i)
        addBubble(s, 0.15 + pick.uniform() * 0.9, 350 + 700 * pick.uniform(), 0.08 + 0.06 * pick.uniform(),
                  0.45f, static_cast<float>(pick.uniform() - 0.5));
    return s;
}

// Hoverboard: a shimmering sci-fi hum lifting off.
Sound hoverboard() {
    Sound s = Sound::oneShot(1.3);
    double phase = 0.0;
    double lfo = 0.0;
    for (std::size_t i = 0; i < toFrames(1.2); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = glide(t, 110, 220, 1.0);
        lfo += 6.0 / kSampleRate;
        // Frequency modulation gives the metallic shimmer.
        phase += hz * (1.0 + 0.5 * std::sin(kTwoPi * 3.0 * hz * t)) / kSampleRate;
        const float env = swell(t, 0.2, 0.35, 1.2);
        const float wobble = static_cast<float>(0.7 + 0.3 * std::sin(kTwoPi * lfo));
        const float left = static_cast<float>(std::sin(kTwoPi * phase));
        const float right = static_cast<float>(std::sin(kTwoPi * phase * 1.003));
        s.addStereo(i, left * env * wobble * 0.4f, right * env * wobble * 0.4f);
    }
    return s;
}

// Piggy bank: two grunting oinks and a coin dropping in.
Sound pig() {
    Sound s = Sound::oneShot(1.1);
    for (int i = 0; i < 2; ++i) {
        Noise n(201 + i);
        StateVariable nose;
        double phase = 0.0;
        const double at = i * 0.28;
        for (std::size_t k = 0; k < toFrames(0.2); ++k) {
            const double t = static_cast<double>(k) / kSampleRate;
            phase += glide(t, 170, 120, 0.2) / kSampleRate;
            const float raw = oscillator(Wave::Pulse25, phase) + 0.3f * n.next();
            const float out = nose.process(raw, 900 + 400 * std::sin(kPi * t / 0.2), 3.0).band;
            s.add(toFrames(at) + k, out * swell(t, 0.02, 0.06, 0.2) * 0.8f);
        }
    }
    addMetal(s, 0.7, 2600, {1.0, 1.48, 2.11}, 0.08, 0.4f);
    return s;
}

}  // namespace

const std::vector<Recipe>& effectRecipes() {
    static const std::vector<Recipe> table = {
        {"Slider", slider, 0.7f},
        {"Slider_1", slider1, 0.6f},
        {"Landing", landing, 0.8f},
        {"Change_lane", changeLane, 0.6f},
        {"Jump", jump, 0.6f},
        {"Coin", coin, 0.7f},
        {"Rain", rain, 0.7f},
        {"Box_death", boxDeath, 0.9f},
        {"Car_death", carDeath, 0.9f},
        {"Death_car", deathCar, 0.9f},
        {"Block_death", blockDeath, 0.9f},
        {"Trash_death", trashDeath, 0.9f},
        {"Hole_death", holeDeath, 0.9f},
        {"Fanfare", fanfare, 0.6f},
        {"Sparkle", sparkle, 0.6f},
        {"Mountainboard", mountainboard, 0.8f},
        {"BeerTank", beerTank, 0.6f},
        {"Scooter", scooter, 0.45f},
        {"Pony", pony, 0.8f},
        {"Longboard", longboard, 0.8f},
        {"Dirt_buggy", dirtBuggy, 0.5f},
        {"Segway", segway, 0.6f},
        {"Banana", banana, 0.6f},
        {"Wooden_car", woodenCar, 0.8f},
        {"Bath", bath, 0.8f},
        {"Hoverboard", hoverboard, 0.6f},
        {"Pig", pig, 0.8f},
    };
    return table;
}

}  // namespace synth
