// Loudness: K-weighting, 400 ms blocks, momentary maximum and gated integral.
#include "tools/synth/loudness.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace loudness {
namespace {

// Measures loudness and reads the table of target groups. Samples pass through two filters per
// channel, become summed power, then block mean squares, and end as either the loudest block or a
// twice-gated mean. The only running state is the filter history, made anew for each channel.
// Reading the table checks each sound against the groups read so far, so a group has to stand
// above its sounds.
constexpr double kPi = 3.14159265358979323846;
constexpr double kSilence = -70.0;
constexpr double kBlockSeconds = 0.4;

// A biquad in direct form I.
struct Biquad {
    // Divided through by a0 where the filter needs it. The filter makers fill these by position,
    // so the order matters.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value is saved before the newer one overwrites it; swapping these steps would
        // lose a sample of history.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of the K-weighting, made for any sample rate from their
// analogue corner frequencies: a +4 dB shelf above about 1.7 kHz and a
// high-pass at about 38 Hz.
Biquad headShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the frequency warping of the bilinear transform, keeping the corner
    // at f0 for any rate well above twice f0.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad earHighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, so a constant offset in the samples dies away instead of
    // counting as loudness.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLufs(double meanSquare) {
    // Zero power has no logarithm, so it maps to the floor. A mean square of 0.01 gives -20.691.
    return meanSquare > 0 ? std::max(kSilence, -0.691 + 10.0 * std::log10(meanSquare)) : kSilence;
}

}  // namespace

double measure(const std::vector<float>& interleaved, int rate, Measure how) {
    const std::size_t frames = interleaved.size() / 2;
    // Squared K-weighted samples, both channels summed (each weighs 1).
    std::vector<double> power(frames);
    for (int c = 0; c < 2; ++c) {
        Biquad shelf = headShelf(rate), highPass = earHighPass(rate);
        for (std::size_t f = 0; f < frames; ++f) {
            const double y = highPass.process(shelf.process(interleaved[f * 2 + c]));
            power[f] += y * y;
        }
    }
    // At 48000 frames a second a block is 19200 frames and the step 4800. The rate must be at
    // least 10, or the step is zero and the block loop cannot advance.
    const std::size_t block = static_cast<std::size_t>(kBlockSeconds * rate);
    // Blocks overlap by 75% (a 100 ms step), as a meter shows them.
    const std::size_t step = block / 4;
    // Running totals make a block's sum one subtraction, however long the block is.
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t f = 0; f < frames; ++f) prefix[f + 1] = prefix[f] + power[f];
    std::vector<double> blocks;  // mean square of each block
    // Dividing by the full block counts the missing frames as silence: 0.1 s of sound reads about
    // 6 dB lower than its own mean. This also keeps the list from being empty for the maximum
    // below.
    if (frames <= block) blocks.push_back(prefix[frames] / block);
    for (std::size_t start = 0; start + block <= frames; start += step)
        blocks.push_back((prefix[start + block] - prefix[start]) / block);

    if (how == Measure::Momentary) return toLufs(*std::max_element(blocks.begin(), blocks.end()));
    // Integrated: blocks above -70 LUFS, then those within 10 LU of their mean.
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (toLufs(b) > gate) sum += b, ++n;
        // Averages power, not decibels; zero means that no block passed the gate.
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(kSilence);
    if (absolute <= 0) return kSilence;
    // Blocks at -20 and -50 first average about -23, so the gate lands near -33, drops the quiet
    // one and leaves -20.
    return toLufs(gatedMean(toLufs(absolute) - 10.0));
}

bool parseMeasure(const std::string& word, Measure& how) {
    if (word == "momentary") how = Measure::Momentary;
    else if (word == "integrated") how = Measure::Integrated;
    else return false;
    return true;
}

const Group* Table::groupOf(const std::string& sound) const {
    // The pointer returned points into groups, so it may dangle once another group is added.
    for (const auto& [name, group] : sounds) {
        if (name != sound) continue;
        for (const Group& g : groups)
            if (g.name == group) return &g;
    }
    return nullptr;
}

bool readTable(const std::string& path, Table& table, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words(line);
        std::string first;
        // Skipped lines have already been counted, so error messages give the true line number.
        if (!(words >> first) || first[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (first == "group") {
            Group g;
            std::string how;
            if (!(words >> g.name >> g.target >> g.window >> how) || !parseMeasure(how, g.how)) {
                error = where + "expected: group NAME TARGET WINDOW momentary|integrated";
                return false;
            }
            table.groups.push_back(g);
            continue;
        }
        std::string group;
        if (!(words >> group)) {
            error = where + "expected: SOUND GROUP";
            return false;
        }
        // Added before the check because groupOf searches this list; after a failure the entry
        // stays in the table.
        table.sounds.emplace_back(first, group);
        if (!table.groupOf(first)) {
            error = where + "no group named " + group + " above";
            return false;
        }
    }
    return true;
}

}  // namespace loudness
