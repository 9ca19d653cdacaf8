#pragma once

#include <cstddef>
#include <vector>

namespace velmora::test
{
// The impulse response of a per-sample process (a callable float -> float):
// a unit impulse followed by zeros.
template <typename Process>
std::vector<float> impulseResponse (Process&& process, int length)
{
    std::vector<float> response ((std::size_t) length);
    for (int i = 0; i < length; ++i)
        response[(std::size_t) i] = process (i == 0 ? 1.0f : 0.0f);
    return response;
}

// The magnitude response of a linear block, measured with an FFT of its
// impulse response (unwindowed, zero-padded to 2^fftOrder: the response must
// have died away within that length).
class FrequencyResponse
{
public:
    FrequencyResponse (const std::vector<float>& impulseResponse, double sampleRate, int fftOrder = 16);

    // Gain at a frequency, interpolated between the two nearest bins.
    double gainDbAt (double hz) const;

    // The largest distance from 0 dB between two frequencies.
    double largestDeviationDb (double lowHz, double highHz) const;

private:
    std::vector<double> magnitude;
    double binWidth;
};
} // namespace velmora::test
