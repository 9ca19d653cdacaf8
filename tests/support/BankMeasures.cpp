#include "support/BankMeasures.h"

#include "support/AudioMeasures.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace velmora::test
{
namespace
{
// Magnitude spectrum in dB of the whole signal, Hann-windowed over its own
// length and zero-padded to 2^order samples (a short pluck keeps its weight).
std::vector<float> wholeSpectrumDb (const std::vector<float>& signal, int order)
{
    const int size = 1 << order;
    const int n = std::min ((int) signal.size(), size);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = signal[(size_t) i] * (float) (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / std::max (1, n - 1)));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);
    std::vector<float> result ((size_t) size / 2 + 1);
    for (size_t k = 0; k < result.size(); ++k)
        result[k] = data[k] > 1.0e-12f ? 20.0f * std::log10 (data[k]) : -240.0f;
    return result;
}

// Strongest level in dB within +-50 cents of hz.
float levelAround (const std::vector<float>& spectrumDb, double binHz, double hz)
{
    const int lo = std::max (1, (int) std::floor (hz * std::exp2 (-50.0 / 1200.0) / binHz));
    const int hi = std::min ((int) spectrumDb.size() - 1, (int) std::ceil (hz * std::exp2 (50.0 / 1200.0) / binHz));
    float level = -200.0f;
    for (int k = lo; k <= hi; ++k)
        level = std::max (level, spectrumDb[(size_t) k]);
    return level;
}
} // namespace

FundamentalPitch fundamentalPitch (const std::vector<float>& signal, double sampleRate, double noteHz)
{
    FundamentalPitch result;
    if (signal.empty() || noteHz <= 0.0)
        return result;

    // The fundamental: the lowest octave of the note (the note itself, a sub
    // octave, or the octave a sound is played in) that sounds within 20 dB of
    // the strongest of them, provided that one stands out of the spectrum. An
    // octave sounds when it stands 6 dB over the spectrum half an octave to
    // either side: a short note's skirt does not count.
    constexpr int order = 16;
    const auto spectrum = wholeSpectrumDb (signal, order);
    const double binHz = sampleRate / (double) (1 << order);
    const int firstBin = (int) std::ceil (15.0 / binHz);
    const float loudest = *std::max_element (spectrum.begin() + firstBin, spectrum.end());
    std::vector<std::pair<int, float>> octaves;
    float strongest = -200.0f;
    for (int k = -2; k <= 3; ++k)
    {
        const double hz = noteHz * std::exp2 (k);
        if (hz < 15.0 || hz > 0.45 * sampleRate)
            continue;
        const float level = levelAround (spectrum, binHz, hz);
        if (level < levelAround (spectrum, binHz, hz * std::exp2 (0.5)) + 6.0f
            || level < levelAround (spectrum, binHz, hz * std::exp2 (-0.5)) + 6.0f)
            continue;
        octaves.emplace_back (k, level);
        strongest = std::max (strongest, level);
    }
    if (octaves.empty() || strongest < loudest - 40.0f)
        return result;
    int octave = 0;
    for (const auto& [k, level] : octaves)
        if (level >= strongest - 20.0f)
        {
            octave = k;
            break;
        }

    // Brought to 0 Hz and low-passed by a Blackman window of eight periods of
    // the harmonics' spacing (the note, or the octave below when that one
    // sounds), whose side lobes keep the neighbouring harmonics out.
    const double centreHz = noteHz * std::exp2 (octave);
    const int length = (int) std::lround (8.0 * sampleRate / std::min (noteHz, centreHz));
    const int hop = std::max (1, length / 8);
    if ((int) signal.size() < length + 4 * hop)
        return result;
    std::vector<double> window ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const double t = 2.0 * std::numbers::pi * i / (length - 1);
        window[(size_t) i] = 0.42 - 0.5 * std::cos (t) + 0.08 * std::cos (2.0 * t);
    }

    std::vector<std::complex<double>> points;
    for (size_t start = 0; start + (size_t) length <= signal.size(); start += (size_t) hop)
    {
        std::complex<double> sum = 0.0;
        const double w = -2.0 * std::numbers::pi * centreHz / sampleRate;
        for (int i = 0; i < length; ++i)
        {
            const double phase = w * (double) (start + (size_t) i);
            sum += window[(size_t) i] * (double) signal[start + (size_t) i] * std::complex<double> (std::cos (phase), std::sin (phase));
        }
        points.push_back (sum);
    }

    // Frequency from the phase step between neighbouring points, where the
    // partial sounds within 20 dB of its strongest (a detuned pair's beat
    // passes through nulls; a decaying note ends in its own residue).
    std::vector<double> magnitudes;
    for (const auto& p : points)
        magnitudes.push_back (std::abs (p));
    const double floor = 0.1 * *std::max_element (magnitudes.begin(), magnitudes.end());
    std::vector<double> frequencies;
    for (size_t j = 1; j < points.size(); ++j)
        if (magnitudes[j] > floor && magnitudes[j - 1] > floor)
            frequencies.push_back (centreHz + std::arg (points[j] * std::conj (points[j - 1])) * sampleRate / (2.0 * std::numbers::pi * hop));
    if (frequencies.empty())
        return result;
    std::sort (frequencies.begin(), frequencies.end());
    const size_t middle = frequencies.size() / 2;

    result.found = true;
    result.octave = octave;
    result.hz = frequencies.size() % 2 == 1 ? frequencies[middle] : 0.5 * (frequencies[middle - 1] + frequencies[middle]);
    result.cents = cents (result.hz, centreHz);
    return result;
}

