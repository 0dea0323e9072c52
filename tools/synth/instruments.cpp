// Instruments of the music loops, built from the shared parts.
#include "tools/synth/instruments.h"

#include "tools/synth/parts.h"

namespace synth {

// Builds each note from one or two layers: a Tone or NoiseBurst gets fixed settings and goes to
// addTone or addNoise, while plucks go straight to addPluck. Nothing is kept between calls, and
// layers of one note start at the same time. The caller's gain scales each layer, so their balance
// stays the same at any loudness. Fields not set here keep the values the two structs start with.
void playKick(Sound& s, double at, float gain) {
    Tone body;
    body.fromHz = 150;
    body.toHz = 45;
    body.glideTime = 0.09;
    body.length = 0.02;
    body.decay = 0.18;
    body.sustain = 0.0;
    body.release = 0.2;
    body.gain = gain;
    addTone(s, at, body);
    // The click keeps NoiseBurst's own seed, whereas the snare and hat take theirs from the
    // caller.
    NoiseBurst click;
    click.length = 0.01;
    click.decayTime = 0.003;
    click.fromHz = click.toHz = 3000;
    click.gain = gain * 0.3f;
    addNoise(s, at, click);
}

void playSnare(Sound& s, double at, float gain, std::uint32_t seed) {
    NoiseBurst rattle;
    rattle.length = 0.25;
    rattle.decayTime = 0.07;
    rattle.fromHz = 2200;
    rattle.toHz = 1600;
    rattle.q = 0.7;
    rattle.gain = gain;
    rattle.seed = seed;
    addNoise(s, at, rattle);
    Tone skin;
    skin.fromHz = 220;
    skin.toHz = 180;
    skin.glideTime = 0.05;
    skin.length = 0.01;
    skin.decay = 0.06;
    skin.sustain = 0.0;
    skin.release = 0.08;
    skin.gain = gain * 0.6f;
    addTone(s, at, skin);
}

void playHat(Sound& s, double at, float gain, bool open, std::uint32_t seed) {
    NoiseBurst hat;
    hat.length = open ? 0.2 : 0.05;
    hat.decayTime = open ? 0.07 : 0.015;
    hat.fromHz = hat.toHz = 7000;
    hat.q = 1.5;
    hat.gain = gain;
    hat.pan = 0.25f;
    hat.seed = seed;
    addNoise(s, at, hat);
}

void playBass(Sound& s, double at, double midi, double length, float gain) {
    Tone saw;
    saw.wave = Wave::Saw;
    saw.fromHz = saw.toHz = midiToHz(midi);
    saw.length = length;
    saw.attack = 0.005;
    saw.decay = 0.15;
    saw.sustain = 0.6;
    saw.release = 0.04;
    saw.lowPassHz = 500;
    saw.gain = gain;
    addTone(s, at, saw);
    // Copied once the saw is fully set, so pitch, length and envelope match; a setting added to
    // the saw above reaches this layer too.
    Tone sub = saw;
    sub.wave = Wave::Sine;
    sub.lowPassHz = 0.0;
    sub.gain = gain * 0.6f;
    addTone(s, at, sub);
}

void playPluck(Sound& s, double at, double midi, double length, float gain, float pan, std::uint32_t seed) {
    addPluck(s, at, midiToHz(midi), length, gain, pan, 0.5, seed);
}

void playPad(Sound& s, double at, double midi, double length, float gain, float pan) {
    // Two saws 0.16 semitones apart beat slowly against each other: around 440 Hz they differ by
    // about 4 Hz.
    for (double detune : {-0.08, 0.08}) {
        Tone t;
        t.wave = Wave::Saw;
        t.fromHz = t.toHz = midiToHz(midi + detune);
        t.length = length;
        t.attack = 0.25;
        t.decay = 0.3;
        t.sustain = 0.8;
        t.release = 0.35;
        t.lowPassHz = 1100;
        t.gain = gain * 0.5f;
        // The detuning also spreads the voices by 0.32 to each side: pan 0.5 gives 0.18 and 0.82.
        t.pan = pan + static_cast<float>(detune * 4.0);
        addTone(s, at, t);
    }
}

void playLead(Sound& s, double at, double midi, double length, float gain) {
    Tone t;
    t.wave = Wave::Square;
    t.fromHz = t.toHz = midiToHz(midi);
    t.length = length;
    t.attack = 0.01;
    t.decay = 0.1;
    t.sustain = 0.7;
    t.release = 0.08;
    t.lowPassHz = 2800;
    t.vibratoHz = 5.5;
    // Only notes longer than 0.3 s get vibrato; one of exactly 0.3 s stays steady.
    t.vibratoDepth = length > 0.3 ? 0.12 : 0.0;
    t.gain = gain;
    addTone(s, at, t);
}

void playBell(Sound& s, double at, double midi, float gain, float pan) {
    Tone t;
    t.wave = Wave::Sine;
    t.fromHz = t.toHz = midiToHz(midi);
    t.length = 0.01;
    t.release = 0.6;
    t.gain = gain;
    t.pan = pan;
    addTone(s, at, t);
    Tone overtone = t;
    // Three times the pitch, an octave and a fifth up, with a shorter release so that the tail is
    // left to the fundamental.
    overtone.fromHz = overtone.toHz = midiToHz(midi) * 3.0;
    overtone.release = 0.2;
    overtone.gain = gain * 0.25f;
    addTone(s, at, overtone);
}

}  // namespace synth
