/*
 * Parses the embedded learning XML into three lists (pages, topics, tutorials), reading each
 * element with a small reader. Text and attributes are trimmed, and any record with an empty id is
 * dropped. Every failure path logs and returns an empty catalogue. Lookups are linear searches by
 * id that return pointers into the catalogue's vectors.
 */
#include "ui/editor/LearningCatalogue.h"

#include "BinaryData.h"

namespace velmora::learning
{

namespace
{
// A missing attribute reads as an empty string.
juce::String attribute (const juce::XmlElement& element, const char* name)
{
    return element.getStringAttribute (name).trim();
}

// Takes the first child with that name. Without one the result is empty.
juce::String childText (const juce::XmlElement& element, const char* name)
{
    if (const auto* child = element.getChildByName (name))
        return child->getAllSubText().trim();
    return {};
}

// The trimmed, non-empty texts of `list`'s children called `item`.
std::vector<juce::String> textList (const juce::XmlElement& element, const char* list, const char* item)
{
    std::vector<juce::String> texts;
    if (const auto* parent = element.getChildByName (list))
        for (const auto* child : parent->getChildWithTagNameIterator (item))
            if (auto text = child->getAllSubText().trim(); text.isNotEmpty())
                texts.push_back (text);
    return texts;
}

Page readPage (const juce::XmlElement& element)
{
    // Aggregate order: id, title, summary, tutorial id, try-this actions, related topics (filled
    // below).
    Page page { attribute (element, "id"), attribute (element, "title"), childText (element, "summary"),
                attribute (element, "tutorial"), textList (element, "tryThis", "action"), {} };

    if (const auto* related = element.getChildByName ("related"))
        for (const auto* topic : related->getChildWithTagNameIterator ("topic"))
        {
            TopicRef ref { attribute (*topic, "id"), {} };
            // A `title` attribute wins even when it trims to empty, in which case `relatedText`
            // shows the id. Without the attribute, the topic's inner text is the title.
            ref.title = topic->hasAttribute ("title") ? attribute (*topic, "title") : topic->getAllSubText().trim();
            // A related topic with no id is skipped.
            if (ref.id.isNotEmpty())
                page.related.push_back (ref);
        }
    return page;
}

template <typename Record, typename Reader>
void readList (const juce::XmlElement& root, const char* list, const char* item, std::vector<Record>& out,
               Reader read)
{
    // A missing list element leaves `out` unchanged. Items are appended, not replaced.
    if (const auto* parent = root.getChildByName (list))
        for (const auto* element : parent->getChildWithTagNameIterator (item))
            if (auto record = read (*element); record.id.isNotEmpty())
                out.push_back (std::move (record));
}

// Returns the first record with the id, so a later duplicate is never found.
template <typename Record>
const Record* findById (const std::vector<Record>& records, const juce::String& id)
{
    for (const auto& record : records)
        if (record.id == id)
            return &record;
    return nullptr;
}
} // namespace

Catalogue Catalogue::loadEmbedded()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("learning_xml", size);
    // A null resource or negative size becomes size 0, which `loadFromData` logs and rejects.
    return loadFromData (data, data != nullptr ? (std::size_t) juce::jmax (0, size) : 0);
}

Catalogue Catalogue::loadFromData (const void* data, std::size_t size)
{
    Catalogue catalogue;
    if (data == nullptr || size == 0)
    {
        juce::Logger::writeToLog ("learning catalogue: learning_xml not embedded in BinaryData");
        return catalogue;
    }

    // The byte count is cast to int for the UTF-8 decode.
    const auto root = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (data), (int) size));
    if (root == nullptr)
    {
        juce::Logger::writeToLog ("learning catalogue: failed to parse embedded learning_xml");
        return catalogue;
    }

    // Any root tag other than `learning` gives an empty catalogue.
    if (root->getTagName() != "learning")
    {
        juce::Logger::writeToLog ("learning catalogue: root element is '" + root->getTagName()
                                  + "', expected 'learning'");
        return catalogue;
    }

    readList (*root, "pages", "page", catalogue.pages, readPage);
    readList (*root, "topics", "topic", catalogue.topics, [] (const juce::XmlElement& element) {
        return Topic { attribute (element, "id"), attribute (element, "title"), childText (element, "body") };
    });
    readList (*root, "tutorials", "tutorial", catalogue.tutorials, [] (const juce::XmlElement& element) {
        return Tutorial { attribute (element, "id"), attribute (element, "title"), childText (element, "summary"),
                          textList (element, "steps", "step") };
    });
    return catalogue;
}

const Page* Catalogue::findPage (const juce::String& id) const { return findById (pages, id); }

const Tutorial* Catalogue::findTutorial (const juce::String& id) const { return findById (tutorials, id); }

} // namespace velmora::learning
