#include "dsp/Voice.h"

#include "dsp/FiniteSamples.h"
#include "dsp/Fades.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace velmora::dsp
{

namespace
{
constexpr float halfPi = juce::MathConstants<float>::halfPi;

// Envelope time offsets arrive in octaves; beyond 16 a time would overflow or
// never end, so the summed offset stops there.
constexpr float maxEnvelopeOffsetOctaves = 16.0f;

// Below this envelope level the "log" amplitude curve fades linearly to zero,
// instead of stepping from value^0.4 (still about -32 dB at the last sample of
// a typical release) straight to silence.
constexpr float logCurveKnee = 0.01f;
const float logCurveKneeSlope = std::pow (logCurveKnee, -0.6f); // meets value^0.4 at the knee

// What the feedback loop feeds back, at most: nearly 19 dB above the most any
// factory sound feeds back (1.8). Before the drive the loop's gain is the
// feedback x 0.35 x the post-drive gain x the filter's gain, above 1 from a
// feedback of 0.185 under +24 dB of makeup, and nothing else holds it.
constexpr float feedbackCeiling = 16.0f;

float fedBack (float tap) noexcept
{
    return std::min (std::max (tap, -feedbackCeiling), feedbackCeiling);
}

float fadeCos (int remaining, int length) noexcept
{
    return std::cos ((1.0f - (float) remaining / (float) length) * halfPi);
}

float fadeSin (int remaining, int length) noexcept
{
    return std::sin ((1.0f - (float) remaining / (float) length) * halfPi);
}

} // namespace

//==============================================================================
Voice::Voice (const VoiceParameterSource* source, const MacroValues* macros)
    : parameterSource (source),
      macroInputs (macros),
      oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
{
}

void Voice::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const double doubleRate = 2.0 * newSampleRate;
    const int fadeLength = samplesFor (0.005, doubleRate);

    soundSources.prepare (newSampleRate);
    blockSettings.prepare (newSampleRate);

    noteRandomGenerator.setSeed (noteRandomSeed);
    smoothRandom.prepare (newSampleRate, 0.125, 0.05);
    noteRandom = 0.0f;

    for (auto* fade : { &drivePosition, &subRouting, &feedbackPosition })
    {
        fade->length = fadeLength;
        fade->remaining = 0;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto* chain : { &chainA[(size_t) ch], &chainB[(size_t) ch] })
        {
            chain->drive.prepare (doubleRate);
            chain->filter.prepare (doubleRate);
        }
        character1[(size_t) ch].reset();
        character2[(size_t) ch].reset();
        multiband[(size_t) ch].prepare (doubleRate);
    }

    for (auto* envelope : { &ampEnvelope, &filterEnv, &dcwSource1, &dcwSource2 })
        envelope->setSampleRate (newSampleRate);
    lfo1.prepare (newSampleRate);

    chunkLength = std::max (maximumBlockSize, minimumChunkLength);
    oversampler.initProcessing ((size_t) chunkLength);
    oversampler.reset();
    downsampler.reset();
    gainBuffer.assign ((size_t) chunkLength, 0.0f);
    noiseLeft.assign ((size_t) chunkLength, 0.0f);
    noiseRight.assign ((size_t) chunkLength, 0.0f);
    if (hostRateBlock.getNumChannels() != 2 || hostRateBlock.getNumSamples() != chunkLength)
        hostRateBlock.setSize (2, chunkLength);
    hostRateBlock.clear();

    // The up-sampling stage only ever sees silence, so its filters stay at
    // rest and its output is the cleared 2x block: taken once here, then only
    // cleared per chunk instead of filtered.
    {
        juce::dsp::AudioBlock<float> silence (hostRateBlock);
        oversampledBlock = oversampler.processSamplesUp (silence);
    }
    declickLength = samplesFor (0.003, newSampleRate);
    declickRemaining = 0;
    ampCurve.length = samplesFor (0.005, newSampleRate);
    ampCurve.remaining = 0;
    outputStage.prepare (newSampleRate, chunkLength);

    bindParameters();

    smoothers.prepare (newSampleRate);
    const int rampSteps = (int) std::floor (newSampleRate * 0.005);
    noteValues.setLength (rampSteps);
    macroValues.setLength (rampSteps);
    routeDepths.setLength (rampSteps);

    updateSmoothingTargets();
    smoothers.jumpToTargets();
    setNoteValueTargets();
    snapToTargets();

    sums.clear();
    overrides.clear();
    sources.fill (0.0f);
    clearSnapshot();
    modulationEvaluated = false;
    lfoRateOffset = lfoDepthOffset = oscillator2PhaseCarry = 0.0f;
    envelopeOffsets.fill (0.0f);
    feedbackSample.fill (0.0f);

    const float rate = smoothers.current (Smoothed::lfo1Rate);
    lfoShapeIndex = lfoShapeParameter != nullptr ? (int) lfoShapeParameter->load (std::memory_order_relaxed) : 0;
    lfoSynced = lfoSyncParameter != nullptr && (int) lfoSyncParameter->load (std::memory_order_relaxed) == 1;
    updateLfoRate (rate, rate, smoothers.current (Smoothed::lfo1Phase));
}

