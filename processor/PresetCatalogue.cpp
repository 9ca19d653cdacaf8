/*
 * Reads the embedded preset manifest into categories of preset entries, and finds and parses the
 * factory preset files embedded as binary resources. A Catalogue reads the manifest once, at
 * construction. Each category's preset elements become entries carrying tags, a description,
 * suggested actions, signature pairs and a preview source, and each entry is checked against the
 * embedded resources for availability. Problems in the manifest are logged: a bad root leaves the
 * catalogue empty, and a faulty entry is kept but marked unavailable. Lookups walk the categories
 * in manifest order and return pointers into the catalogue's own vectors.
 */
#include "processor/PresetCatalogue.h"

#include "processor/SafeXml.h"

#include <BinaryData.h>

namespace velmora::presets
{
namespace
{
// A signature may have 0 pairs or exactly this many; any other count is only logged, and its pairs
// are still kept.
constexpr int expectedSignaturePairs = 6;

void log (const juce::String& message) { juce::Logger::writeToLog ("preset manifest: " + message); }

// The duplicate check is case-sensitive, so "Pad" and "pad" both stay; blank tags are dropped.
void addTag (juce::StringArray& tags, const juce::String& tag)
{
    const auto trimmed = tag.trim();
    if (trimmed.isNotEmpty() && ! tags.contains (trimmed)) // exact comparison
        tags.add (trimmed);
}

void addTagList (juce::StringArray& tags, const juce::String& list)
{
    // Semicolons and commas both separate, so "warm; pad,bass" gives warm, pad and bass once each
    // piece is trimmed.
    for (const auto& piece : juce::StringArray::fromTokens (list.replaceCharacter (';', ','), ",", {}))
        addTag (tags, piece);
}

void readTagsElement (juce::StringArray& tags, const juce::XmlElement& element)
{
    // When the element has any tag children, each child's name attribute (or its text when it has
    // none) is a tag, and the element's own text is not read as a list.
    bool hasTagChildren = false;
    for (auto* child : element.getChildIterator())
    {
        if (! child->hasTagName ("tag"))
            continue;
        hasTagChildren = true;
        addTag (tags, child->hasAttribute ("name") ? child->getStringAttribute ("name") : child->getAllSubText());
    }
    if (! hasTagChildren)
        addTagList (tags, element.getAllSubText());
}

PresetEntry readEntry (const juce::XmlElement& element)
{
    PresetEntry entry;
    entry.xml = element.getStringAttribute ("xml");
    entry.displayName = element.getStringAttribute ("displayName");
    entry.flagship = element.getBoolAttribute ("flagship", false);

    // Missing attributes are logged, but the entry is still built and returned.
    if (entry.xml.isEmpty())
        log ("entry '" + entry.displayName + "' missing xml attribute");
    if (entry.displayName.isEmpty())
        log ("entry with xml='" + entry.xml + "' missing displayName attribute");

    addTagList (entry.tags, element.getStringAttribute ("tags"));

    for (auto* child : element.getChildIterator())
    {
        if (child->hasTagName ("description"))
        {
            entry.description = child->getAllSubText().trim();
        }
        else if (child->hasTagName ("tryThis"))
        {
            // Only non-empty action texts are kept, in document order.
            for (auto* action : child->getChildIterator())
                if (action->hasTagName ("action"))
                    if (const auto text = action->getAllSubText().trim(); text.isNotEmpty())
                        entry.tryThis.add (text);
        }
        else if (child->hasTagName ("signature"))
        {
            // Pairs from every signature element are appended to one list, so two signature
            // elements add up.
            for (auto* pair : child->getChildIterator())
                if (pair->hasTagName ("pair"))
                    entry.signature.emplace_back (pair->getStringAttribute ("label"), pair->getStringAttribute ("value"));
        }
        else if (child->hasTagName ("preview"))
        {
            // A later preview element overrides an earlier one.
            entry.previewSource = child->getStringAttribute ("src");
        }
    }

    // The tags element adds to the attribute's list, so it is read once the attribute is in.
    for (auto* child : element.getChildIterator())
        if (child->hasTagName ("tags"))
        {
            readTagsElement (entry.tags, *child);
            // Only the first tags element is read.
            break;
        }

    // For example, 4 pairs logs "has 4 signature pairs (expected 0 or 6)", while 0 or 6 pairs log
    // nothing.
    const auto pairs = (int) entry.signature.size();
    if (pairs != 0 && pairs != expectedSignaturePairs)
        log ("'" + entry.displayName + "' has " + juce::String (pairs) + " signature pairs (expected 0 or "
             + juce::String (expectedSignaturePairs) + ")");

    // An entry with no xml attribute, or whose resource is missing or empty, stays in its category
    // but is marked unavailable.
    if (entry.xml.isEmpty() || findNamedResource (resourceNameFor (entry.xml)).size <= 0)
    {
        entry.available = false;
        log ("referenced xml '" + entry.xml + "' not available " + juce::String::fromUTF8 ("\xe2\x80\x94")
             + " entry '" + entry.displayName + "' marked unavailable");
    }
    return entry;
}

Category readCategory (const juce::XmlElement& element)
{
    Category category;
    category.id = element.getStringAttribute ("id");
    category.name = element.getStringAttribute ("name");
    // An absent displayCount reads as 0.
    category.displayCount = element.getIntAttribute ("displayCount", 0);

    if (category.id.isEmpty())
        log ("category missing id");
    if (category.name.isEmpty())
        log ("category '" + category.id + "' missing name");

    for (auto* child : element.getChildIterator())
        if (child->hasTagName ("preset"))
            category.presets.push_back (readEntry (*child));
    return category;
}
} // namespace

//==============================================================================
juce::String resourceNameFor (const juce::String& fileName)
{
    // Embedded resource names replace each dot with an underscore, so "init_clean.xml" is looked
    // up as "init_clean_xml".
    return fileName.replaceCharacter ('.', '_');
}

ResourceBytes findNamedResource (const juce::String& resourceName)
{
    int size = 0;
    // A null pointer or a non-positive size gives an empty ResourceBytes, which callers test by
    // its null data or its size.
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return { data, size };
}

//==============================================================================
Catalogue::Catalogue()
{
    // The manifest's resource name follows the same dot-to-underscore rule.
    const auto manifest = findNamedResource ("manifest_xml");
    read (manifest.data, manifest.size);
}

Catalogue::Catalogue (const char* manifestData, int manifestSize)
{
    read (manifestData, manifestSize);
}

void Catalogue::read (const char* manifestData, int manifestSize)
{
    // An absent manifest leaves the catalogue with no categories instead of failing.
    if (manifestData == nullptr || manifestSize <= 0)
    {
        log ("manifest_xml not embedded in BinaryData");
        return;
    }

    // The manifest is the program's own data, with text content that the
    // hardened reader for outside files refuses; the plain parser reads it.
    const auto root = juce::parseXML (juce::String::fromUTF8 (manifestData, manifestSize));
    if (root == nullptr)
    {
        log ("failed to parse embedded manifest_xml");
        return;
    }

    // With a wrong root the catalogue also stays empty; under the right root, only category
    // children are read.
    if (! root->hasTagName ("presetManifest"))
    {
        log ("root element is '" + root->getTagName() + "', expected 'presetManifest'");
        return;
    }

    for (auto* child : root->getChildIterator())
        if (child->hasTagName ("category"))
            categoryList.push_back (readCategory (*child));
}

std::vector<const PresetEntry*> Catalogue::allPresets() const
{
    // The pointers stay valid only while this catalogue lives and its categories are unchanged.
    std::vector<const PresetEntry*> entries;
    for (const auto& category : categoryList)
        for (const auto& entry : category.presets)
            entries.push_back (&entry);
    return entries;
}

// The match is exact and case-sensitive, and the first one in manifest order wins, unavailable
// entries included; the result is null when no entry matches.
const PresetEntry* Catalogue::findByXml (const juce::String& xml) const
{
    for (const auto& category : categoryList)
        for (const auto& entry : category.presets)
            if (entry.xml == xml)
                return &entry;
    return nullptr;
}

int Catalogue::totalPresetCount() const
{
    // Unavailable entries are counted too.
    int count = 0;
    for (const auto& category : categoryList)
        count += (int) category.presets.size();
    return count;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> loadFactoryPresetXml (const juce::String& fileName)
{
    // An empty name or a missing resource gives null. A found file goes through the hardened
    // parser, unlike the manifest, and that parse may itself yield null.
    if (fileName.isEmpty())
        return nullptr;
    const auto resource = findNamedResource (resourceNameFor (fileName));
    if (resource.data == nullptr)
        return nullptr;
    return parseXmlSafely (juce::String::fromUTF8 (resource.data, resource.size));
}

} // namespace velmora::presets
