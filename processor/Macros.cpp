/*
 * Keeps the four macros' names under a lock and their values in a shared MacroValues, and mirrors
 * editor changes into each macro's value parameter as host gestures. The constructor looks up
 * every macro's value, destination and depth parameters once by ID; later queries read only those
 * cached pointers, each of which may be null. readValuesFromParameters, takeLoadedValues and
 * zeroValues bring the stored values back in line with the parameters after controller moves,
 * state loads and preset loads.
 */
#include "processor/Macros.h"

#include <cmath>

namespace velmora
{

namespace
{
// isPositiveAndBelow rejects negatives as well as indices at or past the count.
bool validMacro (int macro) noexcept { return juce::isPositiveAndBelow (macro, MacroBank::numMacros); }
bool validTarget (int target) noexcept { return juce::isPositiveAndBelow (target, MacroBank::numTargets); }

// Editor arithmetic gone wrong must not reach a parameter: NaN and infinities read as 0.
float unitValue (float value) noexcept { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; }

// IDs are one-based: macroId (0, "Value") gives "macro1Value".
juce::String macroId (int macro, const char* suffix) { return "macro" + juce::String (macro + 1) + suffix; }

juce::String targetId (int macro, int target, const char* suffix)
{
    // targetId (1, 2, "Dest") gives "macro2Target3Dest".
    return "macro" + juce::String (macro + 1) + "Target" + juce::String (target + 1) + suffix;
}
} // namespace

std::array<MacroAssignment, 4> defaultMacroAssignments()
{
    return { {
        { "GROW",   "drive",        0.35f },
        { "MOTION", "oscDrift",     0.4f },
        { "WEIGHT", "filterCutoff", -0.4f },
        { "AIR",    "noiseLevel",   0.55f },
    } };
}

MacroBank::MacroBank (juce::AudioProcessorValueTreeState& parameters, std::function<void()> changed,
                      std::atomic<bool>& dirty)
    : sendChangeMessage (std::move (changed)), presetDirty (dirty), assignments (defaultMacroAssignments())
{
    for (int m = 0; m < numMacros; ++m)
    {
        // A lookup whose ID is absent leaves a null entry; every later read checks for it.
        valueParameters[(size_t) m] = parameters.getParameter (macroId (m, "Value"));
        valueRaw[(size_t) m] = parameters.getRawParameterValue (macroId (m, "Value"));
        for (int t = 0; t < numTargets; ++t)
        {
            destinationParameters[(size_t) m][(size_t) t] = parameters.getParameter (targetId (m, t, "Dest"));
            destinationRaw[(size_t) m][(size_t) t] = parameters.getRawParameterValue (targetId (m, t, "Dest"));
            depthRaw[(size_t) m][(size_t) t] = parameters.getRawParameterValue (targetId (m, t, "Depth"));
        }
    }
}

//==============================================================================
juce::String MacroBank::getName (int macro) const
{
    if (! validMacro (macro))
        return {};
    const juce::ScopedLock lock (macroLock);
    return assignments[(size_t) macro].name;
}

void MacroBank::setName (int macro, const juce::String& name)
{
    if (! validMacro (macro))
        return;
    {
        const juce::ScopedLock lock (macroLock);
        assignments[(size_t) macro].name = name;
    }
    // The lock is already released here, so the change callback never runs while macroLock is
    // held.
    presetDirty.store (true);
    sendChangeMessage();
}

std::array<MacroAssignment, MacroBank::numMacros> MacroBank::getAssignments() const
{
    const juce::ScopedLock lock (macroLock);
    return assignments;
}

void MacroBank::setAssignments (const std::array<MacroAssignment, numMacros>& newAssignments)
{
    const juce::ScopedLock lock (macroLock);
    assignments = newAssignments;
}

//==============================================================================
void MacroBank::setValue (int macro, float value, int phase)
{
    if (! validMacro (macro))
        return;

    // NaN and infinities become 0 and everything else is clamped to 0..1 before anything is stored
    // or sent.
    const float clamped = unitValue (value);
    // The value is stored even without a parameter, so the voice still follows it.
    values.set (macro, clamped);

    auto* parameter = valueParameters[(size_t) macro];
    if (parameter == nullptr)
        return;

    // A whole gesture is phase 0, any number of 1s, then 2, as randomiseOne and reset send it.
    if (phase == 0)
        parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (clamped));
    if (phase == 2)
        parameter->endChangeGesture();
}

