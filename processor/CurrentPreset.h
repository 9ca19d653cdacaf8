#pragma once

#include <juce_core/juce_core.h>

namespace velmora
{

// The current preset's display name and source (a factory preset's source is
// "factory:" and its file name), as the editor shows them and the plug-in
// state saves them. Guarded by the preset lock; message thread only.
class CurrentPreset
{
public:
    juce::String getName() const;
    juce::String getSource() const;
    void setName (const juce::String& name);
    void set (const juce::String& name, const juce::String& source);

private:
    juce::CriticalSection presetLock;
    juce::String name, source;
};

} // namespace velmora