void Voice::bindParameters()
{
    parameters.bind (parameterSource);

    auto bind = [this] (const juce::String& id) { return parameterSource != nullptr ? parameterSource->rawValue (id) : nullptr; };

    for (int slot = 0; slot < 8; ++slot)
    {
        const juce::String n (slot + 1);
        auto& route = routeParameters[(size_t) slot];
        route.source = bind ("mod" + n + "Source");
        route.mode = bind ("matrix" + n + "Mode");
        route.curve = bind ("matrix" + n + "Curve");
        for (int target = 0; target < 8; ++target)
        {
            const juce::String t (target + 1);
            route.destination[(size_t) target] = bind ("mod" + n + "Target" + t + "Dest");
            route.depth[(size_t) target] = bind ("mod" + n + "Target" + t + "Depth");
        }
    }
    for (int macro = 0; macro < 4; ++macro)
    {
        const juce::String m (macro + 1);
        auto& route = routeParameters[(size_t) (8 + macro)];
        for (int target = 0; target < 8; ++target)
        {
            const juce::String t (target + 1);
            route.destination[(size_t) target] = bind ("macro" + m + "Target" + t + "Dest");
            route.depth[(size_t) target] = bind ("macro" + m + "Target" + t + "Depth");
        }
    }

    bindEnvelopeParameters (ampSet, "amp");
    bindEnvelopeParameters (filterSet, "filter");
    bindEnvelopeParameters (osc1DcwSet, "osc1Dcw");
    bindEnvelopeParameters (osc2DcwSet, "osc2Dcw");

    lfoShapeParameter = bind ("lfo1Shape");
    lfoSyncParameter = bind ("lfo1Sync");
    if (parameterSource != nullptr)
        lfo1.setRateRange (parameterSource->normalisableRange ("lfo1Rate", lfo1.getRateRange()));
}

void Voice::bindEnvelopeParameters (int set, const char* prefix)
{
    static constexpr const char* suffixes[] = { "Attack", "Decay", "Sustain", "Release" };
    for (size_t i = 0; i < 4; ++i)
        envelopeParameters[(size_t) set][i] = parameterSource != nullptr
                                                  ? parameterSource->rawValue (juce::String (prefix) + suffixes[i])
                                                  : nullptr;
}

void Voice::clearSignalState() noexcept
{
    soundSources.reset();
    for (int ch = 0; ch < 2; ++ch)
    {
        chainA[(size_t) ch].reset();
        chainB[(size_t) ch].reset();
        character1[(size_t) ch].reset();
        character2[(size_t) ch].reset();
        multiband[(size_t) ch].reset();
    }
    outputStage.reset();
    downsampler.reset();
    feedbackSample.fill (0.0f);
}

void Voice::reset() noexcept
{
    clearSignalState();
    blockSettings.reset();

    for (auto* envelope : { &ampEnvelope, &filterEnv, &dcwSource1, &dcwSource2 })
        envelope->reset();
    lfo1.retrigger();
    oversampler.reset();

    for (auto* fade : { &drivePosition, &subRouting, &feedbackPosition })
    {
        fade->previous = fade->current;
        fade->remaining = 0;
    }
    declickRemaining = 0;

    lfoRateOffset = lfoDepthOffset = oscillator2PhaseCarry = 0.0f;
    envelopeOffsets.fill (0.0f);

    glideNote = targetNoteValue = 0.0f;
    glideCoeff = 1.0f;
    velocity = 1.0f;
    keyValue = 0.5f;
    ampVelocityScale = filterVelocityScale = driveVelScale = 1.0f;
    currentMidiNote = -1;

    noteRandomGenerator.setSeed (noteRandomSeed);
    smoothRandom.reset();
    noteRandom = 0.0f;
    setNoteValueTargets();
    noteValues.snap();
    heldInputsMoving = heldInputsMove();
    ampCurve.previous = ampCurve.current;
    ampCurve.remaining = 0;

    sums.clear();
    overrides.clear();
    sources.fill (0.0f);
    clearSnapshot();
    modulationEvaluated = false;
}

//==============================================================================
int Voice::shiftedTargetNote (int midiNote) const noexcept
{
    const int shift = parameters.isBound (VoiceParam::octave) ? 12 * parameters.rawIndex (VoiceParam::octave) - 24 : 0;
    return std::clamp (midiNote + shift, 0, 127);
}

void Voice::noteOn (int midiNote, float newVelocity, bool legato) noexcept
{
    const bool sounding = ampEnvelope.isActive();
    currentMidiNote = midiNote;

    targetNoteValue = (float) shiftedTargetNote (midiNote);
    if (! sounding)
        glideNote = targetNoteValue;

    velocity = newVelocity > 0.0f ? std::min (newVelocity, 1.0f) : 0.0f; // also maps NaN to 0
    keyValue = targetNoteValue / 127.0f;
    noteRandom = 2.0f * noteRandomGenerator.nextFloat() - 1.0f;

    auto velocityScale = [this] (VoiceParam amount) {
        return 1.0f + (velocity - 1.0f) * std::clamp (parameters.raw (amount, 0.0f), 0.0f, 1.0f);
    };
    filterVelocityScale = velocityScale (VoiceParam::velToFilterEnv);
    driveVelScale = velocityScale (VoiceParam::velToDrive);
    ampVelocityScale = velocityScale (VoiceParam::velToAmpEnv);
    // Over a sounding note the sound moves to them; from silence it takes them at once (below).
    setNoteValueTargets();

    updateGlideCoefficient();

    if (! legato)
    {
        const bool cloned = parameters.cloneRelation();
        const float offsetCycles = cloned ? 0.0f : (parameters.raw (VoiceParam::osc2PhaseOffset, 0.0f) + oscillator2PhaseCarry) / 360.0f;

        const int phaseMode = parameters.rawIndex (VoiceParam::phaseMode);
        if ((phaseMode == 1 && ! sounding) || phaseMode == 2)
            resetPhases (offsetCycles);

        if (parameters.rawIndex (VoiceParam::lfo1Retrig) == 1)
            lfo1.retrigger();
    }

    applySettingsAtNoteStart();

    if (! sounding)
    {
        updateSmoothingTargets();
        smoothers.jumpToTargets();
        snapToTargets();
        declickRemaining = declickLength;
    }

    if (! legato)
    {
        for (auto* envelope : { &ampEnvelope, &filterEnv, &dcwSource1, &dcwSource2 })
            envelope->noteOn();
        soundSources.dcwEnvelopesNoteOn();
    }
}

