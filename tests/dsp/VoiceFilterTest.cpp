#include "dsp/VoiceFilter.h"
#include "support/AudioMeasures.h"
#include "support/MonoRun.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using velmora::dsp::VoiceFilter;
using velmora::test::runMono;
using velmora::test::voiceRate;

namespace
{
using Complex = std::complex<double>;

Complex z (double hz, double sampleRate) { return std::polar (1.0, 2.0 * std::numbers::pi * hz / sampleRate); }

// The trapezoidal one-pole low-pass of every stage: g (1 + z^-1) / ((1 + g) - (1 - g) z^-1).
Complex onePole (double hz, double cutoff, double sampleRate)
{
    const double g = std::tan (std::numbers::pi * cutoff / sampleRate);
    const Complex zi = 1.0 / z (hz, sampleRate);
    return g * (1.0 + zi) / ((1.0 + g) - (1.0 - g) * zi);
}

// What each model's structure gives at resonance 0.
double expectedGainDb (int model, double hz, double cutoff, double sampleRate = voiceRate)
{
    Complex h = std::pow (onePole (hz, cutoff, sampleRate), 4);
    if (model == VoiceFilter::state)
        h *= 0.85;
    if (model == VoiceFilter::diode)
    {
        // The bass tracker t += (y - t) c, of which 60 % is taken out, then x 0.95.
        const double c = 2.0 * std::numbers::pi * 30.0 / sampleRate;
        const Complex tracker = c / (1.0 - (1.0 - c) / z (hz, sampleRate));
        h *= 0.95 * (1.0 - 0.6 * tracker);
    }
    return 20.0 * std::log10 (std::abs (h));
}

std::vector<float> secondsOfSine (double hz, double seconds, float amplitude, double sampleRate = voiceRate)
{
    return velmora::test::sine (hz, (int) (seconds * sampleRate), sampleRate, amplitude);
}

VoiceFilter makeFilter (int model, float cutoff, float resonance = 0.0f, double sampleRate = voiceRate)
{
    VoiceFilter f;
    f.prepare (sampleRate);
    f.snapModel (model);
    f.setCutoff (cutoff);
    f.setResonance (resonance);
    return f;
}

// Steady-state gain at `hz` in dB: a sine through the filter, measured after
// it has settled, against the same measure of the input.
double measuredGainDb (VoiceFilter& filter, double hz, float amplitude = 0.5f, double sampleRate = voiceRate)
{
    const double settle = std::max (0.1, 8.0 / hz);
    const double span = std::max (0.2, 20.0 / hz);
    const auto input = secondsOfSine (hz, settle + span, amplitude, sampleRate);
    const auto output = runMono (filter, input);
    const auto from = (std::ptrdiff_t) (settle * sampleRate);
    const std::vector<float> in (input.begin() + from, input.end()), out (output.begin() + from, output.end());
    return 20.0 * std::log10 (velmora::test::componentAmplitude (out, sampleRate, hz)
                              / velmora::test::componentAmplitude (in, sampleRate, hz));
}

const char* modelName (int model)
{
    static const char* names[] = { "ladder", "diode", "state", "phase" };
    return model >= 0 && model < 4 ? names[model] : "?";
}
} // namespace

//==============================================================================
TEST (VoiceFilterResponse, LowPassModelsMatchTheirFourPoleStructureAtResonanceZero)
{
    for (int model : { VoiceFilter::ladder, VoiceFilter::diode, VoiceFilter::state })
        for (float cutoff : { 250.0f, 1000.0f, 4000.0f })
            for (double ratio : { 0.05, 0.5, 1.0, 2.0, 4.0, 8.0 })
            {
                auto filter = makeFilter (model, cutoff);
                const double hz = cutoff * ratio;
                EXPECT_NEAR (measuredGainDb (filter, hz), expectedGainDb (model, hz, cutoff), 0.05)
                    << modelName (model) << " cutoff " << cutoff << " at " << hz << " Hz";
            }
}

TEST (VoiceFilterResponse, LadderIsTwelveDecibelsDownAtCutoffUnityAtDcAndFallsTwentyFourPerOctave)
{
    for (float cutoff : { 200.0f, 1000.0f, 3000.0f })
    {
        auto filter = makeFilter (VoiceFilter::ladder, cutoff);
        EXPECT_NEAR (measuredGainDb (filter, cutoff), -12.04, 0.05) << cutoff;
        EXPECT_NEAR (measuredGainDb (filter, 10.0), 0.0, 0.05) << cutoff;
        // Two to three octaves up, well below the rate's warping near Nyquist.
        if (cutoff < 2000.0f)
        {
            const double octave = measuredGainDb (filter, 4.0 * cutoff) - measuredGainDb (filter, 8.0 * cutoff);
            EXPECT_NEAR (octave, 24.0, 1.0) << cutoff;
        }
    }
}

