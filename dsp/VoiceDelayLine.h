#pragma once

#include "dsp/FloatLanes.h"
#include "dsp/RangeClamp.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace velmora::dsp
{

// The voice's modulation effect for one channel: "chorus" and "flanger" on a
// short modulated delay line, "phaser" as four swept first-order all-passes.
// A peak follower of input and output tells the voice that a tail still rings.
// Runs at the host rate.
class VoiceDelayLine
{
public:
    enum Mode { chorus = 0, flanger = 1, phaser = 2 };

    // Allocates the delay line for the rate (44100 when 0 or less), then resets.
    void prepare (double sampleRate);

    // Clears the delay line, the phaser, the LFO phase, the tone memory and the level.
    void reset() noexcept;

    // The LFO's fixed phase offset in radians: the right unit runs a quarter cycle ahead.
    void setPhaseOffset (float radians) noexcept { phaseOffset = radians; }

    // Switching off clears the unit.
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    bool isEnabled() const noexcept { return enabled; }

    // The voice hands every setting over at every sample, so the setters are
    // inline and keep a setting that moved by less than 1e-6.
    void setMode (int newMode) noexcept { mode = newMode; }
    void setRate (float hz) noexcept
    {
        if (storeIfMoved (rate, clampToRange (hz, 0.05f, 8.0f)))
            lfoIncrement = twoPi * rate / sampleRate;
    }
    void setDepth (float newDepth) noexcept { storeIfMoved (depth, clampToRange (newDepth, 0.0f, 1.0f)); }
    void setFeedback (float newFeedback) noexcept { storeIfMoved (feedback, clampToRange (newFeedback, 0.0f, 0.95f)); }
    void setMix (float newMix) noexcept { storeIfMoved (mix, clampToRange (newMix, 0.0f, 1.0f)); }

    // The peak follower that keeps the voice rendering while the effect rings.
    float getLevel() const noexcept { return level; }
    int getBufferSize() const noexcept { return (int) buffer.size(); }

    float process (float x) noexcept;

    // Speed path (P2: the phaser): part of a P2 step of −21 % in wall-clock time, −7 % in instructions.
    // A left and a right unit over a block, in place. The voice gives both the
    // same settings; where they hold them in "phaser" mode, the two channels
    // run side by side in the lanes of one register, each lane taking
    // process()'s operations in the same order, so its samples. Otherwise each
    // unit runs process() on its own channel.
    static void processPair (VoiceDelayLine& left, VoiceDelayLine& right, float* leftSamples, float* rightSamples,
                             int numSamples) noexcept;

    // The phaser's all-pass chain for LFO value s (-1..1), plus the dry input.
    float processPhaser (float x, float s) noexcept;

    // The line read `delaySamples` behind the write position, linearly
    // interpolated; the delay is clamped to the line's length.
    float readDelayed (float delaySamples) const noexcept;

private:
    static constexpr double twoPi = 6.283185307179586476925;

    // Both units in "phaser" mode with the same settings and the same LFO step.
    static bool canPairPhasers (const VoiceDelayLine& left, const VoiceDelayLine& right) noexcept;
    static void processPhaserPair (VoiceDelayLine& left, VoiceDelayLine& right, float* leftSamples, float* rightSamples,
                                   int numSamples) noexcept;

    // Both units' stage coefficients for one sample, interleaved left and
    // right: stages 0 and 1 in `first`, 2 and 3 in `second`.
    struct SweptCoefficients
    {
        FloatLanes first, second;
    };
    static constexpr int sweepRun = 32;

    // The next `count` samples' coefficients (count <= sweepRun), the LFOs stepped on.
    static void sweepPair (VoiceDelayLine& left, VoiceDelayLine& right, SweptCoefficients* swept, int count) noexcept;
    static void runAllPassPair (VoiceDelayLine& left, VoiceDelayLine& right, const SweptCoefficients* swept,
                                float* leftSamples, float* rightSamples, int count) noexcept;

    // The LFO's angle in turns for this sample, then one step on.
    float nextLfoTurns() noexcept;
    static float lfoTurnsThenStep (double& phase, double increment, double offset) noexcept;

    FloatLanes stageCoefficientsFor (float centre) const noexcept;

    static bool storeIfMoved (float& setting, float value) noexcept
    {
        if (std::abs (value - setting) < 1.0e-6f)
            return false;
        setting = value;
        return true;
    }

    void write (float x) noexcept
    {
        if (buffer.empty())
            return;
        buffer[(std::size_t) writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    double sampleRate = 44100.0;
    bool enabled = false;
    int mode = chorus;
    float rate = 0.6f;
    float depth = 0.5f;
    float feedback = 0.0f;
    float mix = 0.5f;

    double lfoPhase = 0.0;
    double lfoIncrement = 0.0;
    float phaseOffset = 0.0f;
    float level = 0.0f;

    float tone = 0.0f;
    float toneCoefficient = 1.0f;

    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;

    // The phaser's four first-order all-passes, y = m_in - c u + c m_out; the
    // coefficients lie side by side so that all four are worked out at once.
    alignas (16) std::array<float, 4> stageCoefficients {};
    std::array<float, 4> stageInputs {}, stageOutputs {};
    float phaserCentre = -1.0f; // the centre the stage coefficients were last set for
    float turnsPerHz = 0.5f / 44100.0f; // half a cycle at the rate, per Hz
    float highestStageHz = (float) (0.45 * 44100.0); // the stages stay below 45 % of the rate
    float phaserMemory = 0.0f;
};

} // namespace velmora::dsp
