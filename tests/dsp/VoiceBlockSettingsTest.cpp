/*
 * Checks that preparing the block settings again at another sample rate makes the feedback tone's
 * one-pole coefficient follow the new rate, including a repeat of the same rate.
 */
#include "dsp/VoiceBlockSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using velmora::dsp::Smoothed;
using velmora::dsp::VoiceBlockSettings;

namespace
{
// The feedback tone's one-pole coefficient, at twice the host rate.
float toneCoefficient (VoiceBlockSettings& settings, float toneHz)
{
    // Zeroed smoothed values apart from the tone, with default sums and overrides, leave the
    // coefficient depending on toneHz and the prepared rate alone.
    velmora::dsp::SmoothedValues smoothed {};
    smoothed[(size_t) Smoothed::feedbackTone] = toneHz;
    const velmora::dsp::ModulationSums sums;
    const velmora::dsp::AbsoluteOverrides overrides;
    settings.updateFeedback ({ smoothed, sums, overrides });
    return settings.signal().feedbackToneCoefficient;
}
} // namespace

TEST (VoiceBlockSettings, PreparedAgainAtAnotherRateTakesTheFeedbackToneAtTheNewRate)
{
    struct Case { double firstRate, secondRate; };
    for (const auto& c : { Case { 96000.0, 48000.0 }, Case { 44100.0, 96000.0 }, Case { 48000.0, 48000.0 } })
    {
        VoiceBlockSettings settings;
        settings.prepare (c.firstRate);
        toneCoefficient (settings, 2500.0f);
        settings.prepare (c.secondRate);

        // The coefficient is 1 - exp(-2π f / (2 × rate)), so at 48 kHz the 2500 Hz tone is set
        // against 96000.
        const auto expected = (float) (1.0 - std::exp (-2.0 * M_PI * 2500.0 / (2.0 * c.secondRate)));
        EXPECT_FLOAT_EQ (toneCoefficient (settings, 2500.0f), expected) << c.firstRate << " Hz then " << c.secondRate << " Hz";
    }
}