TEST (VoiceFilterResponse, DiodeThinsTheBassAndStateIsTrimmed)
{
    // The diode keeps 40 % of DC, then scales by 0.95; well above 30 Hz only
    // the 0.95 is left.
    auto diode = makeFilter (VoiceFilter::diode, 5000.0f);
    const auto dc = runMono (diode, std::vector<float> ((size_t) voiceRate, 0.5f));
    EXPECT_NEAR (dc.back(), 0.5f * 0.95f * 0.4f, 1.0e-4f);
    EXPECT_NEAR (measuredGainDb (diode, 500.0), 20.0 * std::log10 (0.95), 0.2);

    auto state = makeFilter (VoiceFilter::state, 5000.0f);
    EXPECT_NEAR (measuredGainDb (state, 20.0), 20.0 * std::log10 (0.85), 0.01);
}

TEST (VoiceFilterResponse, ResonanceRaisesTheLaddersInputDriveAgainstItsFeedback)
{
    // In its linear range the full-resonance ladder passes DC at
    // (1 + 0.5 k) / (1 + k) with k = 3.95: the input gain of 2.975 makes up
    // most of what the feedback takes away.
    auto filter = makeFilter (VoiceFilter::ladder, 2000.0f, 1.0f);
    std::vector<float> dc (20000, 0.001f);
    const auto out = runMono (filter, dc);
    EXPECT_NEAR (out.back() / 0.001f, 2.975f / 4.95f, 0.002f);
}

TEST (VoiceFilterResponse, PhaseModelCutsNotchesWhereTheAllPassChainTurnsHalfACycle)
{
    // Six first-order all-passes spread from half to twice the centre, each
    // (z^-1 - c) / (1 - c z^-1); the output is x + (chain - x) x mix x notch.
    auto expected = [] (double hz, double centre, double mixTimesNotch) {
        const double lowest = centre * 0.5;
        const double ratio = std::pow (centre * 2.0 / lowest, 0.2);
        Complex chain = 1.0;
        for (int i = 0; i < 6; ++i)
        {
            const double t = std::tan (std::numbers::pi * lowest * std::pow (ratio, i) / voiceRate);
            const double c = (1.0 - t) / (1.0 + t);
            const Complex zi = 1.0 / z (hz, voiceRate);
            chain *= (zi - c) / (1.0 - c * zi);
        }
        return 20.0 * std::log10 (std::max (1.0e-6, std::abs (1.0 + (chain - 1.0) * mixTimesNotch)));
    };

    for (double hz : { 100.0, 400.0, 700.0, 1000.0, 1500.0, 2500.0, 6000.0 })
    {
        auto filter = makeFilter (VoiceFilter::phase, 1000.0f);
        filter.setPhaseMix (0.5f);
        filter.setPhaseNotch (1.0f);
        const double want = expected (hz, 1000.0, 0.5);
        if (want < -30.0)
        {
            EXPECT_LT (measuredGainDb (filter, hz), -30.0) << "a notch at " << hz;
        }
        else
        {
            EXPECT_NEAR (measuredGainDb (filter, hz), want, 0.05) << hz;
        }
    }

    // Mix or notch at 0 passes the input untouched; both at 1 leave the all-pass
    // chain alone, which changes no level.
    for (auto [mix, notch] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f } })
    {
        auto filter = makeFilter (VoiceFilter::phase, 1000.0f);
        filter.setPhaseMix (mix);
        filter.setPhaseNotch (notch);
        const auto input = secondsOfSine (700.0, 0.05, 0.5f);
        EXPECT_EQ (runMono (filter, input), input);
    }
    for (double hz : { 200.0, 1000.0, 5000.0 })
    {
        auto filter = makeFilter (VoiceFilter::phase, 1000.0f);
        filter.setPhaseMix (1.0f);
        filter.setPhaseNotch (1.0f);
        EXPECT_NEAR (measuredGainDb (filter, hz), 0.0, 0.05) << hz;
    }
}