void Voice::noteOff() noexcept
{
    for (auto* envelope : { &ampEnvelope, &filterEnv, &dcwSource1, &dcwSource2 })
        envelope->noteOff();
    soundSources.dcwEnvelopesNoteOff();
    currentMidiNote = -1;
}

void Voice::setNoteValueTargets() noexcept
{
    noteValues.setTarget (noteVelocity, velocity);
    noteValues.setTarget (noteKey, keyValue);
    noteValues.setTarget (noteRandomValue, noteRandom);
    noteValues.setTarget (noteAmpScale, ampVelocityScale);
    noteValues.setTarget (noteFilterScale, filterVelocityScale);
    noteValues.setTarget (noteDriveScale, driveVelScale);
}

void Voice::snapToTargets() noexcept
{
    noteValues.snap();
    for (int m = 0; m < MacroValues::count; ++m)
        macroValues.snap (m, macroInputs != nullptr ? macroInputs->get (m) : 0.0f);
    resolveModulationRoutes (true);
    heldInputsMoving = heldInputsMove();

    blockSettings.snapSwitches (parameters);
    ampCurve.current = ampCurve.previous = (int) std::round (parameters.raw (VoiceParam::ampEnvCurve, 0.0f));
    ampCurve.remaining = 0;
    snapDriveCurves = true;
}

void Voice::updateGlideCoefficient() noexcept
{
    glideCoeff = velmora::dsp::glideCoefficient (parameters.raw (VoiceParam::glideTime, 0.0f), sampleRate);
}

void Voice::resetPhases (float oscillator2PhaseCycles) noexcept
{
    soundSources.resetPhases (oscillator2PhaseCycles);
    lfo1.retrigger();
}

void Voice::updateLfoRate (float rateHz, float unmodulatedRateHz, float phaseDegrees) noexcept
{
    lfo1.update (rateHz, unmodulatedRateHz, phaseDegrees, lfoShapeIndex, lfoSynced);
}

//==============================================================================
void Voice::updateSmoothingTargets() noexcept
{
    smoothers.setTargets (parameters,
                          { modWheel.load (std::memory_order_relaxed), pressure.load (std::memory_order_relaxed), pitchBendSemitones },
                          envelopeParameters[filterSet]);
}

//==============================================================================
void Voice::resolveModulationRoutes (bool snapDepths) noexcept
{
    auto read = [] (const std::atomic<float>* p) { return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f; };

    for (size_t r = 0; r < routes.size(); ++r)
    {
        const auto& p = routeParameters[r];
        auto& route = routes[r];
        const bool isMacro = r >= 8;
        route.source = isMacro ? modsource::macro1 + (int) (r - 8) : (int) read (p.source);
        route.mode = isMacro ? 0 : (int) read (p.mode);
        route.curve = isMacro ? 0 : (int) read (p.curve);
        for (size_t t = 0; t < 8; ++t)
        {
            route.targets[t].destination = (int) read (p.destination[t]);
            routeDepths.setTarget ((int) (r * 8 + t), std::clamp (read (p.depth[t]), -1.0f, 1.0f));
        }
    }
    if (snapDepths)
        routeDepths.snap();
    writeRouteDepths();
    compiledRoutes.compile (routes);
}

void Voice::writeRouteDepths() noexcept
{
    for (size_t r = 0; r < routes.size(); ++r)
        for (size_t t = 0; t < 8; ++t)
            routes[r].targets[t].depth = routeDepths[(int) (r * 8 + t)];
}

void Voice::advanceHeldInputs() noexcept
{
    noteValues.advance();
    macroValues.advance();
    sources[modsource::velocity] = noteValues[noteVelocity];
    sources[modsource::key] = noteValues[noteKey];
    sources[modsource::noteRandom] = noteValues[noteRandomValue];
    for (int m = 0; m < MacroValues::count; ++m)
        sources[(size_t) (modsource::macro1 + m)] = macroValues[m];
    if (routeDepths.isMoving())
    {
        routeDepths.advance();
        writeRouteDepths();
        compiledRoutes.compile (routes);
    }

    evaluateHeldRoutes (compiledRoutes, sources, heldSums, heldSlotSums);
    modulationEvaluated = false;
    settingsStale = true;
    heldInputsMoving = heldInputsMove();
}

void Voice::updateEnvelopeParameters (bool force) noexcept
{
    auto rawTime = [] (const std::atomic<float>* p) { return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f; };
    auto scaled = [] (float seconds, float octaves) {
        return seconds * std::exp2 (std::clamp (octaves, -maxEnvelopeOffsetOctaves, maxEnvelopeOffsetOctaves));
    };
    auto settings = [&] (float a, float d, float s, float r, int set) {
        const auto* o = &envelopeOffsets[(size_t) set * 4];
        return Envelope::Parameters { scaled (a, o[0]), scaled (d, o[1]), std::clamp (s + o[2], 0.0f, 1.0f), scaled (r, o[3]) };
    };
    auto fromParameters = [&] (int set, int offsetSet) {
        const auto& p = envelopeParameters[(size_t) set];
        return settings (rawTime (p[0]), rawTime (p[1]), rawTime (p[2]), rawTime (p[3]), offsetSet);
    };

    // Offsets run osc 1 DCW, osc 2 DCW, amp, filter.
    const auto amp = fromParameters (ampSet, 2);
    const auto filter = settings (smoothers.current (Smoothed::filterAttack), smoothers.current (Smoothed::filterDecay),
                                  smoothers.current (Smoothed::filterSustain), smoothers.current (Smoothed::filterRelease), 3);
    const auto osc1 = fromParameters (osc1DcwSet, 0);
    const bool cloned = parameters.cloneRelation();
    const auto osc2 = cloned ? osc1 : fromParameters (osc2DcwSet, 1);

    auto changed = [&] (int set, const Envelope::Parameters& p) {
        const auto& last = appliedEnvelopeSettings[(size_t) set];
        if (! force && envelopeSettingsApplied[(size_t) set] && last.attack == p.attack && last.decay == p.decay
            && last.sustain == p.sustain && last.release == p.release)
            return false;
        appliedEnvelopeSettings[(size_t) set] = p;
        envelopeSettingsApplied[(size_t) set] = true;
        return true;
    };

    if (changed (ampSet, amp))
        ampEnvelope.setParameters (amp);
    if (changed (filterSet, filter))
        filterEnv.setParameters (filter);
    if (changed (osc1DcwSet, osc1))
    {
        dcwSource1.setParameters (osc1);
        soundSources.setDcwEnvelopeParameters (0, osc1);
    }
    if (changed (osc2DcwSet, osc2))
    {
        dcwSource2.setParameters (osc2);
        soundSources.setDcwEnvelopeParameters (1, osc2);
    }
}

