#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace velmora
{

using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// A continuous range whose skew puts the geometric mean of start and end at the
// centre of the normalised range; skew 0.4 when the range touches 0 or below.
juce::NormalisableRange<float> logarithmicRange (float start, float end);

// Appends prefix + "Attack", "Decay", "Sustain", "Release" (named namePrefix +
// " attack" and so on): times in seconds over logarithmicRange (0.001, 8),
// sustain linear 0..1.
void addAdsrParameters (ParameterList& parameters, const juce::String& idPrefix, const juce::String& namePrefix,
                        float attack, float decay, float sustain, float release);

} // namespace velmora
