/*
 * Turns the perform parameters' raw atomic values into a PerformSettings snapshot for the audio
 * thread. bind looks up the twelve raw values once by parameter ID, and JUCE gives null for any ID
 * the layout lacks. read then loads each value with relaxed ordering and converts it through
 * truncated or clamped. An absent or non-finite value therefore keeps the struct's default, and
 * before bind every field reads as its default.
 */
#include "processor/PerformSettings.h"

#include "processor/PerformTables.h"

#include <algorithm>
#include <cmath>

namespace velmora
{
namespace
{
// Choices and steps arrive as floats; they count by truncation. A value that
// is not finite cannot be truncated, so it reads as absent.
int truncated (const std::atomic<float>* raw, int fallback) noexcept
{
    if (raw == nullptr)
        return fallback;
    const float value = raw->load (std::memory_order_relaxed);
    if (! std::isfinite (value))
        return fallback;
    // The clamp keeps the float-to-int cast defined, since a float beyond the int range would
    // overflow it; truncation then gives 2.9 as 2 and -0.5 as 0.
    return (int) std::clamp (value, -1.0e6f, 1.0e6f);
}

float clamped (const std::atomic<float>* raw, float low, float high, float fallback) noexcept
{
    if (raw == nullptr)
        return fallback;
    const float value = raw->load (std::memory_order_relaxed);
    return std::isfinite (value) ? std::clamp (value, low, high) : fallback;
}
} // namespace

void PerformParameters::bind (juce::AudioProcessorValueTreeState& tree)
{
    keyRoot = tree.getRawParameterValue ("keyRoot");
    keyScale = tree.getRawParameterValue ("keyScale");
    performMode = tree.getRawParameterValue ("performMode");
    holdReleaseMode = tree.getRawParameterValue ("holdReleaseMode");
    seqRetrigger = tree.getRawParameterValue ("seqRetrigger");
    patternRoot = tree.getRawParameterValue ("patternRoot");
    patternSyncDiv = tree.getRawParameterValue ("patternSyncDiv");
    arpMode = tree.getRawParameterValue ("arpMode");
    arpRate = tree.getRawParameterValue ("arpRate");
    arpOctaves = tree.getRawParameterValue ("arpOctaves");
    arpGate = tree.getRawParameterValue ("arpGate");
    arpSwing = tree.getRawParameterValue ("arpSwing");
}

PerformSettings PerformParameters::read() const noexcept
{
    PerformSettings s;
    s.performMode = truncated (performMode, s.performMode);
    s.holdReleaseMode = truncated (holdReleaseMode, s.holdReleaseMode);
    // A null pointer, or any value up to 0.5, reads as off.
    s.sequencerRetrigger = seqRetrigger != nullptr && seqRetrigger->load (std::memory_order_relaxed) > 0.5f;
    s.patternRoot = std::clamp (truncated (patternRoot, s.patternRoot), 0, 127);
    // Both divisions are clamped to 0..6, the seven indexes of kStepDivisions.
    s.patternDivision = std::clamp (truncated (patternSyncDiv, s.patternDivision), 0, 6);
    s.arpDivision = std::clamp (truncated (arpRate, s.arpDivision), 0, 6);
    s.arpMode = truncated (arpMode, s.arpMode);
    s.arpOctaves = std::clamp (truncated (arpOctaves, s.arpOctaves), 1, 4);
    s.arpGate = clamped (arpGate, 0.05f, 1.0f, s.arpGate);
    s.arpSwing = clamped (arpSwing, 0.0f, 0.75f, s.arpSwing);
    // Wraps any root into 0..11, negatives included: -1 gives ((-1 % 12) + 12) % 12 = 11, and 14
    // gives 2.
    s.keyRoot = ((truncated (keyRoot, s.keyRoot) % 12) + 12) % 12;
    // The fallback is index 0 rather than the field, so an absent or non-finite choice takes the
    // table's first mask, the chromatic one.
    s.scaleMask = maskForScale (truncated (keyScale, 0));
    return s;
}

} // namespace velmora
