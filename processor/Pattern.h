#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace velmora
{

struct PatternStep
{
    static constexpr std::int32_t tieFlag = 1;
    static constexpr std::int32_t accentFlag = 2;
    static constexpr float defaultVelocity = 0.72f;

    std::int32_t note = -1; // -1: an empty step (a rest)
    std::int32_t flags = 0;
    float velocity = defaultVelocity;

    bool isEmpty() const noexcept { return note < 0; }
    bool isTied() const noexcept { return (flags & tieFlag) != 0; }
    bool isAccented() const noexcept { return (flags & accentFlag) != 0; }

    bool operator== (const PatternStep&) const = default;
};

// The step pattern: written by the editor and by state and preset loads on the
// message thread, read by the audio thread while it plays. Every field is its
// own relaxed atomic word, so a step read during an edit may mix old and new
// fields but never holds a torn value.
class Pattern
{
public:
    static constexpr int maxSteps = 128;
    static constexpr int defaultStepCount = 16;

    Pattern() noexcept;

    // The one way a step is written. Outside 0..127 nothing happens. A negative
    // note makes the step empty and a note above 127 is stored as 127; a
    // velocity is limited to 0..1, and one that is not a number at all (a
    // broken file) takes the empty step's 0.72.
    void setStep (int index, int note, std::int32_t flags, float velocity) noexcept;

    // The step at 0..127; an empty step for any other index.
    PatternStep step (int index) const noexcept;

    int stepCount() const noexcept { return count.load (std::memory_order_relaxed); }
    // Limited to 1..128; steps beyond the count keep their contents.
    void setStepCount (int newCount) noexcept;

    // Empties all 128 steps; the step count stays.
    void clear() noexcept;

private:
    struct Slot
    {
        std::atomic<std::int32_t> note { -1 };
        std::atomic<std::int32_t> flags { 0 };
        std::atomic<float> velocity { PatternStep::defaultVelocity };
    };

    std::array<Slot, maxSteps> slots;
    std::atomic<int> count { defaultStepCount };
};

} // namespace velmora
