#include "dsp/VoiceOutputStage.h"

#include "dsp/FloatLanes.h"

#include <type_traits>

namespace velmora::dsp
{

namespace
{
// Below this the stage's tail is let go and the voice falls silent.
constexpr float tailFloor = 1.0e-5f;
} // namespace

void VoiceOutputStage::prepare (double hostRate, int maximumChunkLength)
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        character3[ch].reset();
        modulationEffect[ch].prepare (hostRate);
    }
    postEq.prepare (hostRate);
    dcBlocker1x.prepare (hostRate, 10.0f);
    monoLowSideFilter.prepare (hostRate, 120.0f);
    modulationEffect[0].setPhaseOffset (0.0f);
    modulationEffect[1].setPhaseOffset (juce::MathConstants<float>::halfPi);
    outputEffectsPerSample.assign ((size_t) maximumChunkLength, {});
    characterPerSample.assign ((size_t) maximumChunkLength, 0.0f);
}

void VoiceOutputStage::reset() noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        character3[ch].reset();
        modulationEffect[ch].reset();
    }
    postEq.reset();
    dcBlocker1x.reset();
    monoLowSideFilter.reset();
}

bool VoiceOutputStage::ringing() const noexcept
{
    // A modulation effect's echoes, or the low-frequency remainder that the
    // 10 Hz DC blocker still lets out after a short release: cut off at the
    // envelope's end, it would step the output to zero.
    return modulationEffect[0].getLevel() > tailFloor || modulationEffect[1].getLevel() > tailFloor
           || dcBlocker1x.remainder() > tailFloor;
}

void VoiceOutputStage::handOverStillEffects (VoiceBlockSettings& blockSettings) noexcept
{
    if (outputEffectsWorkedOut && ! outputEffectsVary)
    {
        // Speed path (P2: the output effects' settings once per chunk): part of a P2 step of −21 % in wall-clock time, −7 % in instructions.
        // Settings that held still through the chunk are handed over once;
        // moving ones sample by sample as the run plays.
        blockSettings.applyOutputEffects (chunkOutputEffects, modulationEffect, postEq);
    }
}

//==============================================================================
void VoiceOutputStage::process (float* left, float* right, int begin, int end, float* out0, float* out1, bool tail,
                                VoiceBlockSettings& blockSettings, VoiceSmoothers& smoothers) noexcept
{
    // The voice's samples are worked on in place, stage after stage over a run
    // of samples: each stage's state then stays at hand, and its recurrence
    // overlaps with the next samples' independent work. The stereo smoothers
    // step per sample while they ramp; otherwise the side filter's cutoff and
    // the mono-low amount hold through the run.
    const auto run = [&] (auto stereoRamping) {
        runOutputEffects (blockSettings, left, right, begin, end, ! tail && outputEffectsVary);
        // Speed path (P1, P2: the third character stage over the run): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
        if (! characterMovesInChunk)
            SaturationStage::processRun (character3[0], character3[1], left + begin, right + begin, end - begin);
        else
            runMovingCharacter (left, right, begin, end);

        if constexpr (! stereoRamping)
            monoLowSideFilter.setFrequency (smoothers.value (Smoothed::monoLowFreq));
        for (int i = begin; i < end; ++i)
        {
            float l = left[i];
            float r = right[i];
            blockDcAtHostRate (l, r);

            if constexpr (stereoRamping)
                smoothers.advance (SmoothingGroup::stereo);
            const float mid = (l + r) * 0.5f;
            float side = (l - r) * 0.5f;
            float highPassed = side;
            highPassSide (highPassed, smoothers, stereoRamping);
            side += (highPassed - side) * smoothers.value (Smoothed::monoLowEnabled);

            const float outLeft = mid + side;
            const float outRight = mid - side;
            if (out1 != nullptr)
            {
                out0[i] += outLeft;
                out1[i] += outRight;
            }
            else if (out0 != nullptr)
            {
                out0[i] += (outLeft + outRight) * 0.7071068f;
            }
        }
    };
    // A tail leaves them where they are.
    if (! tail && smoothers.numActive (SmoothingGroup::stereo) > 0)
        run (std::true_type {});
    else
        run (std::false_type {});
}

