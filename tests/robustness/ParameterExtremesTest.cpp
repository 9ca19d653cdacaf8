#include "robustness/RobustnessRig.h"

#include <random>

using velmora::test::RobustnessRig;

// Each parameter alone at its minimum and at its maximum, the others at their
// defaults: a held note stays finite and under the ceiling.
TEST (ParameterExtremes, EachParameterAloneAtItsMinimumAndMaximum)
{
    RobustnessRig rig;
    rig.host.prepare (48000.0, 256);
    ASSERT_GT (rig.parameters.size(), 300u);

    for (auto* parameter : rig.parameters)
    {
        for (float extreme : { 0.0f, 1.0f })
        {
            parameter->setValueNotifyingHost (extreme);
            const auto context = parameter->getParameterID() + (extreme == 0.0f ? " at minimum" : " at maximum");
            ASSERT_TRUE (rig.playNote (0.02, context.toRawUTF8()));
        }
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
}

// Every parameter at an extreme together (all at the minimum, all at the
// maximum, and a seeded mix of the two) at every rate and block size a host
// may choose.
TEST (ParameterExtremes, AllAtTheirExtremesOverTheRatesAndBlockSizes)
{
    constexpr double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    constexpr int blockSizes[] { 1, 17, 64, 512, 4096 };

    for (double rate : rates)
        for (int blockSize : blockSizes)
        {
            RobustnessRig rig;
            rig.host.prepare (rate, blockSize);
            std::mt19937 random ((unsigned) (rate + blockSize));
            for (int setting = 0; setting < 3; ++setting)
            {
                if (setting < 2)
                    rig.setAll ((float) setting);
                else
                    for (auto* parameter : rig.parameters)
                        parameter->setValueNotifyingHost ((float) (random() & 1u));

                const auto context = juce::String (rate) + " Hz, blocks of " + juce::String (blockSize) + ", "
                                     + (setting == 0 ? "all at minimum" : setting == 1 ? "all at maximum" : "mixed");
                ASSERT_TRUE (rig.playNote (0.06, context.toRawUTF8()));
            }
        }
}
