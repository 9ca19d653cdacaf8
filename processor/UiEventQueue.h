#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace velmora
{

// One thing the editor asks the audio thread to do.
struct UiEvent
{
    enum Kind : std::uint8_t
    {
        noteOn = 0,        // through the held notes; value = velocity
        noteOff = 1,       // through the held notes
        directNoteOn = 2,  // straight to the voice; value = velocity
        directNoteOff = 3, // straight to the voice
        pitchBend = 4,     // value -1..1
        modWheel = 5,      // value 0..1
        pressure = 6,      // value 0..1
        allNotesOff = 7,
    };

    std::uint8_t kind = allNotesOff;
    std::int32_t note = 0;
    float value = 0.0f;

    bool isNote() const noexcept { return kind <= directNoteOff; }
};

// A fixed ring between exactly one producer (the message thread) and one
// consumer (the audio thread). Neither side ever waits: a push into a full
// ring is dropped. One slot stays free to tell full from empty, so at most
// capacity - 1 events are pending.
class UiEventQueue
{
public:
    static constexpr std::uint32_t capacity = 256;

    // Producer side. Returns false when the event was dropped.
    bool push (const UiEvent& event) noexcept
    {
        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto next = (write + 1) % capacity;
        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        slots[write] = event;
        // Publish only after the slot is complete, so the consumer never reads half an event.
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    // Consumer side: applies, in order, every event published before the call.
    // Events pushed meanwhile wait for the next drain.
    template <typename Apply>
    void drain (Apply&& apply) noexcept
    {
        const auto end = writeIndex.load (std::memory_order_acquire);
        auto read = readIndex.load (std::memory_order_relaxed);
        while (read != end)
        {
            apply (static_cast<const UiEvent&> (slots[read]));
            read = (read + 1) % capacity;
            // Hand each slot back as soon as it is used, so the producer can refill it.
            readIndex.store (read, std::memory_order_release);
        }
    }

private:
    std::array<UiEvent, capacity> slots {};
    std::atomic<std::uint32_t> writeIndex { 0 };
    std::atomic<std::uint32_t> readIndex { 0 };
};

} // namespace velmora