//==============================================================================
void Voice::exchangeChains() noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        std::swap (chainA[ch], chainB[ch]);
        chainB[ch].reset();
    }
}

void Voice::updateBlockSettings() noexcept
{
    soundSources.updateShapes (parameters);

    const int driveMode = parameters.rawIndex (VoiceParam::driveMode);
    const int filterModel = parameters.rawIndex (VoiceParam::filterModel);
    for (size_t ch = 0; ch < 2; ++ch)
        for (auto* chain : { &chainA[ch], &chainB[ch] })
        {
            chain->drive.requestMode (driveMode);
            chain->filter.requestModel (filterModel);
        }

    const int position = std::clamp (parameters.rawIndex (VoiceParam::drivePosition), 0, 1);
    if (position != drivePosition.current)
    {
        // A change during a fade starts from the order that was fading in.
        if (drivePosition.remaining > 0)
            exchangeChains();
        drivePosition.previous = drivePosition.current;
        drivePosition.remaining = drivePosition.length;
        drivePosition.current = position;
    }

    auto requestFade = [] (RoutingFade& fade, int newValue) {
        if (newValue == fade.current)
            return;
        fade.previous = fade.current;
        fade.current = newValue;
        fade.remaining = fade.length;
    };
    requestFade (subRouting, std::clamp (parameters.rawIndex (VoiceParam::subRouting), 0, 1));
    requestFade (feedbackPosition, parameters.rawSwitch (VoiceParam::feedbackPosition) ? 1 : 0);
}

void Voice::applySettingsAtNoteStart() noexcept
{
    soundSources.updateShapes (parameters);
    updateEnvelopeParameters (true);
    soundSources.applySyncFlags (parameters);

    const int driveMode = parameters.rawIndex (VoiceParam::driveMode);
    const int filterModel = parameters.rawIndex (VoiceParam::filterModel);
    for (size_t ch = 0; ch < 2; ++ch)
        for (auto* chain : { &chainA[ch], &chainB[ch] })
        {
            chain->drive.snapMode (driveMode);
            chain->filter.snapModel (filterModel);
        }

    auto snap = [] (RoutingFade& fade, int newValue) {
        fade.current = fade.previous = newValue;
        fade.remaining = 0;
    };
    snap (drivePosition, std::clamp (parameters.rawIndex (VoiceParam::drivePosition), 0, 1));
    snap (subRouting, std::clamp (parameters.rawIndex (VoiceParam::subRouting), 0, 1));
    snap (feedbackPosition, parameters.rawSwitch (VoiceParam::feedbackPosition) ? 1 : 0);
}

//==============================================================================
void Voice::render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    if ((! ampEnvelope.isActive() && ! outputStage.ringing()) || numSamples <= 0 || chunkLength <= 0)
        return;

    for (int offset = 0; offset < numSamples;)
    {
        const int n = std::min (numSamples - offset, chunkLength);
        // Where the sound ends inside the chunk, the rest of it goes on as a
        // chunk of its own: a tail, or nothing once that ends too.
        for (int done = 0; done < n;)
        {
            const int rendered = renderChunk (buffer, startSample + offset + done, n - done);
            if (rendered == 0)
                return;
            done += rendered;
        }
        offset += n;
    }
}

