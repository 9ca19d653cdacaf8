#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::tools
{
// Applies a preset file (the plug-in state's PARAMS XML) to the processor
// through its saved-state interface. Returns an error text, empty on success.
juce::String applyPresetFile (juce::AudioProcessor& processor, const juce::File& file);

// Applies an embedded factory preset, chosen by file name or display name,
// the way the host's program list does. Returns an error text, empty on success.
juce::String applyFactoryPreset (juce::AudioProcessor& processor, const juce::String& name);
} // namespace velmora::tools
