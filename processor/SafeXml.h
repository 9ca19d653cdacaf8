#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace velmora
{

// XML from outside the program (a host's saved state, a preset file) passes
// through here instead of straight to the framework's parser, which recurses
// once per nesting level and would overflow the stack on a hostile file.
//
// The text is first checked, without recursion, against the plain form that
// the program writes: elements with quoted attributes, whitespace, comments
// and processing instructions between them, no text content, no DOCTYPE or
// CDATA, the five named entities and numeric character references only, and
// at most maxXmlDepth levels. Anything else is refused before it is parsed.
inline constexpr int maxXmlDepth = 32;
inline constexpr int maxXmlBytes = 8 * 1024 * 1024;

// True when the text has the form above (only the document element is
// looked at; whatever follows it is ignored, as the parser ignores it).
bool hasPlainXmlShape (const juce::String& text);

// The parsed document element, or null when the text is refused or does not parse.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text);

// Unwraps the framework's binary state wrapper (juce::AudioProcessor::copyXmlToBinary)
// and parses the XML inside as parseXmlSafely does. Null for anything else.
std::unique_ptr<juce::XmlElement> xmlFromPluginState (const void* data, int sizeInBytes);

} // namespace velmora