TEST (VoiceFilterResponse, PhaseStereoOffsetMovesTheNotchesAnOctaveEachWay)
{
    // The first notch, found on a fine logarithmic sweep.
    auto firstNotch = [] (float offset) {
        double best = 0.0, lowest = 1.0e9;
        for (double hz = 100.0; hz < 4000.0; hz *= 1.01)
        {
            auto filter = makeFilter (VoiceFilter::phase, 1000.0f);
            filter.setPhaseMix (0.5f);
            filter.setPhaseStereoOffset (offset);
            const double gain = measuredGainDb (filter, hz);
            if (gain < lowest)
            {
                lowest = gain;
                best = hz;
            }
            if (gain > lowest + 20.0)
                break; // past the first notch
        }
        return best;
    };

    const double centre = firstNotch (0.0f);
    EXPECT_NEAR (firstNotch (-1.0f) / centre, 0.5, 0.02);
    EXPECT_NEAR (firstNotch (1.0f) / centre, 2.0, 0.04);
}

TEST (VoiceFilterResponse, CutoffIsLimitedToJustBelowNyquistForTheCoefficients)
{
    // At a 22050 Hz host the filters run at 44100 Hz: 20000 Hz acts as 19845 Hz.
    const auto input = secondsOfSine (5000.0, 0.05, 0.5f, 44100.0);
    for (int model = 0; model < 4; ++model)
    {
        auto top = makeFilter (model, 20000.0f, 0.3f, 44100.0);
        auto limit = makeFilter (model, 19845.0f, 0.3f, 44100.0);
        auto below = makeFilter (model, 19000.0f, 0.3f, 44100.0);
        const auto a = runMono (top, input);
        EXPECT_EQ (a, runMono (limit, input)) << modelName (model);
        EXPECT_NE (a, runMono (below, input)) << modelName (model);
        EXPECT_EQ (top.getCutoff(), 20000.0f) << "the set value is kept";
    }
}

//==============================================================================
TEST (VoiceFilterStability, FullResonanceRingsNearTheCutoffAndStaysBounded)
{
    auto filter = makeFilter (VoiceFilter::ladder, 1000.0f, 1.0f);
    std::vector<float> impulse ((size_t) voiceRate / 2, 0.0f);
    impulse[0] = 1.0f;
    const auto ring = runMono (filter, impulse);
    const std::vector<float> early (ring.begin() + 200, ring.begin() + 4000);
    EXPECT_GT (velmora::test::peak (early), 1.0e-3f) << "it rings";
    EXPECT_NEAR (velmora::test::estimatePitch (early, voiceRate, 200.0, 5000.0), 1000.0, 100.0);

    // Driven hard, every model's output stays finite and within a few times full scale.
    for (int model = 0; model < 4; ++model)
        for (float cutoff : { 30.0f, 1000.0f, 15000.0f })
        {
            auto f = makeFilter (model, cutoff, 1.0f);
            std::vector<float> loud ((size_t) voiceRate);
            for (size_t i = 0; i < loud.size(); ++i)
                loud[i] = (i / 97) % 2 == 0 ? 4.0f : -4.0f;
            const auto out = runMono (f, loud);
            ASSERT_TRUE (velmora::test::allFinite (out)) << modelName (model) << " " << cutoff;
            EXPECT_LT (velmora::test::peak (out), 40.0f) << modelName (model) << " " << cutoff;
        }
}

TEST (VoiceFilterStability, FastCutoffModulationLeavesNoNanAndDecaysToExactZero)
{
    juce::Random random (1234);
    for (int model = 0; model < 4; ++model)
    {
        VoiceFilter filter;
        filter.prepare (voiceRate);
        filter.snapModel (model);
        filter.setResonance (1.0f);

        // A full-range sweep at 50 Hz, the fastest a modulation source moves a
        // cutoff smoothly, stays as loud as the filter's resonance makes it.
        std::vector<float> out;
        for (int i = 0; i < (int) voiceRate; ++i)
        {
            const float sweep = (float) std::sin (2.0 * std::numbers::pi * 50.0 * i / voiceRate);
            filter.setCutoff (20.0f * std::pow (1000.0f, 0.5f + 0.5f * sweep));
            out.push_back (filter.process (random.nextFloat() * 2.0f - 1.0f));
        }
        ASSERT_TRUE (velmora::test::allFinite (out)) << modelName (model);
        EXPECT_LT (velmora::test::peak (out), 20.0f) << modelName (model);

        // A new cutoff anywhere from 20 Hz to 20 kHz at every sample.
        out.clear();
        for (int i = 0; i < (int) voiceRate; ++i)
        {
            filter.setCutoff (20.0f * std::pow (1000.0f, random.nextFloat()));
            out.push_back (filter.process (random.nextFloat() * 2.0f - 1.0f));
        }
        ASSERT_TRUE (velmora::test::allFinite (out)) << modelName (model);

        // After the input stops the filter decays without passing through
        // subnormal numbers (slow when flush-to-zero is off) and ends at 0.
        filter.setCutoff (1000.0f);
        filter.setResonance (0.5f); // the diode self-oscillates at full resonance
        int subnormals = 0;
        float last = 1.0f;
        for (int i = 0; i < 20 * (int) voiceRate; ++i)
        {
            last = filter.process (0.0f);
            subnormals += std::fpclassify (last) == FP_SUBNORMAL ? 1 : 0;
        }
        EXPECT_EQ (subnormals, 0) << modelName (model);
        EXPECT_EQ (last, 0.0f) << modelName (model);
    }
}

