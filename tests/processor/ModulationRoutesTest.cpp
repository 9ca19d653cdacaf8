#include "dsp/Pitch.h"
#include "support/AudioMeasures.h"
#include "support/ProcessorFixture.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using velmora::test::ProcessorTest;

namespace
{
// Routes played through the processor as a host would: MIDI in, blocks out.
class ModulationRoutes : public ProcessorTest
{
protected:
    // A plain cosine from oscillator 1 at full sustain, and an output stage
    // that neither bends, scales nor limits it, so levels are the routes' own.
    // The initial preset opens the DCW, which would bend the cosine: close it.
    void SetUp() override
    {
        ProcessorTest::SetUp();
        setParameter ("osc1DcwDepth", 0.0f);
        setParameter ("ampSustain", 1.0f);
        setParameter ("osc1Level", -12.0f);
        setParameter ("driveMix", 0.0f);
        setParameter ("character", 0.0f);
        setParameter ("outputGain", 0.0f);
        setParameter ("limiterEnable", 0.0f);
    }

    void route (int slot, int source, int mode, int target, int destination, float depth)
    {
        const juce::String s (slot), t (target);
        setParameter ("mod" + s + "Source", (float) source);
        setParameter ("matrix" + s + "Mode", (float) mode);
        setParameter ("mod" + s + "Target" + t + "Dest", (float) destination);
        setParameter ("mod" + s + "Target" + t + "Depth", depth);
    }

    // Plays `note` for `seconds` from a note-on with `velocity` (after the
    // given MIDI messages) and returns the left channel from `skip` seconds on;
    // releases the note and lets it end.
    std::vector<float> play (int note, int velocity, double seconds, double skip = 0.1,
                             std::initializer_list<juce::MidiMessage> before = {})
    {
        std::vector<float> out;
        const int blocks = (int) (seconds * sampleRate / blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
            {
                for (const auto& m : before)
                    midi.addEvent (m, 0);
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
            }
            const auto buffer = process (blockSize, midi);
            if (block * blockSize >= (int) (skip * sampleRate))
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        processMidi ({ juce::MidiMessage::noteOff (1, note) });
        for (int block = 0; block < (int) (0.5 * sampleRate / blockSize); ++block)
            process();
        return out;
    }

    double levelDb (const std::vector<float>& signal, int note)
    {
        return 20.0 * std::log10 (velmora::test::componentAmplitude (signal, sampleRate, velmora::dsp::noteToFrequency (note)));
    }

    // How often per second a level that swings up and down crosses its middle
    // going up: RMS over 10 ms windows, in dB, with the crossings interpolated.
    double levelSwingRate (const std::vector<float>& signal)
    {
        constexpr int window = 480;
        std::vector<double> levels;
        for (size_t start = 0; start + window <= signal.size(); start += window)
            levels.push_back (velmora::test::rmsDb (std::vector<float> (signal.begin() + (long) start,
                                                                        signal.begin() + (long) (start + window))));
        double middle = 0.0;
        for (double l : levels)
            middle += l / (double) levels.size();
        double first = -1.0, last = -1.0;
        int count = 0;
        for (size_t i = 1; i < levels.size(); ++i)
            if (levels[i - 1] < middle && levels[i] >= middle)
            {
                const double at = (double) (i - 1) + (middle - levels[i - 1]) / (levels[i] - levels[i - 1]);
                if (first < 0.0)
                    first = at;
                last = at;
                ++count;
            }
        return count > 1 ? (count - 1) / ((last - first) * window / sampleRate) : 0.0;
    }
};
} // namespace

TEST_F (ModulationRoutes, DefaultVelocityToAmpRouteSoftensHalfVelocityNotes)
{
    // Velocity to amp at depth 0.5: a velocity v plays at 1 - 0.5 + 0.5 v.
    // (The initial preset lowers the route's depth; the layout's is 0.5.)
    route (1, 1 /* velocity */, 0 /* up */, 1, 3 /* amp */, 0.5f);
    const double full = levelDb (play (57, 127, 0.5), 57);
    const double half = levelDb (play (57, 64, 0.5), 57);
    const double v = 64.0 / 127.0;
    EXPECT_NEAR (half - full, 20.0 * std::log10 (0.5 + 0.5 * v), 0.05);
}

TEST_F (ModulationRoutes, VelocityRoutedToPitchBidirectionallyMovesTheMeasuredPitch)
{
    route (2, 1 /* velocity */, 2 /* bidir */, 1, 7 /* pitch */, 0.25f);
    struct Case { int velocity; double semitones; };
    for (const auto& c : { Case { 127, 12.0 }, Case { 64, 48.0 * 0.25 * (2.0 * 64.0 / 127.0 - 1.0) }, Case { 1, -11.8110 } })
    {
        const auto out = play (57, c.velocity, 0.6);
        const double expected = velmora::dsp::noteToFrequency (57) * std::exp2 (c.semitones / 12.0);
        EXPECT_NEAR (velmora::test::cents (velmora::test::estimatePitch (out, sampleRate), expected), 0.0, 1.0)
            << "velocity " << c.velocity;
    }
}

TEST_F (ModulationRoutes, ModWheelRoutedToALevelTurnsItDown)
{
    route (3, 3 /* mod wheel */, 0 /* up */, 1, 8 /* osc1 level */, -0.25f); // -15 dB at full wheel
    const double rest = levelDb (play (57, 127, 0.5, 0.1, { juce::MidiMessage::controllerEvent (1, 1, 0) }), 57);
    const double full = levelDb (play (57, 127, 0.5, 0.1, { juce::MidiMessage::controllerEvent (1, 1, 127) }), 57);
    const double half = levelDb (play (57, 127, 0.5, 0.1, { juce::MidiMessage::controllerEvent (1, 1, 64) }), 57);
    EXPECT_NEAR (full - rest, -15.0, 0.05);
    EXPECT_NEAR (half - rest, -15.0 * 64.0 / 127.0, 0.05);
}

TEST_F (ModulationRoutes, LfoRoutedToTheOutputSwingsAtItsFreeOrSyncedRate)
{
    // LFO 1 to "output" in bidir at depth 0.25: +-6 dB at the LFO's rate.
    setParameter ("lfo1Depth", 1.0f);
    route (2, 5 /* lfo 1 */, 2 /* bidir */, 1, 19 /* output */, 0.25f);

    setParameter ("lfo1Rate", 3.0f);
    EXPECT_NEAR (levelSwingRate (play (69, 127, 4.0)), 3.0, 0.06);

    // Synced to "1/8" at the host's tempo.
    velmora::test::FakePlayHead head;
    processor->setPlayHead (&head);
    setParameter ("lfo1Sync", 1.0f);
    processor->parameters.getParameter ("lfo1Rate")->setValueNotifyingHost (0.5f);
    for (double bpm : { 150.0, 96.0 })
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (bpm);
        head.position = info;
        EXPECT_NEAR (levelSwingRate (play (69, 127, 4.0)), bpm / 60.0 * 2.0, 0.05 * bpm / 30.0) << bpm << " bpm";
    }
    processor->setPlayHead (nullptr);
}

