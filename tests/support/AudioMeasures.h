#pragma once

#include <vector>

namespace velmora::test
{
// How far `measured` lies from `expected` in cents (with one argument, the
// size of a frequency ratio in cents).
double cents (double measured, double expected = 1.0);

// Largest absolute sample value.
float peak (const std::vector<float>& signal);

// Largest jump between two neighbouring samples: what a click looks like.
float largestStep (const std::vector<float>& signal);

// How loud a click a change at sample `changeAt` makes: the largest step
// between neighbouring samples within `windowSeconds` from the change (the
// step into sample changeAt included), divided by the larger of the steady
// largest steps over `steadySeconds` before the change and over
// `steadySeconds` after the window. A signal that moves smoothly reads about
// 1 (a steady sine 0.7 to 1.0); a jump of several of the signal's own steps
// reads several. 0 when nothing moves at all, infinite when only the window
// moves.
double clickRatio (const std::vector<float>& signal, int changeAt, double sampleRate, double windowSeconds = 0.005,
                   double steadySeconds = 0.02);

// A 64-bit fingerprint of every sample's bits (FNV-1a), for checking that a
// render stays the same to the bit without keeping the samples.
unsigned long long bitHash (const std::vector<float>& signal);

// True when no sample is NaN or infinite.
bool allFinite (const std::vector<float>& signal);

// 20 log10 of the RMS, at least -200 dB.
double rmsDb (const std::vector<float>& signal);

// Magnitude spectrum in dB of 2^fftOrder samples from `start` (zero-padded
// past the end), Hann-windowed and scaled so that a full-scale sine on a bin
// centre reads 0 dB. Bin k lies at k x sampleRate / 2^fftOrder; the result has
// 2^(fftOrder - 1) + 1 bins.
std::vector<float> magnitudeSpectrumDb (const std::vector<float>& signal, int fftOrder, int start = 0);

// The spectrum's level at a frequency (the strongest of the three nearest bins).
float spectrumLevelDb (const std::vector<float>& spectrumDb, double sampleRate, int fftOrder, double hz);

// Fundamental frequency without a guess, from the autocorrelation (computed
// with juce::dsp::FFT): the first lag whose correlation comes within 10 % of
// the strongest one between sampleRate / maxHz and sampleRate / minHz, refined
// by parabolic interpolation, then by tracking the fundamental's phase
// (frequencyNear) when the signal lasts at least 0.2 s. Then good to a small
// fraction of a cent for a steady tone; from a shorter signal to a few cents.
// Returns 0 when nothing periodic is found.
double estimatePitch (const std::vector<float>& signal, double sampleRate, double minHz = 20.0, double maxHz = 5000.0);
} // namespace velmora::test
