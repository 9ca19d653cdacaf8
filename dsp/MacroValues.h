#pragma once

#include <array>
#include <atomic>

namespace velmora::dsp
{

// The four macro values as the engine's owner last stored them: the voice's
// only input from outside the engine besides the parameters. The owner writes
// them (its audio thread once per block, its message thread while the editor
// moves a macro); the voice only reads. Each value is a relaxed atomic, so a
// reader may see a value one block old but never a torn one.
class MacroValues
{
public:
    static constexpr int count = 4;

    // 0 for an index outside 0..3.
    float get (int macro) const noexcept
    {
        return macro >= 0 && macro < count ? values[(size_t) macro].load (std::memory_order_relaxed) : 0.0f;
    }

    void set (int macro, float value) noexcept
    {
        if (macro >= 0 && macro < count)
            values[(size_t) macro].store (value, std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<float>, count> values {};
};

} // namespace velmora::dsp
