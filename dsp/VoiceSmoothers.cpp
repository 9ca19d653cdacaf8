/*
 * Implements the per-chunk side of VoiceSmoothers: sizing the ramps, reading targets from the
 * bound parameters, the controllers and the filter envelope pointers, snapping to those targets,
 * and listing which smoothers still ramp. Linear and multiplicative smoothers live in separate
 * arrays, and each step maps a Smoothed index into one of them by comparing it with
 * firstMultiplicative. Per chunk, setTargets comes before beginChunk, and the inline advance only
 * steps what beginChunk listed.
 */
#include "dsp/VoiceSmoothers.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

void VoiceSmoothers::prepare (double sampleRate) noexcept
{
    // Ramps last 5 ms: at 48 kHz, floor(240.0) gives 240 steps. reset also ends any ramp under
    // way, because it sets each smoother's current value to its target.
    const int rampSteps = (int) std::floor (sampleRate * 0.005);
    for (auto& s : linearSmoothers)
        s.reset (rampSteps);
    for (auto& s : multiplicativeSmoothers)
        s.reset (rampSteps);
    // The character amount ramps over 20 ms, which is 960 steps at 48 kHz.
    characterSmoother.reset ((int) std::floor (sampleRate * 0.02));
}

void VoiceSmoothers::setTargets (const BoundVoiceParameters& parameters, const Controllers& controllers,
                                 const std::array<std::atomic<float>*, 4>& filterEnvelope) noexcept
{
    // Read once, so every oscillator 2 case below sees the same relation.
    const bool cloned = parameters.cloneRelation();

    for (const auto& spec : kSmoothedSpecs)
    {
        float target = spec.fallback;

        switch (spec.id)
        {
            case Smoothed::modWheel:  target = controllers.modWheel; break;
            case Smoothed::pressure:  target = controllers.pressure; break;
            case Smoothed::pitchBend: target = controllers.pitchBendSemitones; break;

            case Smoothed::osc1Transpose:
                // Semitones plus fine in cents; for example, 7 semitones and 50 cents give 7.5.
                target = parameters.raw (VoiceParam::osc1Semitone, 0.0f) + parameters.raw (VoiceParam::osc1Fine, 0.0f) / 100.0f;
                break;
            case Smoothed::osc2Transpose:
                target = cloned ? parameters.raw (VoiceParam::osc1Semitone, 0.0f) + parameters.raw (VoiceParam::osc1Fine, 0.0f) / 100.0f
                                : parameters.raw (VoiceParam::osc2Semitone, 0.0f) + parameters.raw (VoiceParam::osc2Fine, 0.0f) / 100.0f;
                break;

            // In clone oscillator 2 follows oscillator 1's settings.
            case Smoothed::osc2Level:      target = parameters.raw (cloned ? VoiceParam::osc1Level : VoiceParam::osc2Level, spec.fallback); break;
            case Smoothed::osc2Dcw:        target = parameters.raw (cloned ? VoiceParam::osc1DcwDepth : VoiceParam::osc2DcwDepth, spec.fallback); break;
            case Smoothed::osc2PulseWidth: target = parameters.raw (cloned ? VoiceParam::osc1PulseWidth : VoiceParam::osc2PulseWidth, spec.fallback); break;

            case Smoothed::filterEnabled:
            case Smoothed::monoLowEnabled:
                // An unbound switch keeps its fallback: off (0) for filterEnabled and on (1) for
                // monoLowEnabled.
                if (parameters.isBound (spec.parameter))
                    target = parameters.rawSwitch (spec.parameter) ? 1.0f : 0.0f;
                break;

            case Smoothed::filterAttack:
            case Smoothed::filterDecay:
            case Smoothed::filterSustain:
            case Smoothed::filterRelease:
                // The id minus filterAttack picks attack 0, decay 1, sustain 2 or release 3. A
                // null pointer leaves the fallback in place.
                if (const auto* p = filterEnvelope[(size_t) spec.id - (size_t) Smoothed::filterAttack])
                    target = p->load (std::memory_order_relaxed);
                break;

            default:
                target = parameters.raw (spec.parameter, spec.fallback);
                break;
        }

        // Applies to every target, whether computed or read; for example, a pulse width of 0.99
        // becomes 0.95.
        target = std::clamp (target, spec.minimum, spec.maximum);

        const auto index = (size_t) spec.id;
        if ((int) index < firstMultiplicative)
            linearSmoothers[index].setTargetValue (target);
        else
            multiplicativeSmoothers[index - (size_t) firstMultiplicative].setTargetValue (target);
    }

    characterSmoother.setTargetValue (std::clamp (parameters.raw (VoiceParam::character, 0.0f), 0.0f, 1.0f));
}

void VoiceSmoothers::jumpToTargets() noexcept
{
    // Afterwards no smoother is ramping, so the next beginChunk lists none as active.
    for (auto& s : linearSmoothers)
        s.setCurrentAndTargetValue (s.getTargetValue());
    for (auto& s : multiplicativeSmoothers)
        s.setCurrentAndTargetValue (s.getTargetValue());
    characterSmoother.setCurrentAndTargetValue (characterSmoother.getTargetValue());
}

// Smoothers that have arrived hold their value for the whole chunk; only the
// ramping ones are stepped per sample.
void VoiceSmoothers::beginChunk() noexcept
{
    // The lists are rebuilt from scratch each chunk, so a smoother that arrived during the last
    // chunk drops out.
    numActiveSmoothers.fill (0);
    for (int i = 0; i < numSmoothed; ++i)
    {
        const bool linear = i < firstMultiplicative;
        const auto index = (size_t) (linear ? i : i - firstMultiplicative);
        smoothedValues[(size_t) i] = linear ? linearSmoothers[index].getCurrentValue()
                                            : multiplicativeSmoothers[index].getCurrentValue();
        const bool ramping = linear ? linearSmoothers[index].isSmoothing() : multiplicativeSmoothers[index].isSmoothing();
        const auto group = (size_t) kSmoothedSpecs[(size_t) i].group;
        // Chunk-group smoothers stay off the lists because skipFilterEnvelope moves them a whole
        // chunk at once.
        if (ramping && group != (size_t) SmoothingGroup::chunk)
            activeSmoothers[group][(size_t) numActiveSmoothers[group]++] = (std::uint8_t) i;
    }
}

void VoiceSmoothers::skipFilterEnvelope (int numSamples) noexcept
{
    // All four are linear, so their Smoothed value indexes linearSmoothers directly.
    // smoothedValues is not touched here, so value() keeps the chunk's starting values until the
    // next beginChunk.
    for (auto s : { Smoothed::filterAttack, Smoothed::filterDecay, Smoothed::filterSustain, Smoothed::filterRelease })
        linearSmoothers[(size_t) s].skip (numSamples);
}

} // namespace velmora::dsp
