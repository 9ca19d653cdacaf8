#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace velmora
{

// Binds MIDI controllers to parameters. The editor arms a parameter, the next
// controller on the audio thread binds to it, and from then on that controller
// writes the parameter's raw value directly; the message thread then reports
// each moved parameter to the host.
//
// A report must meet the raw value still: the parameter tree compares it with
// what the parameter was told and, when they differ, writes one over the
// other and leaves a write for its next flush, which goes through the undo
// manager. So while a parameter is reported, the audio thread keeps a move of
// it aside and plays it from the next block; the raw value has one writer at
// a time, the audio thread never waits, and the newest move always wins.
//
// Parameters are addressed by their index in the processor's parameter table.
// Everything shared between the threads is a relaxed atomic word, except the
// report flags and the raw values' owner words, which publish what was
// written before them.
class MidiLearn
{
public:
    static constexpr int numControllers = 128;

    // Parameter index per controller number, -1 where none is bound.
    using Map = std::array<int, numControllers>;

    MidiLearn() noexcept;

    // Message thread, once at construction: the parameter table (null entries
    // allowed) and each entry's raw value. Both must outlive this object.
    void bindParameters (std::span<juce::RangedAudioParameter* const> parameterTable,
                         std::span<std::atomic<float>* const> rawValueTable);

    // The first entry whose ID is exactly the given one, or -1.
    int parameterIndexFor (const juce::String& parameterId) const;

    int numParameters() const noexcept { return (int) parameters.size(); }
    // The table entry at an index; null outside the table or for a null entry.
    juce::RangedAudioParameter* parameterAt (int index) const noexcept;

    // Message thread. Arming an invalid index disarms.
    void arm (int parameterIndex) noexcept;
    void cancel() noexcept { armed.store (-1, std::memory_order_relaxed); }
    int armedParameter() const noexcept { return armed.load (std::memory_order_relaxed); }

    // The parameter index bound to a controller, -1 when none.
    int parameterForController (int controller) const noexcept;

    // Message thread: the whole map, as a state load restores it. Entries
    // outside the parameter table unbind their controller. Each entry is
    // stored on its own, so the audio thread may meet a map that is part old
    // and part new for one block, never a torn entry.
    void setMap (const Map& map) noexcept;
    Map getMap() const noexcept;

    // Audio thread: controller number 0..127 (others are ignored), value 0..127.
    // Binds the armed parameter to the controller first, then moves whatever
    // the controller is bound to.
    void handleController (int controller, int value) noexcept;

    // Audio thread, at the start of each block: plays the moves kept aside
    // while their parameter was being reported.
    void playHeldMoves() noexcept;

    // The raw value a learned move to a (snapped) normalised value gives a
    // parameter: what the parameter reads back once told that value, so that
    // telling it finds the raw value already equal.
    static float rawValueFor (const juce::RangedAudioParameter& parameter, float normalised) noexcept;

    // Message thread: calls report (parameter, normalised, raw value) for
    // each parameter moved since the last call, in ascending index order,
    // with the normalised value of its last move. The raw value stays as it
    // is until report returns. A parameter that something else has set since
    // its last move is left out: that writer has told everyone.
    template <typename Report>
    void reportMoves (Report&& report)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            if (reportFlags[i].exchange (0, std::memory_order_acquire) == 0 || parameters[i] == nullptr
                || rawValues[i] == nullptr)
                continue;

            const RawValueHold hold (rawOwners[i]);
            const float normalised = normalisedValues[i].load (std::memory_order_relaxed);
            const float raw = rawValues[i]->load (std::memory_order_relaxed);
            if (raw == rawValueFor (*parameters[i], normalised))
                report (*parameters[i], normalised, raw);
        }
    }

private:
    enum RawOwner : std::uint8_t { unowned, ownedByAudio, ownedByReport };

    // Takes a raw value from the audio thread for the length of a report,
    // waiting out a write that is under way (a few instructions).
    class RawValueHold
    {
    public:
        explicit RawValueHold (std::atomic<std::uint8_t>& owner) noexcept;
        ~RawValueHold();

    private:
        std::atomic<std::uint8_t>& owner;
        JUCE_DECLARE_NON_COPYABLE (RawValueHold)
    };

    bool isValidIndex (int index) const noexcept { return index >= 0 && (size_t) index < parameters.size(); }
    void move (size_t index, float normalised) noexcept;

    std::span<juce::RangedAudioParameter* const> parameters;
    std::span<std::atomic<float>* const> rawValues;

    std::array<std::atomic<int>, numControllers> controllerMap;
    std::atomic<int> armed { -1 };

    // Per parameter: the normalised value of the last move, its report flag,
    // and who may write the raw value now.
    std::unique_ptr<std::atomic<float>[]> normalisedValues;
    std::unique_ptr<std::atomic<std::uint8_t>[]> reportFlags;
    std::unique_ptr<std::atomic<std::uint8_t>[]> rawOwners;

    // Audio thread only: the newest move per parameter kept aside during a report.
    std::unique_ptr<float[]> heldValues;
    std::unique_ptr<bool[]> heldFlags;
    bool anyHeld = false;
};

} // namespace velmora
