#pragma once

#include <cstdint>

namespace velmora
{

// A note event that the performance engine places inside the current block.
struct PerformEvent
{
    std::uint8_t kind = 0;  // 0 note-on, anything else note-off
    std::int32_t sampleOffset = 0;
    std::int32_t note = 0;
    float velocity = 0.0f;
};

struct HeldNote
{
    std::int32_t note = -1;
    float velocity = 0.0f;
};

// Arpeggiator and step pattern. Until they are built the engine plays nothing
// and the held notes sound directly.
class PerformEngine
{
public:
    static constexpr int maxEventsPerBlock = 64;

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void resetRunState() noexcept {}
    void setTransport (double bpm, double ppqPosition, bool isPlaying) noexcept
    {
        tempo = bpm;
        position = ppqPosition;
        playing = isPlaying;
    }

    bool isActive() const noexcept { return false; }

    int process (const HeldNote*, int /*heldCount*/, int /*numSamples*/,
                 PerformEvent* /*events*/, int /*maxEvents*/) noexcept
    {
        return 0;
    }

    double sampleRate = 48000.0;
    double tempo = 120.0;
    double position = -1.0;
    bool playing = false;
};

} // namespace velmora
