/*
 * Checks HalfBandDownsampler against JUCE's 2x polyphase IIR oversampler. Both get the same random
 * twice-rate stereo noise, and their outputs must be equal. Block lengths vary and both are reset
 * together once, so the filter state carried across blocks and through a reset must match exactly.
 */
#include "dsp/HalfBandDownsampler.h"

#include <gtest/gtest.h>

#include <random>

using velmora::dsp::HalfBandDownsampler;

// The paired down-sampler must give the framework's 2x down-sampling bit for
// bit, over blocks of several lengths, loud noise and a reset in between.
TEST (HalfBandDownsampler, GivesTheFrameworksSamplesExactly)
{
    constexpr int maxBlock = 256;
    // The up-sampling pass runs once, on silence, only to get the reference's internal twice-rate
    // block. The reset afterwards clears whatever state that pass left.
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    reference.initProcessing (maxBlock);
    juce::AudioBuffer<float> hostRate (2, maxBlock);
    hostRate.clear();
    juce::dsp::AudioBlock<float> hostBlock (hostRate);
    auto twiceRate = reference.processSamplesUp (hostBlock);
    reference.reset();

    HalfBandDownsampler downsampler;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> sample (-2.0f, 2.0f);
    std::vector<float> left (maxBlock), right (maxBlock);

    for (int block : { 1, 17, 64, 256, 3, 256, 100 })
    {
        // Both filters restart from zero state at the same point between blocks, so reset
        // behaviour is compared too.
        if (block == 3)
        {
            reference.reset();
            downsampler.reset();
        }
        // The noise goes straight into the reference's own up-sampled buffer, so
        // processSamplesDown reads the same 2 x block samples that the downsampler is given.
        auto input = twiceRate.getSubBlock (0, (size_t) (2 * block));
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < (size_t) (2 * block); ++i)
                input.setSample ((int) ch, (int) i, sample (random));

        downsampler.process (input.getChannelPointer (0), input.getChannelPointer (1), left.data(), right.data(), block);
        auto output = hostBlock.getSubBlock (0, (size_t) block);
        reference.processSamplesDown (output);

        for (int i = 0; i < block; ++i)
        {
            ASSERT_EQ (left[(size_t) i], output.getSample (0, i)) << block << " " << i;
            ASSERT_EQ (right[(size_t) i], output.getSample (1, i)) << block << " " << i;
        }
    }
}
