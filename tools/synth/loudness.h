// Loudness as a listener hears it (ITU-R BS.1770 style, in LUFS): both
// channels K-weighted (a high shelf for the head, a high-pass for the ear's
// weak bass), mean square over 400 ms blocks. Short effects are measured by
// their loudest 400 ms (momentary), music loops by their gated average over
// the whole loop (integrated), so a coin and a crash compare as the ear
// compares them, whatever their peaks.
//
// Used by the baker to level each sound to its group's target and by the
// package test to check the baked MP3s.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace loudness {

enum class Measure { Momentary, Integrated };

// The loudness of interleaved stereo samples (-1..1) at `rate` frames a
// second; -70 or below for silence. A sound shorter than a block counts as
// one block padded with silence.
double measure(const std::vector<float>& interleaved, int rate, Measure how);

// "momentary" / "integrated"; false for any other word.
bool parseMeasure(const std::string& word, Measure& how);

// One group of the loudness table: its target, the window the test allows
// around it and how its sounds are measured.
struct Group {
    std::string name;
    double target = 0.0;
    double window = 0.0;
    Measure how = Measure::Momentary;
};

struct Table {
    std::vector<Group> groups;
    std::vector<std::pair<std::string, std::string>> sounds;  // sound name, group name
    const Group* groupOf(const std::string& sound) const;
};

// Reads assets/loudness.txt; false with a line in `error` for a line not
// understood.
bool readTable(const std::string& path, Table& table, std::string& error);

}  // namespace loudness
