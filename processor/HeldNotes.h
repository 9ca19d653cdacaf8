#pragma once

#include "processor/PerformEngine.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace velmora
{

// The keys held down, oldest first, each note at most once, and what the voice
// should do about each press and release (legato, the return to an earlier
// key). Audio thread only (and prepareToPlay). The newest note and a 128-bit
// mask are published into atomics that the editor reads.
class HeldNotes
{
public:
    static constexpr int capacity = 128;
    using NoteMask = std::array<std::atomic<std::uint64_t>, 2>; // word 0: notes 0..63, word 1: 64..127

    struct VoiceCommand
    {
        enum class Action : std::uint8_t { none, play, release };

        Action action = Action::none;
        int note = -1;
        float velocity = 0.0f;
        bool legato = false;

        bool operator== (const VoiceCommand&) const = default;
    };

    HeldNotes (std::atomic<int>& lastNoteOut, NoteMask& maskOut) noexcept;

    // Takes the note as the newest held one. A note outside 0..127, or a new
    // note while all 128 places are taken, changes nothing and plays nothing.
    // legatoEnabled: whether the legato switch is on; a press only glides when
    // another note (or the same one) was already held.
    VoiceCommand press (int note, float velocity, bool legatoEnabled) noexcept;

    // Lets the note go. The voice returns, legato, to the newest note still
    // held unless that is what it already plays (voiceNote), and is released
    // when nothing is held any more.
    VoiceCommand release (int note, int voiceNote) noexcept;

    void remove (int note) noexcept;
    void clear() noexcept;

    int count() const noexcept { return numHeld; }
    const HeldNote* notes() const noexcept { return held.data(); }

private:
    void setMaskBit (int note, bool on) noexcept;

    std::array<HeldNote, capacity> held {};
    int numHeld = 0;
    std::atomic<int>& lastNote;
    NoteMask& mask;
};

} // namespace velmora
