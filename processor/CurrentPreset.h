#pragma once

#include <juce_events/juce_events.h>

namespace velmora
{

// The current preset's display name and source (a factory preset's source is
// "factory:" and its file name), as the editor shows them and the plug-in
// state saves them. Guarded by the preset lock: the editor sets them on the
// message thread, a host's program change or state load on the host's thread.
class CurrentPreset
{
public:
    juce::String getName() const;
    juce::String getSource() const;
    void setName (const juce::String& name);
    void set (const juce::String& name, const juce::String& source);
    // As set, for the name and source a loaded state (a reopened project)
    // brings: they stay marked as the state's until the next set. A rename
    // keeps the mark, as it keeps the preset.
    void setFromState (const juce::String& name, const juce::String& source);
    bool isFromState() const;

    // Tells its listeners, on the message thread, after every set, whoever set them.
    juce::ChangeBroadcaster& getChangeBroadcaster() noexcept { return changes; }

private:
    void assign (const juce::String& newName, const juce::String& newSource, bool fromState);

    juce::CriticalSection presetLock;
    juce::String name, source;
    bool setByState = false;
    juce::ChangeBroadcaster changes;
};

} // namespace velmora
