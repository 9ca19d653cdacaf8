/*
 * Turns an impulse response into bin magnitudes once, in the constructor; gainDbAt interpolates
 * between them and largestDeviationDb scans them.
 */
#include "support/FrequencyResponse.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace velmora::test
{
FrequencyResponse::FrequencyResponse (const std::vector<float>& impulseResponse, double sampleRate, int fftOrder)
    : binWidth (sampleRate / (double) (1 << fftOrder))
{
    const int size = 1 << fftOrder;
    // Twice the FFT size, as the frequency-only transform works in place.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    // A longer response is cut at the FFT size.
    std::copy_n (impulseResponse.begin(), std::min ((int) impulseResponse.size(), size), data.begin());
    juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (data.data(), true);
    // Bins from DC to Nyquist, unscaled: a unit impulse reads 1 (0 dB) in every bin.
    magnitude.assign (data.begin(), data.begin() + size / 2 + 1);
}

double FrequencyResponse::gainDbAt (double hz) const
{
    // At 48 kHz and order 16 a bin is 0.732 Hz wide, so 1000 Hz falls a third of the way from bin
    // 1365 to bin 1366.
    const double position = std::clamp (hz / binWidth, 0.0, (double) magnitude.size() - 1.0);
    const auto below = (size_t) position;
    const auto above = std::min (below + 1, magnitude.size() - 1);
    const double fraction = position - (double) below;
    const double m = magnitude[below] + (magnitude[above] - magnitude[below]) * fraction;
    // The floor gives -240 dB instead of minus infinity.
    return 20.0 * std::log10 (std::max (m, 1.0e-12));
}

double FrequencyResponse::largestDeviationDb (double lowHz, double highHz) const
{
    double largest = 0.0;
    // Only whole bins inside the range are read; a range narrower than one bin may hold none and
    // return 0.
    for (auto k = (size_t) std::ceil (lowHz / binWidth); k < magnitude.size() && (double) k * binWidth <= highHz; ++k)
        largest = std::max (largest, std::abs (20.0 * std::log10 (std::max (magnitude[k], 1.0e-12))));
    return largest;
}
} // namespace velmora::test
