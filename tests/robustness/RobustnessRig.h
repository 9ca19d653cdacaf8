#pragma once

#include "bench/BenchHost.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // A MIDI message at a sample position of a played passage.
    struct TimedMessage
    {
        int sample;
        juce::MidiMessage message;
    };

    // Plays the messages over numSamples in blocks of the prepared size and
    // returns max(|left|, |right|) of every sample, NaN where either channel
    // is not finite.
    std::vector<float> playMagnitudes (const std::vector<TimedMessage>& messages, int numSamples)
    {
        std::vector<float> magnitudes;
        magnitudes.reserve ((size_t) numSamples);
        juce::MidiBuffer midi;
        for (int start = 0; start < numSamples; start += host.blockSize())
        {
            const int n = std::min (host.blockSize(), numSamples - start);
            midi.clear();
            for (const auto& m : messages)
                if (m.sample >= start && m.sample < start + n)
                    midi.addEvent (m.message, m.sample - start);
            host.process (midi, n);
            const auto& out = host.output();
            for (int i = 0; i < n; ++i)
            {
                const float l = out.getSample (0, i), r = out.getSample (1, i);
                magnitudes.push_back (std::isfinite (l) && std::isfinite (r) ? std::max (std::abs (l), std::abs (r))
                                                                           : std::numeric_limits<float>::quiet_NaN());
            }
        }
        return magnitudes;
    }

    // One or two notes held and released, then the first note again: no
    // all-notes-off in between, so whatever the first notes left in the voice
    // and the effects meets the new note.
    struct Passage
    {
        int note = 40;
        float velocity = 0.9f;
        int secondNote = -1; // held from a third of the way into the first; -1 for none
        float secondVelocity = 0.9f;
        double heldSeconds = 0.12, gapSeconds = 0.03, againSeconds = 0.08;
    };

    struct PassageMeasures
    {
        int firstNonFinite = -1; // the first sample that is not finite, -1 for none
        float peak = 0.0f;       // over the whole passage
        float heldPeak = 0.0f;   // over the first notes, until their release
        float againPeak = 0.0f;  // over the note played again
    };

    PassageMeasures playPassage (const Passage& p)
    {
        const double rate = host.sampleRate();
        const int held = (int) (p.heldSeconds * rate);
        const int again = held + (int) (p.gapSeconds * rate);
        const int end = again + (int) (p.againSeconds * rate);
        std::vector<TimedMessage> messages { { 0, juce::MidiMessage::noteOn (1, p.note, p.velocity) } };
        if (p.secondNote >= 0)
        {
            messages.push_back ({ held / 3, juce::MidiMessage::noteOn (1, p.secondNote, p.secondVelocity) });
            messages.push_back ({ held, juce::MidiMessage::noteOff (1, p.secondNote) });
        }
        messages.push_back ({ held, juce::MidiMessage::noteOff (1, p.note) });
        messages.push_back ({ again, juce::MidiMessage::noteOn (1, p.note, p.velocity) });
        messages.push_back ({ end - 1, juce::MidiMessage::noteOff (1, p.note) });

        const auto magnitudes = playMagnitudes (messages, end);
        PassageMeasures m;
        for (int i = 0; i < end; ++i)
        {
            const float x = magnitudes[(size_t) i];
            if (std::isnan (x))
            {
                if (m.firstNonFinite < 0)
                    m.firstNonFinite = i;
                continue;
            }
            m.peak = std::max (m.peak, x);
            if (i < held)
                m.heldPeak = std::max (m.heldPeak, x);
            if (i >= again)
                m.againPeak = std::max (m.againPeak, x);
        }
        return m;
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