int Voice::renderChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    const bool tail = ! ampEnvelope.isActive();
    if ((tail && ! outputStage.ringing()) || numSamples < 1)
        return 0;

    updateBlockSettings();
    updateSmoothingTargets();

    if (! tail)
    {
        resolveModulationRoutes();
        beatPhaseRouted = compiledRoutes.readsSource (modsource::beatPhase);
        updateEnvelopeParameters (false);
        if (currentMidiNote >= 0)
        {
            targetNoteValue = (float) shiftedTargetNote (currentMidiNote);
            keyValue = targetNoteValue / 127.0f;
            noteValues.setTarget (noteKey, keyValue);
            updateGlideCoefficient();
        }
    }

    lfoShapeIndex = lfoShapeParameter != nullptr ? (int) lfoShapeParameter->load (std::memory_order_relaxed) : 0;
    lfoSynced = lfoSyncParameter != nullptr && (int) lfoSyncParameter->load (std::memory_order_relaxed) == 1;
    lfo1.setTempo (tempoBpm > 0.0f ? tempoBpm : 120.0f);
    updateLfoRate (smoothers.current (Smoothed::lfo1Rate), smoothers.current (Smoothed::lfo1Rate), smoothers.current (Smoothed::lfo1Phase));

    clone = parameters.cloneRelation();
    // The routes or the clone rule may have changed: the matrix runs afresh,
    // and so do the settings that follow it.
    modulationEvaluated = false;
    settingsStale = true;
    const int curve = (int) std::round (parameters.raw (VoiceParam::ampEnvCurve, 0.0f));
    if (curve != ampCurve.current)
    {
        ampCurve.previous = ampCurve.current;
        ampCurve.current = curve;
        ampCurve.remaining = ampCurve.length;
    }
    blockSettings.beginChunk (parameters);
    // A moving character takes its curves at every sample (its 20 ms would
    // otherwise pass in one jump per chunk, the whole of it in a long block);
    // a still one once for the chunk.
    const bool characterMoving = smoothers.characterMoving();
    outputStage.beginChunk (characterMoving);
    if (! characterMoving)
        VoiceBlockSettings::updateCharacter (smoothers.skipCharacter (numSamples), character1, character2, outputStage.characterStage());

    hostRateBlock.clear (0, numSamples);
    smoothers.beginChunk();
    smoothersMoving = smoothers.numActive (SmoothingGroup::control) + smoothers.numActive (SmoothingGroup::block)
                          + smoothers.numActive (SmoothingGroup::output)
                      > 0;

    int rendered = numSamples;
    if (tail)
    {
        std::fill_n (gainBuffer.begin(), numSamples, 0.0f);
        std::fill_n (noiseLeft.begin(), numSamples, 0.0f);
        std::fill_n (noiseRight.begin(), numSamples, 0.0f);
    }
    else
    {
        sources[modsource::off] = 0.0f;
        sources[modsource::velocity] = noteValues[noteVelocity];
        sources[modsource::key] = noteValues[noteKey];
        sources[modsource::noteRandom] = noteValues[noteRandomValue];
        // Macro values move once per block, or from the editor at any time, where
        // a chunk's delay goes unheard: one read per chunk is enough, and a
        // new value is moved to over 5 ms.
        for (int m = 0; m < MacroValues::count; ++m)
        {
            macroValues.setTarget (m, macroInputs != nullptr ? macroInputs->get (m) : 0.0f);
            sources[(size_t) (modsource::macro1 + m)] = macroValues[m];
        }
        heldInputsMoving = heldInputsMove();
        evaluateHeldRoutes (compiledRoutes, sources, heldSums, heldSlotSums);
        soundSources.beginChunk (parameters.rawIndex (VoiceParam::mode) == 1, parameters.rawIndex (VoiceParam::detuneMode) != 0,
                                 clone);

        juce::dsp::AudioBlock<float> hostBlock (hostRateBlock);
        auto block = hostBlock.getSubBlock (0, (size_t) numSamples);
        auto up = oversampledBlock.getSubBlock (0, (size_t) (2 * numSamples));
        up.clear();
        float* left = up.getChannelPointer (0);
        float* right = up.getChannelPointer (1);

        // The character's test stays out of the loop of a still one.
        const auto renderSamples = [&] (auto followingCharacter) {
            for (int i = 0; i < numSamples; ++i)
            {
                if constexpr (followingCharacter)
                    followCharacter (i);
                renderControlSample (i);
                renderSignalPair (left, right, 2 * i);
                // The note stops at the sample where its amplifier envelope
                // ends, not where the host's block does: whatever runs on
                // between notes then waits for the next note in the same
                // state at any block size.
                if (! ampEnvelope.isActive())
                    return i + 1;
            }
            return numSamples;
        };
        rendered = characterMoving ? renderSamples (std::true_type {}) : renderSamples (std::false_type {});
        outputStage.handOverStillEffects (blockSettings);

        downsampler.process (left, right, block.getChannelPointer (0), block.getChannelPointer (1), rendered);
    }

    rendered = renderOutputStage (buffer, startSample, rendered, tail);
    healIfNonFinite (buffer, startSample, rendered);

    smoothers.skipFilterEnvelope (rendered);

    if (! tail)
    {
        // Only the last sample's carry-overs and snapshot reach anyone: the
        // carry-overs are read at the next chunk or note start, and nobody
        // sees the snapshot between two samples of one chunk.
        storeCarryOvers();
        publishSnapshot();
    }
    return rendered;
}

// Once a stage's state has left the float range (a loop, or any value that
// nothing bounds), it would keep the voice sending NaN, or silent behind the
// limiter, until a reset from outside. One look over the chunk's output finds
// it wherever it sits: every stage feeds the output, and a non-finite value
// stays non-finite through gains of 0. The feedback tap is the exception (it
// only feeds back while feedback is up), so it is looked at too. The voice
// then adds silence for the chunk (the buffer's segment came to it cleared)
// and fades back in from cleared stages.
void Voice::healIfNonFinite (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    bool finite = std::isfinite (feedbackSample[0]) && std::isfinite (feedbackSample[1]);
    for (int ch = 0; ch < channels && finite; ++ch)
        finite = allFinite (buffer.getReadPointer (ch, startSample), numSamples);
    if (finite)
        return;

    for (int ch = 0; ch < channels; ++ch)
        buffer.clear (ch, startSample, numSamples);
    clearSignalState();
    declickRemaining = declickLength;
}

//==============================================================================
void Voice::publishSnapshot() noexcept
{
    // Speed path (P2: the slot sums once per chunk): part of a P2 step of −10 % in wall-clock time and instructions.
    // The slot sums of the last evaluation, worked out here instead of at every sample.
    auto slotSums = heldSlotSums;
    setMovingSlotSums (compiledRoutes, evaluatedSources, slotSums);
    if (! beatPhaseRouted)
        sources[modsource::beatPhase] = beatPhaseSine();

    for (size_t i = 0; i < sources.size(); ++i)
        snapshot[i].store (sources[i], std::memory_order_relaxed);
    for (size_t i = 0; i < slotSums.size(); ++i)
        snapshot[(size_t) modsource::count + i].store (slotSums[i], std::memory_order_relaxed);
    snapshot[(size_t) modulationSnapshotSize - 1].store (filterEnvValue, std::memory_order_relaxed);
}

