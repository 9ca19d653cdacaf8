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
// writes the parameter's raw value directly; the value waits in a per-parameter
// slot until the message thread reports it to the host.
//
// Parameters are addressed by their index in the processor's parameter table.
// Everything shared between the threads is a relaxed atomic word, except the
// report slots, whose flag publishes the value written before it.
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

    // Message thread: hands each parameter moved since the last call to
    // report (parameter, index, normalised value), in ascending index order.
    template <typename Report>
    void takePendingReports (Report&& report)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            if (reportFlags[i].exchange (0, std::memory_order_acquire) == 0 || parameters[i] == nullptr)
                continue;
            report (*parameters[i], (int) i, juce::jlimit (0.0f, 1.0f, reportValues[i].load (std::memory_order_relaxed)));
        }
    }

private:
    bool isValidIndex (int index) const noexcept { return index >= 0 && (size_t) index < parameters.size(); }

    std::span<juce::RangedAudioParameter* const> parameters;
    std::span<std::atomic<float>* const> rawValues;

    std::array<std::atomic<int>, numControllers> controllerMap;
    std::atomic<int> armed { -1 };

    std::unique_ptr<std::atomic<float>[]> reportValues;
    std::unique_ptr<std::atomic<std::uint8_t>[]> reportFlags;
};

} // namespace velmora
