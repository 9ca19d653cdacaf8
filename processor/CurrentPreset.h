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

    // Tells its listeners, on the message thread, after every set, whoever set them.
    juce::ChangeBroadcaster& getChangeBroadcaster() noexcept { return changes; }

private:
    juce::CriticalSection presetLock;
    juce::String name, source;
    juce::ChangeBroadcaster changes;
};

} // namespace velmora