TEST_F (ModulationRoutes, MacrosMovedByTheEditorOrTheHostReachTheVoice)
{
    // Macro 4 with one target only: oscillator 1's level, -12 dB at full.
    for (int t = 1; t <= 8; ++t)
        setParameter ("macro4Target" + juce::String (t) + "Dest", 0.0f);
    setParameter ("macro4Target3Dest", 8.0f);
    setParameter ("macro4Target3Depth", -0.2f);

    const double rest = levelDb (play (57, 127, 0.4), 57);
    processor->setMacroValue (3, 0.5f, 0);
    processor->setMacroValue (3, 0.5f, 2);
    EXPECT_NEAR (levelDb (play (57, 127, 0.4), 57) - rest, -6.0, 0.05);
    EXPECT_FLOAT_EQ (processor->getMacroValue (3), 0.5f);

    setParameter ("macro4Value", 1.0f); // host automation
    EXPECT_NEAR (levelDb (play (57, 127, 0.4), 57) - rest, -12.0, 0.05);
    EXPECT_FLOAT_EQ (processor->getMacroValue (3), 1.0f);
    EXPECT_FLOAT_EQ (processor->getEngine().getModulationSnapshot()[16], 1.0f);
}

TEST_F (ModulationRoutes, MacroOperationsBroadcastToTheEditor)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;
    processor->macrosChangedBroadcaster.addChangeListener (&counter);
    // Delivers what is waiting for the message loop, as the next turn of the loop would.
    auto deliver = [this] { processor->macrosChangedBroadcaster.dispatchPendingMessages(); };

    processor->presetDirty = false;
    processor->setMacroValue (0, 0.3f, 0);
    processor->setMacroValue (0, 0.3f, 2);
    deliver();
    EXPECT_EQ (counter.calls, 0);

    for (auto operation : { +[] (VelmoraAudioProcessor& p) { p.setMacroName (1, "SWAY"); },
                            +[] (VelmoraAudioProcessor& p) { p.randomiseMacro (2, 0.5f); },
                            +[] (VelmoraAudioProcessor& p) { p.randomiseMacros (0.5f); },
                            +[] (VelmoraAudioProcessor& p) { p.resetMacros(); } })
    {
        counter.calls = 0;
        operation (*processor);
        deliver();
        EXPECT_GE (counter.calls, 1);
    }
    EXPECT_EQ (processor->getMacroName (1), "SWAY");
    EXPECT_TRUE (processor->presetDirty.load());
    EXPECT_FALSE (processor->macroHasTargets (7));
    EXPECT_TRUE (processor->macroHasTargets (0));
    EXPECT_EQ (processor->getMacroTargets (2)[0].destName, "cutoff");
    EXPECT_EQ (processor->getMacroTarget (2, 7).destName, "UNASSIGNED");
    processor->macrosChangedBroadcaster.removeChangeListener (&counter);
}
