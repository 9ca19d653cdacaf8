#include "robustness/PeakBound.h"
#include "robustness/RobustnessRig.h"

#include <cstdlib>
#include <iostream>
#include <random>

using velmora::test::RobustnessRig;

namespace
{
// How many patches a run plays: a few hundred keep the suite quick;
// VELMORA_RANDOM_PATCHES sets another count (thousands before landing a
// change to the sound, see the README).
int patchCount()
{
    if (const char* count = std::getenv ("VELMORA_RANDOM_PATCHES"))
        return std::max (1, std::atoi (count));
    return 240;
}

constexpr double rates[] { 44100.0, 48000.0, 96000.0 };
constexpr int blockSize = 512;

// The peak of one note of the default patch, played on a voice that may
// carry what earlier notes left.
float defaultNotePeak (RobustnessRig& rig)
{
    const int length = (int) (0.1 * rig.host.sampleRate());
    const auto magnitudes = rig.playMagnitudes ({ { 0, juce::MidiMessage::noteOn (1, 48, 0.8f) },
                                                  { length - 1, juce::MidiMessage::noteOff (1, 48) } },
                                                length);
    float peak = 0.0f;
    for (float x : magnitudes)
        peak = std::isnan (x) || std::isnan (peak) ? std::numeric_limits<float>::quiet_NaN() : std::max (peak, x);
    return peak;
}
} // namespace

// Seeded random patches: every parameter anywhere in its range (matrix slots,
// macro targets and macro values included), at 44.1, 48 and 96 kHz, one or two
// notes anywhere on the keyboard at any velocity, every other patch with the
// limiter off. The performance engine stays off, so that the notes play the
// voice. No sample is ever non-finite; with the limiter off the peak stays
// within the design's bound, with it on under the ceiling. The first note
// played again after its release (no all-notes-off) stays as bounded; and
// with the knobs turned back to their defaults a new note sounds, at least a
// quarter as loud as on a fresh instance: nothing the patch left in the voice
// or the effects keeps it silent.
TEST (RandomPatches, EveryReachablePatchStaysFiniteBoundedAndLetsTheNextNoteSound)
{
    // A fresh instance's default note, at each rate.
    float freshPeak[std::size (rates)] {};
    for (size_t r = 0; r < std::size (rates); ++r)
    {
        RobustnessRig fresh;
        fresh.setAllToDefaults();
        fresh.host.prepare (rates[r], blockSize);
        freshPeak[r] = defaultNotePeak (fresh);
        ASSERT_GT (freshPeak[r], 1.0e-3f);
    }

    RobustnessRig rig;
    std::mt19937 random (0x60a7c4);
    auto below = [&random] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };
    auto unit = [&random] { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); };

    const int count = patchCount();
    float loudest = 0.0f; // with the limiter off
    for (int patch = 0; patch < count; ++patch)
    {
        const size_t r = (size_t) below ((int) std::size (rates));
        rig.host.prepare (rates[r], blockSize);
        for (auto* parameter : rig.parameters)
        {
            // Mostly anywhere in range, sometimes exactly at an end.
            const int kind = below (8);
            parameter->setValueNotifyingHost (kind == 0 ? 0.0f : kind == 1 ? 1.0f : unit());
        }
        const bool limiter = patch % 2 == 0;
        rig.host.set ("limiterEnable", limiter ? 1.0f : 0.0f);
        rig.host.set ("performMode", 0.0f);

        RobustnessRig::Passage passage;
        passage.note = below (128);
        passage.velocity = (float) (1 + below (127)) / 127.0f;
        if (below (2) == 1)
        {
            passage.secondNote = below (128);
            passage.secondVelocity = (float) (1 + below (127)) / 127.0f;
        }
        const auto m = rig.playPassage (passage);

        const auto context = "patch " + juce::String (patch) + " at " + juce::String (rates[r]) + " Hz, limiter "
                             + (limiter ? "on" : "off") + ", note " + juce::String (passage.note);
        ASSERT_EQ (m.firstNonFinite, -1) << context;
        ASSERT_LE (m.peak, limiter ? rig.outputBound() : velmora::test::designPeakBound()) << context;
        if (! limiter)
            loudest = std::max (loudest, m.peak);

        rig.setAllToDefaults();
        const float peak = defaultNotePeak (rig);
        ASSERT_GE (peak, 0.25f * freshPeak[r]) << context << ": the default patch's next note";
    }
    std::cout << count << " patches; the loudest with the limiter off peaks at " << juce::Decibels::gainToDecibels (loudest, -200.0f)
              << " dBFS, the design's bound " << juce::Decibels::gainToDecibels (velmora::test::designPeakBound(), -200.0f) << " dBFS\n";
}
