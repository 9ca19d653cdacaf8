/*
 * Keeps held notes in press order, newest last, in a fixed array, mirrored in atomic mask words
 * and the last-note atomic. It turns each press or release into a voice command, and a release
 * falls back to the newest note still held.
 */
#include "processor/HeldNotes.h"

namespace velmora
{
namespace
{
bool isNote (int note) noexcept { return note >= 0 && note < 128; }
} // namespace

HeldNotes::HeldNotes (std::atomic<int>& lastNoteOut, NoteMask& maskOut) noexcept
    : lastNote (lastNoteOut), mask (maskOut)
{
}

HeldNotes::VoiceCommand HeldNotes::press (int note, float velocity, bool legatoEnabled) noexcept
{
    if (! isNote (note))
        return {};

    const bool wasHolding = numHeld > 0;
    // Removing first makes a repeated press move the note to the newest place instead of holding
    // it twice; a full array drops the press.
    remove (note);
    if (numHeld == capacity)
        return {};

    held[(size_t) numHeld++] = { note, velocity };
    setMaskBit (note, true);
    lastNote.store (note, std::memory_order_relaxed);
    // Legato applies when any note, even this same one, was held before the press.
    return { VoiceCommand::Action::play, note, velocity, legatoEnabled && wasHolding };
}

HeldNotes::VoiceCommand HeldNotes::release (int note, int voiceNote) noexcept
{
    if (! isNote (note))
        return {};

    remove (note);
    if (numHeld == 0)
    {
        lastNote.store (-1, std::memory_order_relaxed);
        return { VoiceCommand::Action::release };
    }

    const auto newest = held[(size_t) numHeld - 1];
    lastNote.store (newest.note, std::memory_order_relaxed);
    // The voice already plays the newest held note, so releasing an earlier note gives the
    // default-built command.
    if (newest.note == voiceNote)
        return {};
    return { VoiceCommand::Action::play, newest.note, newest.velocity, true };
}

void HeldNotes::remove (int note) noexcept
{
    int kept = 0;
    for (int i = 0; i < numHeld; ++i)
        if (held[(size_t) i].note != note)
            held[(size_t) kept++] = held[(size_t) i];
    numHeld = kept;

    if (isNote (note))
        setMaskBit (note, false);
}

void HeldNotes::clear() noexcept
{
    numHeld = 0;
    for (auto& word : mask)
        word.store (0, std::memory_order_relaxed);
    lastNote.store (-1, std::memory_order_relaxed);
}

void HeldNotes::setMaskBit (int note, bool on) noexcept
{
    // Note 70 lands in word 1, bit 6.
    auto& word = mask[(size_t) (note >> 6)];
    const auto bit = std::uint64_t { 1 } << (note & 63);
    // Only this thread writes the mask; a load and a store are enough.
    const auto bits = word.load (std::memory_order_relaxed);
    word.store (on ? (bits | bit) : (bits & ~bit), std::memory_order_relaxed);
}

} // namespace velmora