//==============================================================================
TEST (VoiceFilterModels, ModelChangesCrossFadeWithoutAClick)
{
    // A steady tone while the model changes from each to each: the output
    // moves from one model's response to the other's without a jump.
    const auto input = secondsOfSine (220.0, 0.2, 0.5f);
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
        {
            if (from == to)
                continue;
            auto filter = makeFilter (from, 800.0f, 0.5f);
            std::vector<float> out;
            for (size_t i = 0; i < input.size(); ++i)
            {
                if (i == input.size() / 2)
                    filter.requestModel (to);
                out.push_back (filter.process (input[i]));
            }
            // A 220 Hz sine of amplitude <= 1.5 moves at most ~0.02 per sample.
            EXPECT_LT (velmora::test::largestStep (out), 0.03f) << modelName (from) << " to " << modelName (to);
            EXPECT_EQ (filter.getModel(), to);
        }
}

TEST (VoiceFilterModels, RequestDuringAFadeWaitsForItThenFadesAgain)
{
    VoiceFilter filter;
    filter.prepare (voiceRate);
    const int fade = 480; // 5 ms at 96 kHz
    filter.requestModel (VoiceFilter::diode);
    for (int i = 0; i < 100; ++i)
        filter.process (0.1f);
    filter.requestModel (VoiceFilter::phase);
    filter.requestModel (VoiceFilter::state); // replaces the pending request
    EXPECT_EQ (filter.getModel(), VoiceFilter::diode);

    for (int i = 100; i < fade; ++i)
        filter.process (0.1f);
    EXPECT_EQ (filter.getModel(), VoiceFilter::state);
    EXPECT_TRUE (filter.isFading());
    for (int i = 0; i < fade - 1; ++i)
        filter.process (0.1f);
    EXPECT_TRUE (filter.isFading());
    filter.process (0.1f);
    EXPECT_FALSE (filter.isFading());

    // Asking for the model that plays drops a pending request.
    filter.requestModel (VoiceFilter::ladder);
    filter.requestModel (VoiceFilter::diode);
    filter.requestModel (VoiceFilter::ladder);
    for (int i = 0; i < 2 * fade; ++i)
        filter.process (0.1f);
    EXPECT_EQ (filter.getModel(), VoiceFilter::ladder);
    EXPECT_FALSE (filter.isFading());

    // A note start's snap plays the model at once.
    filter.requestModel (VoiceFilter::phase);
    filter.snapModel (VoiceFilter::diode);
    EXPECT_FALSE (filter.isFading());
    EXPECT_EQ (filter.getModel(), VoiceFilter::diode);
}

TEST (VoiceFilterModels, UnknownModelPassesTheInputThrough)
{
    for (int model : { -1, 4, 17 })
    {
        auto filter = makeFilter (model, 300.0f, 0.8f);
        const auto input = secondsOfSine (1000.0, 0.01, 0.5f);
        EXPECT_EQ (runMono (filter, input), input) << model;
    }
}

TEST (VoiceFilterModels, ASwitchedAwayModelResumesFromItsMemories)
{
    // The ladder's memories survive a spell of "state": switching back (no
    // fade at a note start) continues where it was, unless reset between.
    auto resumed = makeFilter (VoiceFilter::ladder, 500.0f);
    auto reference = makeFilter (VoiceFilter::ladder, 500.0f);
    for (int i = 0; i < 1000; ++i)
    {
        resumed.process (0.5f);
        reference.process (0.5f);
    }
    resumed.snapModel (VoiceFilter::state);
    for (int i = 0; i < 1000; ++i)
        resumed.process (-0.3f);
    resumed.snapModel (VoiceFilter::ladder);
    EXPECT_EQ (resumed.process (0.5f), reference.process (0.5f));

    resumed.reset();
    EXPECT_NE (resumed.process (0.5f), reference.process (0.5f));
}