void Voice::clearSnapshot() noexcept
{
    for (auto& element : snapshot)
        element.store (0.0f, std::memory_order_relaxed);
}

float Voice::beatPhaseSine() noexcept
{
    if (sourceBeatPhase != lastBeatPhase)
    {
        lastBeatPhase = sourceBeatPhase;
        lastBeatPhaseSine = BeatPhase::sineOf (sourceBeatPhase);
    }
    return lastBeatPhaseSine;
}

//==============================================================================
float Voice::shapeAmplitude (int curve, float envelopeValue) noexcept
{
    switch (curve)
    {
        case 1:
            if (envelopeValue <= 0.0f)
                return 0.0f;
            if (envelopeValue < logCurveKnee)
                return envelopeValue * logCurveKneeSlope;
            return std::pow (envelopeValue, 0.4f);
        case 2:
            return envelopeValue * envelopeValue * envelopeValue;
        default:
            return envelopeValue;
    }
}

float Voice::shapedAmplitude (float envelopeValue) noexcept
{
    if (ampCurve.remaining == 0)
        return shapeAmplitude (ampCurve.current, envelopeValue);
    return fadeAmplitudeCurve (envelopeValue);
}

float Voice::fadeAmplitudeCurve (float envelopeValue) noexcept
{
    const float shaped = shapeAmplitude (ampCurve.current, envelopeValue);
    const float before = shapeAmplitude (ampCurve.previous, envelopeValue);
    const float t = 1.0f - (float) ampCurve.remaining / (float) ampCurve.length;
    --ampCurve.remaining;
    return before + (shaped - before) * t;
}

void Voice::renderControlSample (int i) noexcept
{
    if (heldInputsMoving)
        advanceHeldInputs();

    glideNote += (targetNoteValue - glideNote) * glideCoeff;

    filterEnvValue = filterEnv.getNextSample();
    ampValue = shapedAmplitude (ampEnvelope.getNextSample() * noteValues[noteAmpScale]);

    smoothers.advance (SmoothingGroup::control);
    const float dcw1 = dcwSource1.getNextSample();
    const float dcw2 = dcwSource2.getNextSample();
    const float rate = value (Smoothed::lfo1Rate);
    updateLfoRate (std::clamp (rate + lfoRateOffset, Lfo::minRate, Lfo::maxRate), rate, value (Smoothed::lfo1Phase));
    lfoDepth = std::clamp (value (Smoothed::lfo1Depth) + lfoDepthOffset, 0.0f, 1.0f);

    // A depth of 0 makes the source 0 whatever the shape's value.
    const float lfoValue = lfo1.nextValue (lfoDepth != 0.0f);
    const float smoothRandomValue = smoothRandom.step();

    // Speed path (P2: the beat's sine once per chunk): part of a P2 step of −10 % in wall-clock time and instructions.
    // The beat's sine is taken only when a route reads it; otherwise the
    // snapshot takes it once per chunk, from the phase of the chunk's last sample.
    sourceBeatPhase = soundSources.beatPhase();
    if (beatPhaseRouted)
        sources[modsource::beatPhase] = beatPhaseSine();

    sources[modsource::modWheel] = value (Smoothed::modWheel);
    sources[modsource::aftertouch] = value (Smoothed::pressure);
    sources[modsource::lfo1] = lfoValue * lfoDepth;
    sources[modsource::dcwEnv1] = dcw1;
    sources[modsource::dcwEnv2] = dcw2;
    sources[modsource::filterEnv] = filterEnvValue;
    sources[modsource::ampEnv] = ampValue;
    sources[modsource::smoothRandom] = smoothRandomValue;

    evaluateModulation();
    smoothers.advance (SmoothingGroup::block, overrides);
    smoothers.advance (SmoothingGroup::output, overrides);

    // Speed path (P1: settings worked out only when they move): P1 −9 %.
    // Levels, drive, multiband and effect settings follow only the sums, the
    // overrides, the smoothed values, the chunk's choices and the drive curve
    // (whose pending change can land mid-chunk): while none of them moves,
    // last sample's settings stand.
    const int driveMode = chainA[0].drive.getMode();
    const bool settingsMoved = settingsStale || smoothersMoving || driveMode != settingsDriveMode;
    settingsStale = false;
    settingsDriveMode = driveMode;

    const SettingInputs inputs { smoothers.values(), sums, overrides };
    soundSources.updateFrequencies (inputs, parameters, glideNote, settingsMoved);
    blockSettings.updateFilter (inputs, settingsMoved, filterEnvValue, noteValues[noteFilterScale], chainA, chainB,
                                drivePosition.remaining > 0);
    if (settingsMoved)
    {
        soundSources.updateLevels (inputs, parameters);
        blockSettings.updateDrive (inputs, noteValues[noteDriveScale], chainA, chainB);
        // Auto makeup on its way: the drive's settings again at the next sample.
        settingsStale = blockSettings.makeupFading();
        blockSettings.updateMultiband (inputs, multiband, driveMode);
        outputStage.recordEffects (i, blockSettings.outputEffects (inputs, false));
        if (snapDriveCurves)
        {
            snapDriveCurves = false;
            for (size_t ch = 0; ch < 2; ++ch)
            {
                chainA[ch].drive.snapCurve();
                chainB[ch].drive.snapCurve();
                multiband[ch].snapBandCurves();
            }
        }
    }
    else
    {
        outputStage.holdEffects (i);
    }

    gainBuffer[(size_t) i] = blockSettings.amplitudeGain (inputs, ampValue);

    // An absolute route sets the LFO's rate or depth from the next sample on;
    // other routes add to it.
    lfoRateOffset = sums.amount[moddest::lfo1Rate]
                    + (overrides.has (moddest::lfo1Rate) ? 0.05f * std::pow (400.0f, overrides.get (moddest::lfo1Rate)) - rate : 0.0f);
    lfoDepthOffset = sums.amount[moddest::lfo1Depth]
                     + (overrides.has (moddest::lfo1Depth) ? overrides.get (moddest::lfo1Depth) - value (Smoothed::lfo1Depth) : 0.0f);

    soundSources.stepPostFilterNoise (inputs, std::clamp (value (Smoothed::noiseRouting), 0.0f, 1.0f), noiseLeft[(size_t) i],
                                      noiseRight[(size_t) i]);
    blockSettings.updateSubShares (inputs, subRouting.current == 1);
    blockSettings.updateFeedback (inputs);
}

