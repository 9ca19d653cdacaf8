/*
 * Drives the plug-in through a seeded stream of blocks, each moving twelve randomly picked
 * parameters and carrying up to three random MIDI events, and checks every block's samples through
 * RobustnessRig::processAndCheck. A set records each parameter touched, so the end of the test can
 * confirm the run reached all of them.
 */
#include "robustness/RobustnessRig.h"

#include <cstdlib>
#include <random>
#include <set>

using velmora::test::RobustnessRig;

// Seeded automation of every parameter at block rate with random notes and
// controllers: the output stays finite, and under the limiter's ceiling while
// the limiter is on. VELMORA_SOAK_SECONDS lengthens the run.
TEST (RandomAutomation, EveryParameterMovingWithRandomNotesStaysFiniteAndUnderTheCeiling)
{
    RobustnessRig rig;
    constexpr int blockSize = 512;
    rig.host.prepare (48000.0, blockSize);

    // The run lasts 30 s unless VELMORA_SOAK_SECONDS is set; a non-numeric or tiny value still
    // gives at least 1 s.
    double seconds = 30.0;
    if (const char* soak = std::getenv ("VELMORA_SOAK_SECONDS"))
        seconds = std::max (1.0, std::atof (soak));

    // A fixed seed repeats the same moves on every run, so a failing block number can be replayed.
    std::mt19937 random (0x5eed);
    auto below = [&random] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };
    auto unit = [&random] { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); };

    std::set<juce::RangedAudioParameter*> moved;
    juce::MidiBuffer midi;
    // At 30 s this is 30 × 48000 / 512 = 2812.5, truncated to 2812 blocks.
    const auto blocks = (long long) (seconds * 48000.0 / blockSize);
    for (long long block = 0; block < blocks; ++block)
    {
        for (int k = 0; k < 12; ++k)
        {
            auto* parameter = rig.parameters[(size_t) below ((int) rig.parameters.size())];
            // Mostly anywhere in range, sometimes exactly at an end.
            const int kind = below (8);
            // Kinds 0 and 1 pin the ends, one pick in eight each; the other six draw uniformly.
            parameter->setValueNotifyingHost (kind == 0 ? 0.0f : kind == 1 ? 1.0f : unit());
            moved.insert (parameter);
        }

        // Events from the previous block would otherwise play again.
        midi.clear();
        for (int e = below (4); e > 0; --e)
        {
            const int at = below (blockSize);
            const int note = 24 + below (72);
            switch (below (4))
            {
                case 0: midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.1f + 0.9f * unit()), at); break;
                case 1: midi.addEvent (juce::MidiMessage::noteOff (1, note), at); break;
                case 2: midi.addEvent (juce::MidiMessage::controllerEvent (1, below (128), below (128)), at); break;
                default: midi.addEvent (juce::MidiMessage::pitchWheel (1, below (16384)), at); break;
            }
        }

        const auto context = "block " + juce::String (block);
        // The bound is read before each block, so as limiterEnable itself moves, it switches
        // between the ceiling and the loose limiter-off bound; ASSERT stops the run at the first
        // bad block.
        ASSERT_TRUE (rig.processAndCheck (midi, blockSize, context.toRawUTF8()));
    }
    EXPECT_EQ (moved.size(), rig.parameters.size()) << "every parameter moved at least once";
}
