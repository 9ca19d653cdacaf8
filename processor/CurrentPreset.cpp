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
        name = newName;
    }
    changes.sendChangeMessage();
}

void CurrentPreset::set (const juce::String& newName, const juce::String& newSource)
{
    {
        const juce::ScopedLock lock (presetLock);
        name = newName;
        source = newSource;
    }
    changes.sendChangeMessage();
}

} // namespace velmora
