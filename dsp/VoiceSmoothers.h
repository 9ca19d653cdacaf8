#pragma once

#include "dsp/ModulationMatrix.h"
#include "dsp/VoiceInputs.h"
#include "dsp/VoiceParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

namespace velmora::dsp
{

// The voice's smoothed parameters: every value the voice follows from a
// parameter or a controller reaches the sound over a short ramp instead of
// jumping. Once per chunk the voice hands over the targets and begins the
// chunk; then only the smoothers that ramp in it are stepped, group by group
// where the render loop reads them, and the ones that have arrived hold their
// value for the whole chunk. The filter envelope's four settings are read once
// per chunk and skip a whole chunk at a time, and so does the character amount
// while it holds still; a moving one is read at every sample.
//
// What runs per sample (advance, value) is defined here, inline: the voice
// calls it from its render loop in another file.
class VoiceSmoothers
{
public:
    // What the engine hands the voice besides its parameters.
    struct Controllers
    {
        float modWheel = 0.0f;
        float pressure = 0.0f;
        float pitchBendSemitones = 0.0f;
    };

    void prepare (double sampleRate) noexcept;

    // filterEnvelope: the filter envelope's attack, decay, sustain and release, any of them null.
    void setTargets (const BoundVoiceParameters& parameters, const Controllers& controllers,
                     const std::array<std::atomic<float>*, 4>& filterEnvelope) noexcept;
    void jumpToTargets() noexcept;

    // Takes every smoother's value for the chunk's first sample and records
    // which groups ramp in it.
    void beginChunk() noexcept;
    int numActive (SmoothingGroup group) const noexcept { return numActiveSmoothers[(size_t) group]; }

    // One sample on for the group's ramping smoothers.
    [[gnu::always_inline]] void advance (SmoothingGroup group) noexcept { advance (group, nullptr); }
    // The same, but a smoother whose base an absolute route replaces waits meanwhile.
    [[gnu::always_inline]] void advance (SmoothingGroup group, const AbsoluteOverrides& overrides) noexcept { advance (group, &overrides); }

    // This sample's values.
    float value (Smoothed s) const noexcept { return smoothedValues[(size_t) s]; }
    const SmoothedValues& values() const noexcept { return smoothedValues; }
    // Where a smoother is now, also between chunks.
    float current (Smoothed s) const noexcept
    {
        const auto i = (int) s;
        return i < firstMultiplicative ? linearSmoothers[(size_t) i].getCurrentValue()
                                       : multiplicativeSmoothers[(size_t) (i - firstMultiplicative)].getCurrentValue();
    }

    // A whole chunk on; returns the character amount at its end.
    float skipCharacter (int numSamples) noexcept { return characterSmoother.skip (numSamples); }
    // While the character moves, the voice takes it sample by sample instead.
    bool characterMoving() const noexcept { return characterSmoother.isSmoothing(); }
    float nextCharacter() noexcept { return characterSmoother.getNextValue(); }
    void skipFilterEnvelope (int numSamples) noexcept;

private:
    [[gnu::always_inline]] void advance (SmoothingGroup group, const AbsoluteOverrides* overrides) noexcept;

    // The destination whose absolute override stands in for each smoothed base,
    // -1 for none. The LFO rate and depth are left out: their overrides act
    // through an offset on the running smoother. The reese beat and spread keep
    // their smoothed values whatever an override records.
    static constexpr auto kOverriddenBy = [] {
        std::array<std::int8_t, (size_t) numSmoothed> table {};
        table.fill (-1);
        constexpr std::pair<Smoothed, int> pairs[] = {
            { Smoothed::filterCutoff,   moddest::cutoff },
            { Smoothed::drive,          moddest::drive },
            { Smoothed::osc1Dcw,        moddest::osc1Dcw },
            { Smoothed::osc2Dcw,        moddest::osc2Dcw },
            { Smoothed::subLevel,       moddest::subLevel },
            { Smoothed::osc1Level,      moddest::osc1Level },
            { Smoothed::osc2Level,      moddest::osc2Level },
            { Smoothed::osc2Detune,     moddest::osc2Detune },
            { Smoothed::osc2DetuneHz,   moddest::osc2DetuneHz },
            { Smoothed::subDcw,         moddest::subDcw },
            { Smoothed::filterReso,     moddest::resonance },
            { Smoothed::filterEnvAmount, moddest::filterEnv },
            { Smoothed::drift,          moddest::drift },
            { Smoothed::noiseLevel,     moddest::noiseLevel },
            { Smoothed::osc1PulseWidth, moddest::osc1Pw },
            { Smoothed::osc2PulseWidth, moddest::osc2Pw },
            { Smoothed::pdMorph,        moddest::pdMorph },
            { Smoothed::phaseMix,       moddest::phaseMix },
            { Smoothed::phaseNotch,     moddest::phaseNotch },
            { Smoothed::feedbackAmount, moddest::feedback },
            { Smoothed::mbdLowAmount,   moddest::mbdLow },
            { Smoothed::mbdMidAmount,   moddest::mbdMid },
            { Smoothed::mbdHighAmount,  moddest::mbdHigh },
            { Smoothed::modFxRate,      moddest::modFxRate },
            { Smoothed::modFxDepth,     moddest::modFxDepth },
            { Smoothed::postEqNotchHz,  moddest::eqNotchHz },
        };
        for (const auto& [smoothed, destination] : pairs)
            table[(size_t) smoothed] = (std::int8_t) destination;
        return table;
    }();

    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, (size_t) numLinearSmoothed> linearSmoothers;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>, (size_t) numMultiplicativeSmoothed> multiplicativeSmoothers;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> characterSmoother;
    SmoothedValues smoothedValues {};
    std::array<std::array<std::uint8_t, (size_t) numSmoothed>, (size_t) SmoothingGroup::count> activeSmoothers {};
    std::array<int, (size_t) SmoothingGroup::count> numActiveSmoothers {};
};

//==============================================================================
inline void VoiceSmoothers::advance (SmoothingGroup group, const AbsoluteOverrides* overrides) noexcept
{
    const auto g = (size_t) group;
    for (int k = 0; k < numActiveSmoothers[g]; ++k)
    {
        const int i = activeSmoothers[g][(size_t) k];
        // An absolute route replaces the base; its smoother waits meanwhile.
        if (overrides != nullptr && kOverriddenBy[(size_t) i] >= 0 && overrides->has (kOverriddenBy[(size_t) i]))
            continue;
        smoothedValues[(size_t) i] = i < firstMultiplicative
                                         ? linearSmoothers[(size_t) i].getNextValue()
                                         : multiplicativeSmoothers[(size_t) (i - firstMultiplicative)].getNextValue();
    }
}

} // namespace velmora::dsp
