#include "processor/LearnedMoveReport.h"

#include <cmath>
#include <limits>

namespace velmora
{

namespace
{
// The next float away from zero: a step that nothing downstream hears and
// that truncation or rounding to a choice index leaves where it was.
float stepAside (float value) noexcept
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    return std::nextafter (value, value < 0.0f ? -infinity : infinity);
}
} // namespace

void reportLearnedMove (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter,
                        std::atomic<float>& raw, float normalised, juce::CriticalSection& stateLock)
{
    // The parameter object still holds what the tree's listeners last heard:
    // the audio thread moves only the raw value.
    const float heard = parameter.convertFrom0to1 (parameter.getValue());
    parameter.setValue (normalised);
    const float value = parameter.convertFrom0to1 (parameter.getValue());

    {
        const juce::ScopedLock lock (stateLock);

        // Raw value first: the tree's adapter then finds nothing to do when
        // the state changes below, and the write needs no undo manager.
        raw.store (value, std::memory_order_relaxed);
        if (auto child = tree.state.getChildWithProperty ("id", parameter.getParameterID()); child.isValid())
            child.setProperty ("value", value, nullptr);

        // The adapter calls the tree's listeners only for a value that differs
        // from the raw one, which already holds it: step the raw value aside,
        // and the report below puts it back.
        if (value != heard)
        {
            float expected = value;
            raw.compare_exchange_strong (expected, stepAside (value), std::memory_order_relaxed);
        }
    }

    parameter.setValueNotifyingHost (normalised);
}

} // namespace velmora