MonoFold monoFoldBelow (const std::vector<float>& left, const std::vector<float>& right, double sampleRate, double maxHz)
{
    constexpr int order = 14, size = 1 << order;
    juce::dsp::FFT fft (order);
    const size_t n = std::min (left.size(), right.size());
    const int top = (int) std::floor (maxHz * size / sampleRate);
    double bandSides = 0.0, bandMono = 0.0, total = 0.0;

    std::vector<std::complex<float>> inL ((size_t) size), inR ((size_t) size), outL ((size_t) size), outR ((size_t) size);
    for (size_t start = 0; start < n; start += size / 2)
    {
        for (int i = 0; i < size; ++i)
        {
            const float w = 0.5f - 0.5f * std::cos ((float) (2.0 * std::numbers::pi * i / size));
            const size_t at = start + (size_t) i;
            inL[(size_t) i] = at < n ? left[at] * w : 0.0f;
            inR[(size_t) i] = at < n ? right[at] * w : 0.0f;
        }
        fft.perform (inL.data(), outL.data(), false);
        fft.perform (inR.data(), outR.data(), false);
        for (int k = 1; k <= size / 2; ++k)
        {
            const double sides = 0.5 * (std::norm (outL[(size_t) k]) + std::norm (outR[(size_t) k]));
            total += sides;
            if (k <= top)
            {
                bandSides += sides;
                bandMono += std::norm (0.5f * (outL[(size_t) k] + outR[(size_t) k]));
            }
        }
    }

    MonoFold fold;
    fold.bandShare = total > 0.0 ? bandSides / total : 0.0;
    fold.lossDb = bandMono > 0.0 ? 10.0 * std::log10 (bandSides / bandMono) : (bandSides > 0.0 ? 200.0 : 0.0);
    return fold;
}

double dcBelowRmsDb (const std::vector<float>& signal)
{
    if (signal.empty())
        return -200.0;
    double sum = 0.0, squares = 0.0;
    for (float v : signal)
    {
        sum += v;
        squares += (double) v * v;
    }
    const double mean = std::abs (sum / (double) signal.size());
    const double rms = std::sqrt (squares / (double) signal.size());
    return mean > 0.0 && rms > 0.0 ? 20.0 * std::log10 (mean / rms) : -200.0;
}
} // namespace velmora::test
