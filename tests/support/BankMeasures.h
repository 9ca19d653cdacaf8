#pragma once

#include <vector>

namespace velmora::test
{
// The pitch of a held tone, read from its fundamental: the lowest octave of
// `noteHz` that sounds within 20 dB of the strongest octave (a sub an octave
// down, the note, or the octave a sound is played in) is brought to 0 Hz and
// low-passed to a few periods, and the median of its frequency over the
// signal is taken. Detuned pairs read as their centre, vibrato around the note as the
// note; formants and strong upper harmonics do not fool it as they fool an
// autocorrelation. `octave` receives the octave the partial was found at.
struct FundamentalPitch
{
    bool found = false;
    int octave = 0;
    double hz = 0.0;
    double cents = 0.0; // from noteHz x 2^octave
};

FundamentalPitch fundamentalPitch (const std::vector<float>& signal, double sampleRate, double noteHz);

// How much the band below `maxHz` loses when left and right are summed to
// mono ((L + R) / 2 against the mean of both channels' power), in dB, and the
// band's share of the signal's power.
struct MonoFold
{
    double lossDb = 0.0;
    double bandShare = 0.0;
};

MonoFold monoFoldBelow (const std::vector<float>& left, const std::vector<float>& right, double sampleRate, double maxHz);

// The DC offset of a signal against its RMS, in dB (-200 without DC).
double dcBelowRmsDb (const std::vector<float>& signal);
} // namespace velmora::test
