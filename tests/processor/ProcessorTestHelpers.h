#pragma once

// Small builders and values several processor tests share.

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>

inline juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

inline juce::MidiMessage cc (int controller, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

// A text in the framework's state wrapper, as a host hands it back; another
// `magic` makes a block the framework does not recognise.
inline juce::MemoryBlock wrap (const juce::String& text, juce::uint32 magic = 0x21324356)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

// How many direct children of the tree have the type.
inline int countChildren (const juce::ValueTree& tree, const char* type)
{
    int n = 0;
    for (const auto& child : tree)
        n += child.hasType (type) ? 1 : 0;
    return n;
}

inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