void Voice::followCharacter (int i) noexcept
{
    const float amount = smoothers.nextCharacter();
    VoiceBlockSettings::updateSignalCharacter (amount, character1, character2);
    outputStage.recordCharacter (i, amount);
}

bool Voice::routedSourcesMoved() const noexcept
{
    // Held routes' sources only change between chunks.
    for (int i = 0; i < compiledRoutes.numMoving; ++i)
    {
        const int source = compiledRoutes.routes[(size_t) compiledRoutes.movingRoutes[(size_t) i]].sourceIndex;
        if (source >= 0 && ! sameBits (sources[(size_t) source], evaluatedSources[(size_t) source]))
            return true;
    }
    return false;
}

void Voice::evaluateModulation() noexcept
{
    // Within a chunk the routes are fixed, so sources identical to the last
    // evaluation's, bit for bit, give the same sums: held notes of a patch
    // modulated only by velocity, key or macros skip the matrix.
    if (modulationEvaluated && ! routedSourcesMoved())
        return;
    evaluatedSources = sources;
    modulationEvaluated = true;
    settingsStale = true;

    sums = heldSums;
    addMovingRoutes (compiledRoutes, sources, sums, overrides);
    if (clone)
        applyCloneRule (sums, overrides);
}

void Voice::storeCarryOvers() noexcept
{
    for (int k = 0; k < moddest::numEnvelopeOffsets; ++k)
        envelopeOffsets[(size_t) k] = sums.amount[(size_t) (moddest::firstEnvelopeOffset + k)];
    oscillator2PhaseCarry = clone ? 0.0f : sums.amount[moddest::osc2Phase];
}

