/*
 * Keeps the step pattern in slots whose fields are each written and read through their own relaxed
 * atomic, so the audio thread can read while the message thread edits. setStep normalises every
 * value before storing it, clear empties each step through setStep, and step returns an empty
 * PatternStep for any index out of range.
 */
#include "processor/Pattern.h"

#include <algorithm>
#include <cmath>

namespace velmora
{

Pattern::Pattern() noexcept = default;

void Pattern::setStep (int index, int note, std::int32_t flags, float velocity) noexcept
{
    if (index < 0 || index >= maxSteps)
        return;

    // Transposition adds to the stored note, so an unbounded one could overflow.
    const std::int32_t storedNote = note < 0 ? -1 : std::min (note, 127);
    const float storedVelocity = std::isfinite (velocity) ? std::clamp (velocity, 0.0f, 1.0f)
                                                          : PatternStep::defaultVelocity;

    auto& slot = slots[(std::size_t) index];
    slot.note.store (storedNote, std::memory_order_relaxed);
    // Only the tie and accent bits are kept, so a flags value of 7 is stored as 3.
    slot.flags.store (flags & (PatternStep::tieFlag | PatternStep::accentFlag), std::memory_order_relaxed);
    slot.velocity.store (storedVelocity, std::memory_order_relaxed);
}

PatternStep Pattern::step (int index) const noexcept
{
    if (index < 0 || index >= maxSteps)
        return {};

    const auto& slot = slots[(std::size_t) index];
    return { slot.note.load (std::memory_order_relaxed),
             slot.flags.load (std::memory_order_relaxed),
             slot.velocity.load (std::memory_order_relaxed) };
}

void Pattern::setStepCount (int newCount) noexcept
{
    // A count of 0 becomes 1 and 200 becomes 128.
    count.store (std::clamp (newCount, 1, maxSteps), std::memory_order_relaxed);
}

void Pattern::clear() noexcept
{
    for (int i = 0; i < maxSteps; ++i)
        setStep (i, -1, 0, PatternStep::defaultVelocity);
}

} // namespace velmora
