/*
 * Drives the host from its own thread at a device's pace: each loop turns the pending notes into
 * the block's MIDI, processes one block, records the thread's CPU time and sleeps to the next
 * block deadline. noteOn and noteOff only store into atomics that the loop swaps for -1, so each
 * event is taken once and a newer note before the next block replaces an older one.
 */
#include "bench/RealTimeAudio.h"

#include <chrono>
#include <thread>

namespace velmora::bench
{
RealTimeAudio::RealTimeAudio (Host& h) : juce::Thread ("velmora bench audio"), host (h) {}

RealTimeAudio::~RealTimeAudio() { stop(); }

void RealTimeAudio::start() { startThread(); }

void RealTimeAudio::stop() { stopThread (2000); }

void RealTimeAudio::noteOn (int note, float velocity) noexcept
{
    // The velocity is stored first: the release store of the note publishes it to the acquire
    // exchange in run.
    pendingVelocity.store (velocity, std::memory_order_relaxed);
    pendingNoteOn.store (note, std::memory_order_release);
}

void RealTimeAudio::noteOff (int note) noexcept { pendingNoteOff.store (note, std::memory_order_release); }

void RealTimeAudio::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration> (
        std::chrono::duration<double> (host.blockSize() / host.sampleRate()));

    juce::MidiBuffer midi;
    midi.ensureSize (256);
    auto deadline = Clock::now();
    const auto cpuAtStart = threadCpuSeconds();

    while (! threadShouldExit())
    {
        midi.clear();
        // Both events sit at sample 0 with the note-off added first, so a release and a strike in
        // one block leave the note sounding.
        if (const int note = pendingNoteOff.exchange (-1, std::memory_order_acquire); note >= 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        if (const int note = pendingNoteOn.exchange (-1, std::memory_order_acquire); note >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, pendingVelocity.load (std::memory_order_relaxed)), 0);

        host.process (midi, host.blockSize());
        audioCpuSeconds.store (threadCpuSeconds() - cpuAtStart, std::memory_order_relaxed);

        // A late block is not made up for: a device would have dropped it.
        deadline = std::max (deadline + period, Clock::now());
        // Sleeping until an absolute deadline keeps the time a block takes out of the spacing
        // between blocks.
        std::this_thread::sleep_until (deadline);
    }
}
} // namespace velmora::bench
