#pragma once

// Integrated loudness of a stereo signal as broadcast meters read it
// (ITU-R BS.1770-4): K-weighting, mean square per channel over 400 ms blocks
// with 75 % overlap, an absolute gate at -70 LUFS and a relative gate 10 LU
// under the level of the blocks that pass the first. Header-only, so that the
// offline renderer can report the same figure the factory-preset checks read.

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::test
{
// The two K-weighting stages at 48 kHz (the standard's own coefficients):
// a high shelf of about +4 dB above 1.5 kHz, then a high-pass near 38 Hz.
class KWeighting
{
public:
    double process (double x) noexcept
    {
        const double shelved = shelf.process (x);
        return highPass.process (shelved);
    }

private:
    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        double z1 = 0.0, z2 = 0.0;

        double process (double x) noexcept
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    Biquad shelf { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
    Biquad highPass { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };
};

inline constexpr double loudnessRate = 48000.0;

// LUFS of left and right at 48 kHz; -200 when every block is gated out.
inline double integratedLoudness (const std::vector<float>& left, const std::vector<float>& right)
{
    const size_t n = std::min (left.size(), right.size());
    std::vector<double> squares (n);
    KWeighting kLeft, kRight;
    for (size_t i = 0; i < n; ++i)
    {
        const double l = kLeft.process (left[i]), r = kRight.process (right[i]);
        squares[i] = l * l + r * r;
    }

    const size_t block = (size_t) (0.4 * loudnessRate), hop = block / 4;
    std::vector<double> blockPowers;
    for (size_t start = 0; start + block <= n; start += hop)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i)
            sum += squares[i];
        blockPowers.push_back (sum / (double) block);
    }

    auto toLufs = [] (double power) { return power > 0.0 ? -0.691 + 10.0 * std::log10 (power) : -200.0; };
    auto gatedMean = [&] (double gateLufs) {
        double sum = 0.0;
        int count = 0;
        for (double p : blockPowers)
            if (toLufs (p) > gateLufs)
            {
                sum += p;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };

    const double ungated = gatedMean (-70.0);
    if (ungated <= 0.0)
        return -200.0;
    return toLufs (gatedMean (toLufs (ungated) - 10.0));
}
} // namespace velmora::test
