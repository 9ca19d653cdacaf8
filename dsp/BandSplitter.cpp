/*
 * Keeps the crossover's coefficients in step with its rate and frequency: prepare and setFrequency
 * clamp the frequency to 20 Hz .. 0.45 x rate before recomputing them, and clear zeroes the shared
 * memories.
 */
#include "dsp/BandSplitter.h"

#include "dsp/RangeClamp.h"

#include <cmath>

namespace velmora::dsp
{

void BandSplitter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // The stored frequency is clamped again because a lower rate lowers the ceiling: 20000 Hz at
    // 44100 becomes 19845.
    frequency = clampToRange (frequency, 20.0f, (float) (0.45 * sampleRate));
    clear();
    updateCoefficients();
}

void BandSplitter::setFrequency (float hz) noexcept
{
    const float clamped = clampToRange (hz, 20.0f, (float) (0.45 * sampleRate));
    if (std::abs (clamped - frequency) < 0.01f)
        return;
    frequency = clamped;
    updateCoefficients();
}

void BandSplitter::clear() noexcept
{
    // Zeroes every lane of both sections' inputs, middles and outputs at once.
    memories = Memories {};
}

// Second-order Butterworth low- and high-pass (Q = 1/sqrt 2), sharing their poles.
void BandSplitter::updateCoefficients() noexcept
{
    const double w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    const double cs = std::cos (w);
    const double alpha = std::sin (w) / std::sqrt (2.0);
    const double n = 1.0 / (1.0 + alpha);
    // a1 and a2 are the same in both lanes; only the numerators differ, with the high-pass b1
    // being negative.
    const double a1 = -2.0 * cs * n;
    const double a2 = (1.0 - alpha) * n;

    const double lowB0 = (1.0 - cs) * 0.5 * n, highB0 = (1.0 + cs) * 0.5 * n;
    coefficients.b0 = coefficients.b2 = BiquadLanes { lowB0, highB0 };
    coefficients.b1 = BiquadLanes { (1.0 - cs) * n, -(1.0 + cs) * n };
    coefficients.a1 = BiquadLanes { a1, a1 };
    coefficients.a2 = BiquadLanes { a2, a2 };
}

} // namespace velmora::dsp
