#pragma once

#include "dsp/MacroValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace velmora
{

// A macro's name, with the target parameter and depth that state and preset
// files carry along with it. What a macro actually modulates are its eight
// target parameters (see MacroTarget).
struct MacroAssignment
{
    juce::String name;
    juce::String targetParameterId;
    float depth = 0.0f;
};

// "GROW", "MOTION", "WEIGHT" and "AIR": the macros of a new instance and the
// starting point whenever a state or preset is read.
std::array<MacroAssignment, 4> defaultMacroAssignments();

// One of a macro's eight targets as the editor shows it.
struct MacroTarget
{
    std::int32_t targetNumber = 0; // 1..8; 0 in the empty record
    std::int32_t destIndex = 0;    // modulation destination, 0 = none
    juce::String destName;         // the destination's choice text, "UNASSIGNED" when none
    float depth = 0.0f;            // -1..1
    bool assigned = false;         // destIndex above 0
};

// The four macros: their names (under the macro lock, message thread only),
// their values (written by both threads, read by the voice) and the
// operations the editor calls on them. Macros are numbered 0 to 3 here and
// 1 to 4 in parameter IDs.
class MacroBank
{
public:
    static constexpr int numMacros = 4;
    static constexpr int numTargets = 8;

    // `sendChangeMessage` tells the editor that names or values changed;
    // `presetDirty` is raised when a name is edited.
    MacroBank (juce::AudioProcessorValueTreeState& parameters, std::function<void()> sendChangeMessage,
               std::atomic<bool>& presetDirty);

    //==============================================================================
    // Message thread. Indices outside 0..3 (macro) or 0..7 (target) are ignored,
    // and queries answer with an empty name, 0, false or the empty record.
    juce::String getName (int macro) const;
    void setName (int macro, const juce::String& name);

    float getValue (int macro) const noexcept { return values.get (macro); }
    // Stores the value and sets the macro's value parameter for the host:
    // phase 0 opens a change gesture first, 2 closes it after, 1 does neither.
    void setValue (int macro, float value, int phase);

    MacroTarget getTarget (int macro, int target) const;
    std::array<MacroTarget, numTargets> getTargets (int macro) const;
    bool hasTargets (int macro) const;

    // New values drawn from juce::Random::getSystemRandom; names and targets stay.
    void randomise (int macro, float amount);
    void randomiseAll (float amount);
    void reset();

    // The names and carried targets, for state and preset reading and writing.
    std::array<MacroAssignment, numMacros> getAssignments() const;
    void setAssignments (const std::array<MacroAssignment, numMacros>& assignments);

    //==============================================================================
    // Values: what the voice reads.
    const dsp::MacroValues& getValues() const noexcept { return values; }

    // Audio thread, once per block and after a learned controller: takes each
    // macro's value from its parameter. A macro without a value parameter
    // keeps what it has.
    void readValuesFromParameters() noexcept;

    // Message thread, after a state has replaced the parameters: the values
    // are the loaded ones at once, whether or not a block follows. A macro
    // above 0 also raises its flag, so that the next block stores the
    // parameter's value even where it looks unchanged.
    void takeLoadedValues() noexcept;
    // A preset load sets the values to 0 and lowers the flags.
    void zeroValues() noexcept;

private:
    void randomiseOne (int macro, float amount);
    // The macro's value parameter clamped to 0..1; nothing when it has none.
    std::optional<float> parameterValue (int macro) const noexcept;

    std::function<void()> sendChangeMessage;
    std::atomic<bool>& presetDirty;

    juce::CriticalSection macroLock;
    std::array<MacroAssignment, numMacros> assignments;

    dsp::MacroValues values;
    std::array<std::atomic<bool>, numMacros> valueDirty {};

    std::array<juce::RangedAudioParameter*, numMacros> valueParameters {};
    std::array<std::atomic<float>*, numMacros> valueRaw {};
    std::array<std::array<juce::RangedAudioParameter*, numTargets>, numMacros> destinationParameters {};
    std::array<std::array<std::atomic<float>*, numTargets>, numMacros> destinationRaw {};
    std::array<std::array<std::atomic<float>*, numTargets>, numMacros> depthRaw {};
};

} // namespace velmora
