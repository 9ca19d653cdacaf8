#pragma once

#include "dsp/FloatLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace velmora::dsp
{

// Speed path (every run): P1 −3 %, P2 −1 % in instructions (3328 to 3223, 11652 to 11552 per frame).
// The voice's 2x down-sampler: the framework's polyphase all-pass half-band
// filter at its highest quality (the same design and the same operations in
// the same order, so the same samples), with the left and right channels'
// direct and delayed paths as the four lanes of one register instead of four
// passes over the block.
class HalfBandDownsampler
{
public:
    // Designs the filter: call off the audio thread.
    HalfBandDownsampler()
    {
        // The framework's first 2x stage at its highest quality.
        const auto design = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (0.12f * 0.5f, -75.0f);
        juce::Array<float> coefficients;
        for (int i = 0; i < design.directPath.size(); ++i)
            coefficients.add (design.directPath.getObjectPointer (i)->coefficients[0]);
        for (int i = 1; i < design.delayedPath.size(); ++i)
            coefficients.add (design.delayedPath.getObjectPointer (i)->coefficients[0]);

        const int numStages = coefficients.size();
        const int delayedStages = numStages / 2;
        const int directStages = numStages - delayedStages;
        jassert (directStages <= maxStages);

        numPairedStages = delayedStages;
        extraDirectStage = directStages > delayedStages;
        for (int n = 0; n < directStages; ++n)
        {
            const float direct = coefficients[n];
            const float delayed = n < delayedStages ? coefficients[directStages + n] : 0.0f;
            alphas[(size_t) n] = Lanes { direct, direct, delayed, delayed };
        }
    }

    void reset() noexcept
    {
        memories.fill (Lanes {});
        delayLeft = delayRight = 0.0f;
    }

    // numOutput samples per channel from twice as many inputs.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numOutput) noexcept
    {
        // The design at this quality has three stages on each path: with the
        // count known the loop over them unrolls and their memories stay in
        // registers through the block.
        if (numPairedStages == 3 && ! extraDirectStage)
            processStages<3> (inLeft, inRight, outLeft, outRight, numOutput);
        else
            processAnyStages (inLeft, inRight, outLeft, outRight, numOutput);
    }

private:
    using Lanes = FloatLanes;
    static constexpr int maxStages = 16;

    static Lanes allPass (Lanes input, Lanes alpha, Lanes& memory) noexcept
    {
        const Lanes output = alpha * input + memory;
        memory = input - alpha * output;
        return output;
    }

    Lanes allPass (Lanes input, size_t n) noexcept { return allPass (input, alphas[n], memories[n]); }

    static Lanes inputPair (const float* inLeft, const float* inRight, int i) noexcept
    {
        return Lanes { inLeft[2 * i], inRight[2 * i], inLeft[2 * i + 1], inRight[2 * i + 1] };
    }

    template <int stages>
    void processStages (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numOutput) noexcept
    {
        std::array<Lanes, stages> alpha, memory;
        for (size_t n = 0; n < (size_t) stages; ++n)
        {
            alpha[n] = alphas[n];
            memory[n] = memories[n];
        }
        float left = delayLeft, right = delayRight;
        for (int i = 0; i < numOutput; ++i)
        {
            Lanes x = inputPair (inLeft, inRight, i);
            for (size_t n = 0; n < (size_t) stages; ++n)
                x = allPass (x, alpha[n], memory[n]);
            // The direct paths' outputs with the delayed paths' previous ones.
            outLeft[i] = (left + x[0]) * 0.5f;
            outRight[i] = (right + x[1]) * 0.5f;
            left = x[2];
            right = x[3];
        }
        for (size_t n = 0; n < (size_t) stages; ++n)
            memories[n] = memory[n];
        delayLeft = left;
        delayRight = right;
    }

    void processAnyStages (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numOutput) noexcept
    {
        for (int i = 0; i < numOutput; ++i)
        {
            Lanes x = inputPair (inLeft, inRight, i);
            for (int n = 0; n < numPairedStages; ++n)
                x = allPass (x, (size_t) n);

            // The direct path's last stage has no delayed partner: only lanes 0 and 1 take it.
            if (extraDirectStage)
                x = floatlanes::lowHalfOf (allPass (x, (size_t) numPairedStages), x);

            outLeft[i] = (delayLeft + x[0]) * 0.5f;
            outRight[i] = (delayRight + x[1]) * 0.5f;
            delayLeft = x[2];
            delayRight = x[3];
        }
    }

    std::array<Lanes, maxStages> alphas {}, memories {};
    int numPairedStages = 0;
    bool extraDirectStage = false;
    float delayLeft = 0.0f, delayRight = 0.0f;
};

} // namespace velmora::dsp
