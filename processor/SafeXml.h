#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace velmora
{

// XML from outside the program (a host's saved state, a preset file) passes
// through here instead of straight to the framework's parser, which recurses
// once per nesting level and would overflow the stack on a hostile file.
//
// The text is first checked, without recursion, against a plain form:
// elements with quoted attributes and character data, comments and
// processing instructions between them, no DOCTYPE or CDATA, the five named
// entities and numeric character references only (in values and in text),
// and at most maxXmlDepth levels. Anything else is refused before it is
// parsed. The program writes no text, but users describe their presets in
// element text (a description, tags, an author); a host's state never has
// any, so one that does is refused as damaged.
inline constexpr int maxXmlDepth = 32;
inline constexpr int maxXmlBytes = 8 * 1024 * 1024;

enum class XmlText
{
    allowed,
    refused,
};

// True when the text has the form above (only the document element is
// looked at; whatever follows it is ignored, as the parser ignores it).
bool hasPlainXmlShape (const juce::String& text, XmlText elementText = XmlText::allowed);

// The parsed document element, or null when the text is refused or does not parse.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, XmlText elementText = XmlText::allowed);

// Removes every text child, at any depth. The framework's value tree has no
// text (its conversion asserts on it), so a document whose text only
// describes it goes through here before it becomes one. For documents that
// passed the check above: it recurses once per level.
void removeTextElements (juce::XmlElement& element);

// Unwraps the framework's binary state wrapper (juce::AudioProcessor::copyXmlToBinary)
// and parses the XML inside as parseXmlSafely does, without element text.
// Null for anything else.
std::unique_ptr<juce::XmlElement> xmlFromPluginState (const void* data, int sizeInBytes);

} // namespace velmora
