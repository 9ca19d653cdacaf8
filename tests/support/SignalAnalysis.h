#pragma once

#include <vector>

namespace velmora::test
{
// Frequency of the component of `signal` near `expectedHz`, to a small fraction
// of a cent: the phase of one windowed DFT bin is tracked from the start of the
// signal to a short and then a long lag. Valid when the true frequency lies
// within a few hertz of the guess and no other partial lies within ~30 Hz; a
// wrong guess gives a wrong answer, so check the component's level as well.
double frequencyNear (const std::vector<float>& signal, double sampleRate, double expectedHz);

// RMS amplitude of the component at `hz` (Blackman-windowed DFT bin over the
// whole signal), relative to a full-scale sine.
double componentAmplitude (const std::vector<float>& signal, double sampleRate, double hz);

// Power of everything that is not a harmonic of f0, relative to the power of
// the harmonics, in dB, over 0..maxHz (Blackman-Harris windowed FFT of the first
// 65536 samples after `skip`). Aliases of a periodic waveform land between its
// harmonics, so this measures aliasing when f0 does not divide the rate.
double inharmonicToHarmonicDb (const std::vector<float>& signal, double sampleRate, double f0, double maxHz,
                               int skip = 4096);

// Root mean square over the whole signal.
double rms (const std::vector<float>& signal);
} // namespace velmora::test
