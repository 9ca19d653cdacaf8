#pragma once

#include "dsp/LinearRamp.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora::dsp
{

// Plate reverb after Dattorro's figure-eight tank: predelay, an input bandwidth
// low-pass, four input diffusers and two cross-coupled tank halves (allpass,
// delay, damping low-pass, modulated allpass, delay), heard through a fixed set
// of taps. Every length is designed at 29761 Hz and scaled to the running rate.
// Switching on or off, the mix and the decay move over 5 ms, sample by sample.
//
// Until prepare has sized the lines, process leaves the signal untouched.
class PlateReverb
{
public:
    static constexpr double designRate = 29761.0;

    PlateReverb() noexcept;
    PlateReverb (const PlateReverb&) = delete; // the taps point into the tank
    PlateReverb& operator= (const PlateReverb&) = delete;

    // Sizes and clears every line; a rate of 0 or less gives a reverb tuned for
    // 44100 Hz. Leaves the parameters and the tank coefficients as they are.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Settings, read once per block by the master chain. Switched on, the
    // reverb fades in over 5 ms with its input; switched off, it fades out
    // while its tank rings on unheard. After a reset the next settings are
    // taken at once.
    void setEnabled (bool shouldBeEnabled) noexcept;
    void setPredelayMs (float milliseconds) noexcept;
    void setBandwidth (float newBandwidth) noexcept;
    void setDecay (float newDecay) noexcept;
    void setDamping (float newDamping) noexcept;
    void setMix (float newMix) noexcept;

    // Replaces the pair with the reverb's output. The tank keeps running while
    // disabled, so a tail switched back on within its life is still there.
    void process (float& left, float& right) noexcept { processBlock (&left, &right, 1); }

    // process over a block, in place, with the same result sample for sample.
    void processBlock (float* left, float* right, int numSamples) noexcept;

private:
    // A power-of-two circular line with an AND mask. Every line advances once
    // per running sample, so they all share the reverb's write position: a
    // line only keeps its storage, its mask and its length. Positions are
    // unsigned so that they wrap modulo 2^32, which every mask divides.
    struct Line
    {
        std::vector<float> storage;
        float* data = nullptr;
        std::uint32_t mask = 0;
        int delay = 1;

        void allocate (int minimumLength, int delaySamples);
        void clear() noexcept;

        float at (std::uint32_t position) const noexcept { return data[position & mask]; }
        void put (std::uint32_t position, float x) noexcept { data[position & mask] = x; }
    };

    struct Allpass : Line
    {
        float g = 0.0f;
    };

    // The read follows the write, so a delay of k returns the input of k - 1
    // samples earlier; the design's lengths count that way.
    struct Delay : Line
    {
    };

    struct TankHalf
    {
        Allpass allpass1;
        Delay delay1;
        Allpass allpass2;
        Delay delay2;
        float damping = 0.0f;
    };

    // A block runs in chunks, each stage over the whole chunk before the next
    // one: every line is then walked by one short loop with its state in
    // registers. A chunk stays short enough that no stage needs a value a later
    // stage writes in the same chunk (see chunkLimit).
    static constexpr int longestChunk = 64;
    using ChunkBuffer = std::array<float, longestChunk>;

    int scaled (int designLength) const noexcept;
    bool isMoving() const noexcept { return presence.isMoving() || mix.isMoving(); }
    void updateTankCoefficients() noexcept;
    void takeDecay (float newDecay) noexcept;
    void collectTaps() noexcept;
    void processChunk (float* left, float* right, int numSamples) noexcept;
    void advanceModulation (int numSamples) noexcept;
    void runHalf (TankHalf& half, float* input, const float* modulation, int numSamples) noexcept;
    template <const auto& rows>
    void sumTaps (const std::array<int, 7>& offsets, float* wet, int numSamples) const noexcept;

    double sampleRate = 44100.0;
    double scale = 1.0;
    bool prepared = false;
    // How much of the reverb is heard and of the input enters the tank: 0 off, 1 on.
    LinearRamp presence { 0.0f };
    LinearRamp mix { 0.25f };
    float bandwidth = 0.7f, bandwidthCoefficient = 0.7f;
    float damping = 0.4f, dampingCoefficient = 0.6f;
    // The decay the tank runs at, and where it is going: while it moves the
    // tank runs one sample at a time, taking a new decay at each.
    float decay = 0.6f;
    LinearRamp decayTarget { 0.6f };
    int predelaySamples = 0;
    Line predelay;
    // Where every line writes this sample.
    std::uint32_t writePosition = 0;
    std::array<Allpass, 4> diffusers;
    TankHalf halfA, halfB;
    float bandwidthState = 0.0f;
    float modulationPhase = 0.0f;
    float phaseIncrement = 0.0f;
    float modulationDepth = 8.0f;
    float feedbackIntoA = 0.0f, feedbackIntoB = 0.0f;
    // The output taps' scaled distances, in the order of their tables.
    std::array<int, 7> leftTapOffsets {}, rightTapOffsets {};
    int chunkLimit = 1;
    // Each stage's output over the running chunk.
    ChunkBuffer diffused {}, inputA {}, inputB {}, modulationA {}, modulationB {}, wetLeft {}, wetRight {};
    // While switching or the mix moves: each sample's presence and wet share.
    ChunkBuffer heard {}, wetShare {};

    // Set while disabled with every line and state at exactly zero: the tank
    // then only circulates zeros, so a sample costs its modulation phase and
    // nothing else (all-zero lines read the same from any write position).
    // Checked every quietCheckInterval samples while silent, set by reset,
    // cleared as soon as the reverb is heard.
    static constexpr int quietCheckInterval = 8192;
    bool holdsNothing() const noexcept;
    bool dormant = true;
    int quietCheckCountdown = 0;
};

} // namespace velmora::dsp
