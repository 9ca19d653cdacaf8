#include "ui/editor/PresetFileTexts.h"

#include "processor/StateFormat.h"

namespace velmora::ui::preset_files
{

namespace
{
// Recurses once per level: sources passed the preset-file guard's depth limit.
bool holdsText (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (child->isTextElement() || holdsText (*child))
            return true;
    return false;
}

// The names, in document order and each once, of the source's root children
// that carry a user's text.
juce::StringArray namesOfTextChildren (const juce::XmlElement& source)
{
    juce::StringArray names;
    for (auto* child : source.getChildIterator())
        if (! child->isTextElement() && ! isStateChildName (child->getTagName()) && holdsText (*child))
            names.addIfNotAlreadyThere (child->getTagName());
    return names;
}
} // namespace

void keepElementTexts (juce::XmlElement& document, const juce::XmlElement& source)
{
    for (const auto& name : namesOfTextChildren (source))
    {
        int insertAt = -1;
        int index = 0;
        for (auto* child = document.getFirstChildElement(); child != nullptr;)
        {
            auto* next = child->getNextElement();
            if (child->hasTagName (name))
            {
                if (insertAt < 0)
                    insertAt = index;
                document.removeChildElement (child, true);
            }
            else
            {
                ++index;
            }
            child = next;
        }

        for (auto* child : source.getChildWithTagNameIterator (name))
        {
            document.insertChildElement (new juce::XmlElement (*child), insertAt);
            if (insertAt >= 0)
                ++insertAt;
        }
    }
}

} // namespace velmora::ui::preset_files
