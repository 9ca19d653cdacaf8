#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::tools
{
// Applies a preset file (the plug-in state's PARAMS XML) to the processor
// through its saved-state interface. Returns an error text, empty on success.
juce::String applyPresetFile (juce::AudioProcessor& processor, const juce::File& file);

// Applies a factory preset by name. The catalogue is not part of this build
// yet: this is where the lookup goes once it is.
juce::String applyFactoryPreset (juce::AudioProcessor& processor, const juce::String& name);
} // namespace velmora::tools
