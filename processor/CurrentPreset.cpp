/*
 * Keeps the preset's name, source and from-state mark under one lock. Each setter writes under the
 * lock and then broadcasts a change; set and setFromState share assign and differ only in the
 * mark.
 */
#include "processor/CurrentPreset.h"

namespace velmora
{

juce::String CurrentPreset::getName() const
{
    const juce::ScopedLock lock (presetLock);
    return name;
}

juce::String CurrentPreset::getSource() const
{
    const juce::ScopedLock lock (presetLock);
    return source;
}

void CurrentPreset::setName (const juce::String& newName)
{
    {
        const juce::ScopedLock lock (presetLock);
        // Only the name changes here: the source and the from-state mark stay as they were.
        name = newName;
    }
    changes.sendChangeMessage();
}

void CurrentPreset::set (const juce::String& newName, const juce::String& newSource)
{
    assign (newName, newSource, false);
}

void CurrentPreset::setFromState (const juce::String& newName, const juce::String& newSource)
{
    assign (newName, newSource, true);
}

bool CurrentPreset::isFromState() const
{
    const juce::ScopedLock lock (presetLock);
    return setByState;
}

void CurrentPreset::assign (const juce::String& newName, const juce::String& newSource, bool fromState)
{
    {
        // Name, source and mark are written together in one hold of the lock.
        const juce::ScopedLock lock (presetLock);
        name = newName;
        source = newSource;
        setByState = fromState;
    }
    changes.sendChangeMessage();
}

} // namespace velmora