MacroTarget MacroBank::getTarget (int macro, int target) const
{
    if (! validMacro (macro) || ! validTarget (target))
        return {};

    MacroTarget result;
    // One-based; the empty record for invalid indices keeps 0.
    result.targetNumber = target + 1;

    if (const auto* raw = destinationRaw[(size_t) macro][(size_t) target])
    {
        // The choice index is read from the raw value and rounded; 0 means no destination.
        result.destIndex = juce::roundToInt (raw->load (std::memory_order_relaxed));
        result.assigned = result.destIndex > 0;
        // Only a choice parameter with the index inside its list gives a name; index 0 is never
        // named.
        if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (destinationParameters[(size_t) macro][(size_t) target]))
            if (result.destIndex >= 1 && result.destIndex < choice->choices.size())
                result.destName = choice->choices[result.destIndex];
    }
    // Covers index 0, an index past the choices, a non-choice parameter and a missing raw value.
    if (result.destName.isEmpty())
        result.destName = "UNASSIGNED";

    if (const auto* depth = depthRaw[(size_t) macro][(size_t) target])
        result.depth = depth->load (std::memory_order_relaxed);
    return result;
}

std::array<MacroTarget, MacroBank::numTargets> MacroBank::getTargets (int macro) const
{
    std::array<MacroTarget, numTargets> targets;
    for (int t = 0; t < numTargets; ++t)
        targets[(size_t) t] = getTarget (macro, t);
    return targets;
}

bool MacroBank::hasTargets (int macro) const
{
    if (! validMacro (macro))
        return false;
    // Stops at the first assigned target.
    for (int t = 0; t < numTargets; ++t)
        if (getTarget (macro, t).assigned)
            return true;
    return false;
}

//==============================================================================
// Near 0 a macro is pushed up by up to `amount`; elsewhere it wanders up to
// `amount` either way, clamped, so that a macro at an end can still move.
void MacroBank::randomiseOne (int macro, float amount)
{
    const float a = unitValue (amount);
    const float current = values.get (macro);
    const float r = juce::Random::getSystemRandom().nextFloat();
    // With amount 0.2 and r 0.75, a macro at 0.5 goes to 0.5 + 0.5 × 0.2 = 0.6, and one at 0 goes
    // to 0.15.
    const float next = current <= 0.001f ? r * a : juce::jlimit (0.0f, 1.0f, current + (2.0f * r - 1.0f) * a);

    // The gesture opens at the current value, so the host sees where the move started before it
    // jumps to the new one.
    setValue (macro, current, 0);
    setValue (macro, next, 1);
    setValue (macro, next, 2);
}

void MacroBank::randomise (int macro, float amount)
{
    if (! validMacro (macro))
        return;
    randomiseOne (macro, amount);
    sendChangeMessage();
}

void MacroBank::randomiseAll (float amount)
{
    for (int m = 0; m < numMacros; ++m)
    {
        randomiseOne (m, amount);
        sendChangeMessage();
    }
    sendChangeMessage();
}

void MacroBank::reset()
{
    for (int m = 0; m < numMacros; ++m)
    {
        // Each macro gets its own gesture from its current value down to 0, followed by a change
        // message.
        setValue (m, values.get (m), 0);
        setValue (m, 0.0f, 1);
        setValue (m, 0.0f, 2);
        sendChangeMessage();
    }
    sendChangeMessage();
}

//==============================================================================
// The raw value, which a learned controller writes at its sample and the
// parameter's normalised value follows only once the host has been told. For
// these linear 0..1 parameters both are the same number.
std::optional<float> MacroBank::parameterValue (int macro) const noexcept
{
    float value;
    // The raw value comes first; the parameter's normalised value is used only when no raw value
    // was found.
    if (const auto* raw = valueRaw[(size_t) macro])
        value = raw->load (std::memory_order_relaxed);
    else if (const auto* parameter = valueParameters[(size_t) macro])
        value = parameter->getValue();
    else
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, value);
}

void MacroBank::readValuesFromParameters() noexcept
{
    for (int m = 0; m < numMacros; ++m)
    {
        const auto value = parameterValue (m);
        if (! value)
            continue;

        // The exchange lowers the flag on every block, whether or not the value is stored.
        const bool wasDirty = valueDirty[(size_t) m].exchange (false);
        const float difference = std::abs (*value - values.get (m));
        // The negated comparison also counts a NaN difference as a change.
        if (wasDirty || ! (difference <= 1.0e-6f))
            values.set (m, *value);
    }
}

void MacroBank::takeLoadedValues() noexcept
{
    for (int m = 0; m < numMacros; ++m)
    {
        // A macro without a value parameter is set to 0 here, unlike in readValuesFromParameters.
        const float value = parameterValue (m).value_or (0.0f);
        values.set (m, value);
        valueDirty[(size_t) m].store (value > 0.0f);
    }
}

void MacroBank::zeroValues() noexcept
{
    for (int m = 0; m < numMacros; ++m)
    {
        values.set (m, 0.0f);
        // With the flag lowered, the next block stores a parameter's value only where it differs
        // from 0 by more than 1e-6.
        valueDirty[(size_t) m].store (false);
    }
}

} // namespace velmora
