#pragma once

#include <array>
#include <cstdint>

namespace velmora
{

// Step lengths of the pattern and arpeggiator rates, in the order of the
// `patternSyncDiv` and `arpRate` choices.
struct StepDivision
{
    const char* text;
    double beats;
};

inline constexpr std::array<StepDivision, 7> kStepDivisions { {
    { "1/4",   1.0 },
    { "1/4t",  2.0 / 3.0 },
    { "1/8",   1.0 / 2.0 },
    { "1/8t",  1.0 / 3.0 },
    { "1/16",  1.0 / 4.0 },
    { "1/16t", 1.0 / 6.0 },
    { "1/32",  1.0 / 8.0 },
} };

// Allowed pitch classes of each `keyScale` choice: bit k set allows the class
// k semitones above the key root.
struct ScaleDefinition
{
    const char* name;
    int mask;
};

inline constexpr std::array<ScaleDefinition, 12> kScales { {
    { "chromatic",  4095 },
    { "major",      2741 },
    { "minor",      1453 },
    { "harm minor", 2477 },
    { "dorian",     1709 },
    { "phrygian",   1451 },
    { "lydian",     2773 },
    { "mixolydian", 1717 },
    { "locrian",    1387 },
    { "pent major", 661 },
    { "pent minor", 1193 },
    { "blues",      1257 },
} };

inline constexpr int kChromaticMask = 4095;

// Beats of one step; an unknown index plays quarter notes.
constexpr double beatsForDivision (int index) noexcept
{
    return index >= 0 && index < (int) kStepDivisions.size() ? kStepDivisions[(std::size_t) index].beats : 1.0;
}

// An unknown index allows every pitch class.
constexpr int maskForScale (int index) noexcept
{
    return index >= 0 && index < (int) kScales.size() ? kScales[(std::size_t) index].mask : kChromaticMask;
}

// Moves a note to the nearest pitch class the scale allows (the lower one on a
// tie) and into the MIDI range. A mask with no class within a tritone leaves
// the note where it is.
constexpr int snapToScale (int note, int keyRoot, int mask) noexcept
{
    auto limit = [] (int n) { return n < 0 ? 0 : (n > 127 ? 127 : n); };

    if (mask == 0 || mask == kChromaticMask)
        return limit (note);
    if (note < 0)
        return 0;

    auto allowed = [mask] (int pitchClass) { return ((mask >> (((pitchClass % 12) + 12) % 12)) & 1) != 0; };
    const int pitchClass = (((note - keyRoot) % 12) + 12) % 12;
    if (allowed (pitchClass))
        return limit (note);

    for (int distance = 1; distance <= 6; ++distance)
    {
        if (allowed (pitchClass - distance))
            return limit (note - distance);
        if (allowed (pitchClass + distance))
            return limit (note + distance);
    }
    return limit (note);
}

} // namespace velmora
