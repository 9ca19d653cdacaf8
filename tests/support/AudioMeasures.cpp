/*
 * Measures that tests judge signals by: peaks and sample-to-sample steps, a click ratio, a
 * bit-level fingerprint, RMS level, a Hann-windowed dB spectrum and an autocorrelation pitch
 * estimate. Each takes a mono vector of floats and returns a number or a new vector, keeping no
 * state between calls. The spectrum and pitch code use juce::dsp::FFT, and estimatePitch passes
 * its coarse result to frequencyNear for refinement.
 */
#include "support/AudioMeasures.h"

#include "support/SignalAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmora::test
{
// For example 440 against 220 gives 1200; with expected left at 1.0, measured is read as a ratio.
double cents (double measured, double expected) { return 1200.0 * std::log2 (measured / expected); }

float peak (const std::vector<float>& signal)
{
    float p = 0.0f;
    for (float v : signal)
        p = std::max (p, std::abs (v));
    return p;
}

float largestStep (const std::vector<float>& signal)
{
    float step = 0.0f;
    // Starting at 1 makes a signal shorter than two samples read 0.
    for (size_t i = 1; i < signal.size(); ++i)
        step = std::max (step, std::abs (signal[i] - signal[i - 1]));
    return step;
}

double clickRatio (const std::vector<float>& signal, int changeAt, double sampleRate, double windowSeconds,
                   double steadySeconds)
{
    // The largest |x[i] - x[i - 1]| for i in [from, to), within the signal.
    const auto largestStepIn = [&signal] (long from, long to) {
        float step = 0.0f;
        // Clamping the range to [1, size) lets the windows reach past either end; a window wholly
        // outside reads 0.
        for (long i = std::max (from, 1L); i < std::min (to, (long) signal.size()); ++i)
            step = std::max (step, std::abs (signal[(size_t) i] - signal[(size_t) i - 1]));
        return (double) step;
    };
    // At 48 kHz the defaults give a window of 240 samples and a steady span of 960.
    const long window = (long) std::lround (windowSeconds * sampleRate);
    const long steady = (long) std::lround (steadySeconds * sampleRate);
    const long at = changeAt;

    // during covers the steps into samples at through at + window; before ends just short of at
    // and after starts just past the window, so no step is counted twice.
    const double during = largestStepIn (at, at + window + 1);
    const double before = largestStepIn (at - steady + 1, at);
    const double after = largestStepIn (at + window + 1, at + window + 1 + steady);
    const double reference = std::max (before, after);
    if (reference > 0.0)
        return during / reference;
    // Without reference motion, a moving window is an infinite click and a still one reads 0.
    return during > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
}

unsigned long long bitHash (const std::vector<float>& signal)
{
    // FNV-1a over each float's four bytes, lowest byte first, so the hash follows the exact bit
    // pattern, sign of zero and NaN payloads included.
    unsigned long long hash = 14695981039346656037ull;
    for (float v : signal)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

bool allFinite (const std::vector<float>& signal)
{
    return std::all_of (signal.begin(), signal.end(), [] (float v) { return std::isfinite (v); });
}

double rmsDb (const std::vector<float>& signal)
{
    double sum = 0.0;
    for (float v : signal)
        sum += (double) v * v;
    // An empty signal reads as silence, -200 dB, instead of dividing by zero.
    const double r = signal.empty() ? 0.0 : std::sqrt (sum / (double) signal.size());
    return r > 1.0e-10 ? 20.0 * std::log10 (r) : -200.0;
}

std::vector<float> magnitudeSpectrumDb (const std::vector<float>& signal, int fftOrder, int start)
{
    const int size = 1 << fftOrder;
    juce::dsp::FFT fft (fftOrder);
    // JUCE's transforms need room for 2 × size floats.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    double windowSum = 0.0;
    for (int i = 0; i < size; ++i)
    {
        // Hann window; windowSum comes to about size / 2, which the scaling below divides out.
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size);
        windowSum += w;
        const size_t index = (size_t) (start + i);
        data[(size_t) i] = index < signal.size() ? (float) (signal[index] * w) : 0.0f;
    }
    fft.performFrequencyOnlyForwardTransform (data.data(), true);

    std::vector<float> result ((size_t) size / 2 + 1);
    for (size_t k = 0; k < result.size(); ++k)
    {
        const double magnitude = 2.0 * data[k] / windowSum; // a sine of amplitude 1 reads 1
        result[k] = (float) (magnitude > 1.0e-10 ? 20.0 * std::log10 (magnitude) : -200.0);
    }
    return result;
}

float spectrumLevelDb (const std::vector<float>& spectrumDb, double sampleRate, int fftOrder, double hz)
{
    const double binWidth = sampleRate / (double) (1 << fftOrder);
    // At 48 kHz and order 12 a bin is 11.72 Hz wide, so 1000 Hz rounds from 85.33 to bin 85 and
    // bins 84 to 86 are searched.
    const int centre = (int) std::lround (hz / binWidth);
    float level = -200.0f;
    for (int k = centre - 1; k <= centre + 1; ++k)
        if (k >= 0 && k < (int) spectrumDb.size())
            level = std::max (level, spectrumDb[(size_t) k]);
    return level;
}

double estimatePitch (const std::vector<float>& signal, double sampleRate, double minHz, double maxHz)
{
    const int n = (int) signal.size();
    if (n < 4)
        return 0.0;

    // Padding to at least twice the length keeps the circular correlation from wrapping; 1000
    // samples give order 11, 2048 points.
    int order = 1;
    while ((1 << order) < 2 * n)
        ++order;
    const int size = 1 << order;

    // Removing the mean keeps a DC offset from raising every lag alike.
    double mean = 0.0;
    for (float v : signal)
        mean += v;
    mean /= n;

    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = (float) (signal[(size_t) i] - mean);

    fft.performRealOnlyForwardTransform (data.data());
    // Squared magnitudes, transformed back, leave the autocorrelation at lags 0 upward in data.
    for (int k = 0; k < size; ++k)
    {
        const float re = data[(size_t) (2 * k)];
        const float im = data[(size_t) (2 * k + 1)];
        data[(size_t) (2 * k)] = re * re + im * im;
        data[(size_t) (2 * k + 1)] = 0.0f;
    }
    fft.performRealOnlyInverseTransform (data.data());

    // Unbiased correlation: each lag divided by the number of products it holds.
    const int minLag = std::max (2, (int) std::floor (sampleRate / maxHz));
    // minLag of at least 2 and maxLag of at most n - 2 keep lag - 1 and lag + 1 inside the signal
    // for the interpolation below.
    const int maxLag = std::min (n - 2, (int) std::ceil (sampleRate / minHz));
    // A lag-0 energy of zero means a silent or constant signal.
    if (minLag >= maxLag || data[0] <= 0.0f)
        return 0.0;

    auto correlation = [&] (int lag) { return (double) data[(size_t) lag] / (double) (n - lag); };

    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, correlation (lag));
    if (best <= 0.0)
        return 0.0;

    // Taking the first local maximum within 10 % of the best prefers the shortest period: a 100 Hz
    // tone at 48 kHz gives lag 480, not its equally strong multiple 960.
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const double c = correlation (lag);
        if (c >= 0.9 * best && c >= correlation (lag - 1) && c >= correlation (lag + 1))
        {
            const double a = correlation (lag - 1), b = c, d = correlation (lag + 1);
            const double denominator = a - 2.0 * b + d;
            // Parabola through three lags: correlations 0.8, 1.0, 0.9 give denominator -0.3 and
            // shift 0.167, toward the stronger neighbour.
            const double shift = denominator != 0.0 ? 0.5 * (a - d) / denominator : 0.0;
            const double coarse = sampleRate / ((double) lag + shift);

            // The correlation peak is only good to a few cents over a few
            // cycles; tracking the fundamental's phase refines it.
            const double refined = frequencyNear (signal, sampleRate, coarse);
            // The refined value is kept only within 1 % of the coarse one; otherwise the coarse
            // estimate stands.
            return std::abs (refined - coarse) < 0.01 * coarse ? refined : coarse;
        }
    }
    return 0.0;
}
} // namespace velmora::test
