#pragma once

#include "bench/BenchHost.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace velmora::bench
{
// An audio thread as a host's audio device drives it: one block of the
// prepared size per block period of wall time, whether anything sounds or
// not. Notes reach the processor as MIDI at the start of the next block.
class RealTimeAudio : private juce::Thread
{
public:
    explicit RealTimeAudio (Host& host);
    ~RealTimeAudio() override;

    void start();
    void stop();

    // Message thread; the audio thread sends them with its next block.
    void noteOn (int note, float velocity) noexcept;
    void noteOff (int note) noexcept;

    // CPU time the audio thread has spent so far, in seconds.
    double cpuSeconds() const noexcept { return audioCpuSeconds.load (std::memory_order_relaxed); }

private:
    void run() override;

    Host& host;
    // One pending event each way is all the benchmark needs: -1 is none.
    std::atomic<int> pendingNoteOn { -1 };
    std::atomic<int> pendingNoteOff { -1 };
    std::atomic<float> pendingVelocity { 0.0f };
    std::atomic<double> audioCpuSeconds { 0.0 };
};
} // namespace velmora::bench