//==============================================================================
// Two samples at twice the host rate, left and right alike from their own
// instances. Working values live in locals: the output stores would otherwise
// force every member to be read again after each of them.
void Voice::renderSignalPair (float* __restrict left, float* __restrict right, int index2x) noexcept
{
    const auto& settings = blockSettings.signal();
    const float gain = settings.postDriveGain;
    const float dMix = settings.driveMix;
    const float fMix = settings.filterMix;
    const float fbGain = settings.feedbackGain;
    const float toneCoefficient = settings.feedbackToneCoefficient;
    const bool runMultiband = settings.multibandActive;
    const bool withFeedback = fbGain != 0.0f;
    float feedbackL = feedbackSample[0];
    float feedbackR = feedbackSample[1];

    // Drive and filter in the order of a drive position, each mixed in by its
    // amount, on both channels' chains side by side: the drive shapers in lanes,
    // two ladders in one register, either giving each block's process() bits.
    // Speed path (P2: the chain pair inline): part of a P2 step of −10 % in wall-clock time and instructions.
    // Both lambdas are forced inline: left to itself GCC calls them out of line
    // from this loop, and the working values go through memory at each call.
    auto runChainPair = [gain, dMix, fMix] (DriveFilterChains& chains, float& l, float& r,
                                            int position) __attribute__ ((always_inline)) {
        auto& a = chains[0];
        auto& b = chains[1];
        auto filterBoth = [&] () __attribute__ ((always_inline)) {
            float fl = l, fr = r;
            VoiceFilter::processPair (a.filter, b.filter, fl, fr);
            l = l + (fl - l) * fMix;
            r = r + (fr - r) * fMix;
        };
        if (position != 0)
            filterBoth();
        float dl = l, dr = r;
        DriveShaper::processPair (a.drive, b.drive, dl, dr);
        l = l + (dl * gain - l) * dMix;
        r = r + (dr * gain - r) * dMix;
        if (position == 0)
            filterBoth();
    };

    // Speed path (P1, P2: the first character stage on two samples): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
    // The sources and the first character stage hang on nothing in the
    // feedback loop below: both samples' go first, the stage's two curves side
    // by side, each draw in its sample's order as before.
    float mixesL[2], mixesR[2], subsL[2], subsR[2];
    for (int k = 0; k < 2; ++k)
        soundSources.render (mixesL[k], mixesR[k], subsL[k], subsR[k]);
    SaturationStage::processRun (character1[0], character1[1], mixesL, mixesR, 2);
    for (int k = 0; k < 2; ++k)
        soundSources.addPreDriveNoise (mixesL[k], mixesR[k]);

    float subOutL[2], subOutR[2];
    for (int j = index2x; j < index2x + 2; ++j)
    {
        const float mixL = mixesL[j - index2x], mixR = mixesR[j - index2x];
        const float subL = subsL[j - index2x], subR = subsR[j - index2x];

        float preShare = settings.subPreShare;
        float postShare = settings.subPostShare;
        if (subRouting.remaining > 0)
        {
            const float c = fadeCos (subRouting.remaining, subRouting.length);
            const float s = fadeSin (subRouting.remaining, subRouting.length);
            const float previousPre = subRouting.previous == 1 ? 0.0f : settings.subSend;
            preShare = previousPre * c + preShare * s;
            postShare = (1.0f - previousPre) * c + postShare * s;
            --subRouting.remaining;
        }

        float w = (float) feedbackPosition.current;
        if (feedbackPosition.remaining > 0)
        {
            w = (float) feedbackPosition.previous * fadeCos (feedbackPosition.remaining, feedbackPosition.length)
                + (float) feedbackPosition.current * fadeSin (feedbackPosition.remaining, feedbackPosition.length);
            --feedbackPosition.remaining;
        }
        const float feedbackPre = fbGain * (1.0f - w);
        const float feedbackPost = fbGain * w;

        // Without feedback the tap still follows the output, but leaving its
        // zero-weighted terms out keeps it off the path from one sample to the next.
        float xL = mixL + subL * preShare;
        float xR = mixR + subR * preShare;
        float tapL = 0.0f, tapR = 0.0f;
        if (withFeedback)
        {
            tapL = fedBack (feedbackL);
            tapR = fedBack (feedbackR);
            xL += tapL * feedbackPre;
            xR += tapR * feedbackPre;
        }
        SaturationStage::processPair (character2[0], character2[1], xL, xR);

        float yL, yR;
        if (drivePosition.remaining > 0)
        {
            const float fadeOut = fadeCos (drivePosition.remaining, drivePosition.length);
            const float fadeIn = fadeSin (drivePosition.remaining, drivePosition.length);
            float fadingOutL = xL, fadingOutR = xR, fadingInL = xL, fadingInR = xR;
            runChainPair (chainA, fadingOutL, fadingOutR, drivePosition.previous);
            runChainPair (chainB, fadingInL, fadingInR, drivePosition.current);
            yL = fadingOutL * fadeOut + fadingInL * fadeIn;
            yR = fadingOutR * fadeOut + fadingInR * fadeIn;
            if (--drivePosition.remaining == 0)
            {
                exchangeChains();
                drivePosition.previous = drivePosition.current;
            }
        }
        else
        {
            yL = xL;
            yR = xR;
            runChainPair (chainA, yL, yR, drivePosition.current);
        }

        if (withFeedback)
        {
            yL += feedbackPost * tapL;
            yR += feedbackPost * tapR;
        }
        feedbackL += (yL - feedbackL) * toneCoefficient;
        feedbackR += (yR - feedbackR) * toneCoefficient;

        left[j] = yL;
        right[j] = yR;
        subOutL[j - index2x] = subL * postShare;
        subOutR[j - index2x] = subR * postShare;
    }

    // Speed path (P2: the multiband drive on two samples): part of a P2 step of −10 % in instructions.
    // Nothing in the loop reads the bands' output, so they take both samples at once.
    if (runMultiband)
    {
        if (blockSettings.multibandFade().isFading())
            fadeMultiband (left + index2x, right + index2x);
        else
            MultibandDrive::processPairTwice (multiband[0], multiband[1], left + index2x, right + index2x);
    }
    for (int k = 0; k < 2; ++k)
    {
        left[index2x + k] += subOutL[k];
        right[index2x + k] += subOutR[k];
    }

    feedbackSample[0] = feedbackL;
    feedbackSample[1] = feedbackR;
}

// The bands cross-fade with their input while they switch on or off.
void Voice::fadeMultiband (float* left, float* right) noexcept
{
    const float dryLeft[] = { left[0], left[1] };
    const float dryRight[] = { right[0], right[1] };
    MultibandDrive::processPairTwice (multiband[0], multiband[1], left, right);

    auto& fade = blockSettings.multibandFade();
    for (int k = 0; k < 2; ++k)
    {
        const float share = fade.next();
        left[k] = dryLeft[k] + (left[k] - dryLeft[k]) * share;
        right[k] = dryRight[k] + (right[k] - dryRight[k]) * share;
    }
    if (! fade.isActive())
        for (auto& unit : multiband)
            unit.setEnabled (false);
}

int Voice::renderOutputStage (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, bool tail) noexcept
{
    const int numChannels = buffer.getNumChannels();
    float* out0 = numChannels > 0 ? buffer.getWritePointer (0, startSample) : nullptr;
    float* out1 = numChannels > 1 ? buffer.getWritePointer (1, startSample) : nullptr;
    float* voiceLeft = hostRateBlock.getWritePointer (0);
    float* voiceRight = hostRateBlock.getWritePointer (1);

    const auto renderRun = [&] (int begin, int end) {
        for (int i = begin; i < end; ++i)
        {
            float g = gainBuffer[(size_t) i];
            if (declickRemaining > 0)
            {
                g *= smoothstepFadeIn (declickRemaining, declickLength);
                --declickRemaining;
            }
            voiceLeft[i] = (noiseLeft[(size_t) i] + voiceLeft[i]) * g;
            voiceRight[i] = (noiseRight[(size_t) i] + voiceRight[i]) * g;
        }
        outputStage.process (voiceLeft, voiceRight, begin, end, out0, out1, tail, blockSettings, smoothers);
    };

    if (! tail)
    {
        renderRun (0, numSamples);
        return numSamples;
    }

    // A ringing tail takes its settings from the smoothers at every sample,
    // and ends at the sample where it stops ringing.
    for (int i = 0; i < numSamples; ++i)
    {
        if (! outputStage.ringing())
            return i;
        if (outputStage.characterMoves())
            outputStage.recordCharacter (i, smoothers.nextCharacter());
        smoothers.advance (SmoothingGroup::output);
        outputStage.updateEffects (blockSettings, { smoothers.values(), sums, overrides });
        renderRun (i, i + 1);
    }
    return numSamples;
}

} // namespace velmora::dsp
