/*
 * Mixes each pushed block down to mono into a ring that one reader drains without locks. push
 * marks each slot as being rewritten, stores the sample, then stamps the slot with its absolute
 * index plus one, and publishes the write count last. read follows its own cursor from the oldest
 * sample the ring still holds and stops at the first slot whose stamp does not match. reset clears
 * the samples, the stamps and both counters.
 */
#include "dsp/ScopeBuffer.h"

#include <algorithm>

namespace velmora::dsp
{

void ScopeBuffer::push (const juce::AudioBuffer<float>& block) noexcept
{
    const int numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.getNumChannels() <= 0)
        return;

    // Only the block's tail fits; the skipped head still counts as written.
    const int count = std::min (numSamples, size);
    const int skipped = numSamples - count;
    // The absolute index of the first sample kept: a 5000-sample block skips 904, so its samples
    // take indices writeCount + 904 onward.
    const std::uint64_t base = writeCount.load (std::memory_order_relaxed) + (std::uint64_t) skipped;

    const float* left = block.getReadPointer (0);
    // A one-channel block reads that channel twice, so the mix is the channel unchanged.
    const float* right = block.getReadPointer (block.getNumChannels() > 1 ? 1 : 0);

    for (int i = 0; i < count; ++i)
    {
        const auto slot = (base + (std::uint64_t) i) & mask;
        const int j = skipped + i;
        // The zero stamp is fenced ahead of the sample store, so a reader that sees the new sample
        // also sees a stamp other than the one it expected.
        stamps[slot].store (0, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        samples[slot].store ((left[j] + right[j]) * 0.5f, std::memory_order_relaxed);
        stamps[slot].store (base + (std::uint64_t) i + 1, std::memory_order_release);
    }

    writeCount.store (base + (std::uint64_t) count, std::memory_order_release);
}

int ScopeBuffer::read (float* destination, int maximum) noexcept
{
    if (destination == nullptr || maximum <= 0)
        return 0;

    const auto written = writeCount.load (std::memory_order_acquire);
    // The first index the ring still holds; 0 until the ring has filled.
    const auto oldest = written > (std::uint64_t) size ? written - (std::uint64_t) size : 0;
    const auto start = std::max (readCursor.load (std::memory_order_relaxed), oldest);

    if (start >= written)
    {
        readCursor.store (written, std::memory_order_relaxed);
        return 0;
    }

    const auto available = std::min<std::uint64_t> ({ written - start, (std::uint64_t) size, (std::uint64_t) maximum });

    int copied = 0;
    for (; copied < (int) available; ++copied)
    {
        const auto index = start + (std::uint64_t) copied;
        const auto slot = index & mask;
        // Stamp, sample, fence, stamp again: a slot rewritten between the two stamp loads fails
        // one of the checks, so its sample is not copied.
        if (stamps[slot].load (std::memory_order_acquire) != index + 1)
            break;
        const float sample = samples[slot].load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);
        if (stamps[slot].load (std::memory_order_relaxed) != index + 1)
            break;
        destination[copied] = sample;
    }

    if (copied > 0)
    {
        // The cursor moves only past what was copied; after a break, the rest waits for the next
        // call.
        readCursor.store (start + (std::uint64_t) copied, std::memory_order_relaxed);
        return copied;
    }

    // The first slot was torn or already overwritten: start again from the
    // oldest sample the ring can still hold.
    const auto now = writeCount.load (std::memory_order_acquire);
    readCursor.store (now > (std::uint64_t) size ? now - (std::uint64_t) size : 0, std::memory_order_relaxed);
    return 0;
}

void ScopeBuffer::reset() noexcept
{
    for (auto& s : samples)
        s.store (0.0f, std::memory_order_relaxed);
    for (auto& s : stamps)
        s.store (0, std::memory_order_relaxed);
    writeCount.store (0, std::memory_order_release);
    readCursor.store (0, std::memory_order_relaxed);
}

} // namespace velmora::dsp
