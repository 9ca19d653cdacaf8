/*
 * Measures test signals: a frequency, a component's level, the share of inharmonic power and an
 * RMS. frequencyNear and componentAmplitude both rest on one Blackman-windowed DFT bin evaluated
 * at any frequency. inharmonicToHarmonicDb uses a JUCE FFT instead.
 */
#include "support/SignalAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace velmora::test
{
namespace
{
double blackman (int i, int n)
{
    // Dividing by n - 1 makes the window zero at both ends.
    const double t = 2.0 * std::numbers::pi * i / (n - 1);
    return 0.42 - 0.5 * std::cos (t) + 0.08 * std::cos (2.0 * t);
}

// Windowed DFT bin at hz over signal[start, start + n), phase referenced to start.
std::complex<double> bin (const std::vector<float>& signal, int start, int n, double sampleRate, double hz)
{
    // The bin's rotation is kept as a running product rather than a call to polar each sample.
    // Every 1024 samples it is brought back to unit length, so rounding cannot grow its magnitude.
    const std::complex<double> step = std::polar (1.0, -2.0 * std::numbers::pi * hz / sampleRate);
    std::complex<double> rotor = 1.0;
    std::complex<double> sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += rotor * (signal[(size_t) (start + i)] * blackman (i, n));
        rotor *= step;
        if ((i & 1023) == 1023)
            rotor /= std::abs (rotor);
    }
    return sum;
}

double wrapToPi (double a)
{
    // Maps any angle into [-pi, pi).
    return a - 2.0 * std::numbers::pi * std::floor ((a + std::numbers::pi) / (2.0 * std::numbers::pi));
}
} // namespace

double frequencyNear (const std::vector<float>& signal, double sampleRate, double expectedHz)
{
    // At 48 kHz a window is 4800 samples.
    const int window = (int) (sampleRate / 10.0); // 10 Hz bins: +-5 Hz unambiguous
    const int total = (int) signal.size();
    if (total < 2 * window)
        return 0.0;

    const auto first = bin (signal, 0, window, sampleRate, expectedHz);

    auto refine = [&] (double estimate, int lag) {
        const auto later = bin (signal, lag, window, sampleRate, expectedHz);
        const double measured = std::arg (later / first);
        const double predicted = 2.0 * std::numbers::pi * estimate * lag / sampleRate;
        // The phase left over after the predicted advance, divided by 2 pi times the lag over the
        // rate, corrects the estimate. The short lag narrows the error first, so the long lag,
        // which gives finer resolution, does not wrap.
        return estimate + wrapToPi (measured - predicted) * sampleRate / (2.0 * std::numbers::pi * lag);
    };

    const double coarse = refine (expectedHz, window);
    return refine (coarse, total - window);
}

double componentAmplitude (const std::vector<float>& signal, double sampleRate, double hz)
{
    const int n = (int) signal.size();
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i)
        windowSum += blackman (i, n);
    // A sine of amplitude a gives |bin| = a / 2 x window sum; report its RMS.
    return std::abs (bin (signal, 0, n, sampleRate, hz)) * 2.0 / windowSum / std::sqrt (2.0);
}

double inharmonicToHarmonicDb (const std::vector<float>& signal, double sampleRate, double f0, double maxHz, int skip)
{
    constexpr int order = 16;
    constexpr int size = 1 << order;
    // Too short a signal gives 0 dB rather than a measurement.
    if ((int) signal.size() < skip + size)
        return 0.0;

    // JUCE's frequency-only transform needs a buffer twice the transform's size.
    std::vector<float> data (2 * size, 0.0f);
    for (int i = 0; i < size; ++i)
    {
        const double t = 2.0 * std::numbers::pi * i / size;
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        data[(size_t) i] = (float) (signal[(size_t) (skip + i)] * w);
    }

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());

    // At 48 kHz a bin is about 0.73 Hz.
    const double binHz = sampleRate / size;
    double harmonic = 0.0, other = 0.0;
    for (int k = 1; k < size / 2; ++k)
    {
        const double hz = k * binHz;
        if (hz > maxHz)
            break;
        // DC and its window lobe are neither harmonic nor alias.
        if (hz < 6.0 * binHz)
            continue;
        const double power = (double) data[(size_t) k] * data[(size_t) k];
        const double ratio = hz / f0;
        // The window's main lobe is 4 bins each side.
        if (std::abs (ratio - std::round (ratio)) * f0 < 6.0 * binHz)
            harmonic += power;
        else
            other += power;
    }
    // Both sums are floored at 1e-30, so silence gives 0 dB rather than a logarithm of zero.
    return 10.0 * std::log10 (std::max (other, 1e-30) / std::max (harmonic, 1e-30));
}

double rms (const std::vector<float>& signal)
{
    double sum = 0.0;
    for (float v : signal)
        sum += (double) v * v;
    // An empty signal gives 0.
    return signal.empty() ? 0.0 : std::sqrt (sum / (double) signal.size());
}
} // namespace velmora::test
