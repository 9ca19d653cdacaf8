#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace velmora::dsp
{

// Lock-free ring of the last 4096 mono output samples. Every slot carries the
// absolute index of its sample plus one (0 while it is being rewritten), so the
// single reader can tell a torn or overwritten slot from the one it expects.
class ScopeBuffer
{
public:
    static constexpr int size = 4096;

    void push (const juce::AudioBuffer<float>& block) noexcept;     // audio thread
    int read (float* destination, int maximum) noexcept;            // the one reader
    void reset() noexcept;

private:
    static constexpr std::uint64_t mask = size - 1;

    std::array<std::atomic<float>, size> samples {};
    std::array<std::atomic<std::uint64_t>, size> stamps {};
    std::atomic<std::uint64_t> writeCount { 0 };
    // The reader's own, but reset clears it from the audio thread.
    std::atomic<std::uint64_t> readCursor { 0 };
};

} // namespace velmora::dsp