void VoiceOutputStage::runOutputEffects (VoiceBlockSettings& blockSettings, float* left, float* right, int begin, int end,
                                         bool settingsPerSample) noexcept
{
    if (! settingsPerSample && ! blockSettings.modulationEffectFade().isFading() && ! blockSettings.postEqFade().isFading())
    {
        // Speed path (P2: the phasers as a pair and the post EQ stage by stage over the run): part of a P2 step of −21 % in wall-clock time, −7 % in instructions.
        VoiceDelayLine::processPair (modulationEffect[0], modulationEffect[1], left + begin, right + begin, end - begin);
        postEq.processBlock (left + begin, right + begin, end - begin);
        return;
    }

    for (int i = begin; i < end; ++i)
    {
        if (settingsPerSample)
            blockSettings.applyOutputEffects (outputEffectsPerSample[(size_t) i], modulationEffect, postEq);
        runModulationEffectSample (blockSettings, left[i], right[i]);
        runPostEqSample (blockSettings, left[i], right[i]);
    }
}

void VoiceOutputStage::runModulationEffectSample (VoiceBlockSettings& blockSettings, float& left, float& right) noexcept
{
    auto& fade = blockSettings.modulationEffectFade();
    if (! fade.isFading())
    {
        VoiceDelayLine::processPair (modulationEffect[0], modulationEffect[1], &left, &right, 1);
        return;
    }

    const bool rising = fade.isOn();
    const float share = fade.next();
    if (rising)
    {
        // Coming in, the units take their input faded in too: a chorus's or a
        // flanger's line then holds a rising signal when its first read comes.
        float wetLeft = left * share, wetRight = right * share;
        VoiceDelayLine::processPair (modulationEffect[0], modulationEffect[1], &wetLeft, &wetRight, 1);
        left = left * (1.0f - share) + wetLeft;
        right = right * (1.0f - share) + wetRight;
        return;
    }

    float wetLeft = left, wetRight = right;
    VoiceDelayLine::processPair (modulationEffect[0], modulationEffect[1], &wetLeft, &wetRight, 1);
    left += (wetLeft - left) * share;
    right += (wetRight - right) * share;
    if (share == 0.0f)
        blockSettings.modulationEffectFadedOut (modulationEffect);
}

void VoiceOutputStage::runPostEqSample (VoiceBlockSettings& blockSettings, float& left, float& right) noexcept
{
    auto& fade = blockSettings.postEqFade();
    if (! fade.isFading())
    {
        postEq.processBlock (&left, &right, 1);
        return;
    }

    const float dryLeft = left, dryRight = right;
    postEq.processBlock (&left, &right, 1);
    const float share = fade.next();
    left = dryLeft + (left - dryLeft) * share;
    right = dryRight + (right - dryRight) * share;
    if (! fade.isActive())
        postEq.setEnabled (false);
}

void VoiceOutputStage::runMovingCharacter (float* left, float* right, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        VoiceBlockSettings::updateOutputCharacter (characterPerSample[(size_t) i], character3);
        SaturationStage::processRun (character3[0], character3[1], left + i, right + i, 1);
    }
}

void VoiceOutputStage::blockDcAtHostRate (float& left, float& right) noexcept
{
    const FloatLanes out = dcBlocker1x.process (FloatLanes { left, right, 0.0f, 0.0f });
    left = out[0];
    right = out[1];
}

void VoiceOutputStage::highPassSide (float& side, const VoiceSmoothers& smoothers, bool frequencyMoving) noexcept
{
    if (frequencyMoving)
        monoLowSideFilter.setFrequency (smoothers.value (Smoothed::monoLowFreq));
    side = monoLowSideFilter.process (side);
}

} // namespace velmora::dsp
