#pragma once

#include "bench/BenchHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velmora::test
{
// The plug-in with the message manager up, and the checks every robustness
// run makes on each block.
struct RobustnessRig
{
    juce::ScopedJuceInitialiser_GUI framework;
    bench::Host host;
    std::vector<juce::RangedAudioParameter*> parameters;

    RobustnessRig()
    {
        for (auto* parameter : host.processor().getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                parameters.push_back (ranged);
    }

    float current (const char* id) const
    {
        const auto* parameter = host.find (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue())
                                    : std::numeric_limits<float>::quiet_NaN();
    }

    // The largest magnitude the output may reach: the limiter's ceiling while
    // it is on, otherwise a generous bound that only a runaway would pass.
    float outputBound() const
    {
        if (current ("limiterEnable") > 0.5f)
            return std::pow (10.0f, current ("limiterCeilingDb") / 20.0f) * 1.000001f;
        return 1.0e4f;
    }

    void setAll (float normalised)
    {
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (normalised);
    }

    void setAllToDefaults()
    {
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }

    // Runs one block and checks it; returns false (after a test failure) when
    // a sample is not finite or exceeds the bound.
    bool processAndCheck (juce::MidiBuffer& midi, int numSamples, const char* context)
    {
        const float bound = outputBound();
        host.process (midi, numSamples);
        const auto& out = host.output();
        for (int channel = 0; channel < out.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
            {
                const float x = out.getSample (channel, i);
                if (! std::isfinite (x) || std::abs (x) > bound)
                {
                    ADD_FAILURE() << context << ": sample " << i << " of channel " << channel << " is " << x
                                  << " (bound " << bound << ")";
                    return false;
                }
            }
        return true;
    }

    // Plays `seconds` with a note held from the start, in blocks of the
    // prepared size; false at the first bad block.
    bool playNote (double seconds, const char* context, int note = 40)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
        const auto total = (long long) (seconds * host.sampleRate());
        for (long long done = 0; done < total; done += host.blockSize())
        {
            const int n = (int) std::min<long long> (host.blockSize(), total - done);
            if (! processAndCheck (midi, n, context))
                return false;
            midi.clear();
        }
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        return processAndCheck (midi, 1, context);
    }
};
} // namespace velmora::test
