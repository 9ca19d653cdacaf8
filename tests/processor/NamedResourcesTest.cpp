/*
 * Checks the resources compiled into BinaryData. Lookups go by resource name, such as
 * init_clean_xml, and not by file name, and a name is picked by its hash alone. The resource list
 * holds exactly the presets, the manifest, the learning file, the icon and the previews. The
 * placeholder files parse as XML, SVG or PNG. Each test calls the lookUp wrapper, so every lookup
 * starts from the same sentinel size.
 */
#include "processor/PresetCatalogue.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Sets size to -1 before the call, so a miss that leaves size untouched cannot pass for one that
// reports 0 bytes. Every miss below expects exactly 0.
const char* lookUp (const char* name, int& size)
{
    size = -1;
    return BinaryData::getNamedResource (name, size);
}

// Two names with one hash: raising a character by one and lowering the next by 31 keeps h x 31 + b.
std::string collidingName (std::string name)
{
    // Needs at least two characters. For "manifest_xml" the last two, 'm' and 'l', become 'n' and
    // 'M', giving "manifest_xnM". With a hash h x 31 + b, the first change adds 31 to the hash and
    // the second takes 31 away.
    const auto n = name.size();
    name[n - 2] = (char) (name[n - 2] + 1);
    name[n - 1] = (char) (name[n - 1] - 31);
    return name;
}
} // namespace

TEST (NamedResources, AreFoundByTheirResourceNameNotTheirFileName)
{
    int size = 0;
    // The dotted file name is no key, so this misses and writes 0 over the sentinel.
    EXPECT_EQ (lookUp ("init_clean.xml", size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_NE (lookUp ("init_clean_xml", size), nullptr);
    EXPECT_GT (size, 0);

    // An empty name, a bare prefix of "manifest_xml", a name with one extra character, and a name
    // with no resource must all miss in the same way.
    for (const char* name : { "", "manifest", "init_clean_xml_", "nothing_here_png" })
    {
        EXPECT_EQ (lookUp (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }
    // A null name must also miss and report 0 bytes.
    EXPECT_EQ (lookUp (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (NamedResources, SelectByTheHashAloneSoACollidingNameFindsTheSameResource)
{
    for (const std::string name : { "manifest_xml", "init_clean_xml", "learning_xml" })
    {
        const auto other = collidingName (name);
        // If collidingName changed nothing, the equality below would pass trivially.
        ASSERT_NE (other, name);
        int size = 0, otherSize = 0;
        const auto* data = lookUp (name.c_str(), size);
        ASSERT_NE (data, nullptr) << name;
        // The same pointer, not merely equal bytes: both names reach the one entry, so the lookup
        // never compares the full text of the name.
        EXPECT_EQ (lookUp (other.c_str(), otherSize), data) << other;
        EXPECT_EQ (otherSize, size);
    }
}

TEST (NamedResources, HoldExactlyThePresetsManifestLearningCatalogueBrandMarkAndPreviews)
{
    // 195 = 128 presets + 64 previews + manifest, learning and icon. The names.size() check below
    // then shows that no two entries share a name.
    ASSERT_EQ (BinaryData::namedResourceListSize, 195);

    std::set<std::string> names;
    int presets = 0, previews = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const std::string name = BinaryData::namedResourceList[i];
        const std::string file = BinaryData::originalFilenames[i];
        names.insert (name);
        // resourceNameFor must give the same resource name as the generated list for every file in
        // it.
        EXPECT_EQ (velmora::presets::resourceNameFor (file).toStdString(), name);

        int size = 0;
        EXPECT_NE (lookUp (name.c_str(), size), nullptr) << name;
        EXPECT_GT (size, 0) << name;

        // "_preview.png" is 12 characters long, so size > 12 requires a stem before it. Any other
        // XML except the manifest and learning files counts as a preset, init_clean.xml included.
        // The icon counts as neither.
        if (file.size() > 12 && file.ends_with ("_preview.png"))
            ++previews;
        else if (file.ends_with (".xml") && file != "manifest.xml" && file != "learning.xml")
            ++presets;
    }
    EXPECT_EQ (names.size(), 195u);
    EXPECT_EQ (presets, 128);
    EXPECT_EQ (previews, 64);
    for (const char* name : { "manifest_xml", "learning_xml", "icon_svg", "init_clean_xml" })
        EXPECT_EQ (names.count (name), 1u) << name;
}

TEST (NamedResources, PlaceholdersAreValidFilesOfTheirKind)
{
    int size = 0;
    const auto* learning = lookUp ("learning_xml", size);
    // The size bounds the text that is read from the resource bytes.
    const auto learningXml = juce::parseXML (juce::String::fromUTF8 (learning, size));
    ASSERT_NE (learningXml, nullptr);
    EXPECT_EQ (learningXml->getTagName(), "learning");

    const auto* icon = lookUp ("icon_svg", size);
    const auto iconXml = juce::parseXML (juce::String::fromUTF8 (icon, size));
    ASSERT_NE (iconXml, nullptr);
    EXPECT_EQ (iconXml->getTagName(), "svg");
    EXPECT_EQ (iconXml->getStringAttribute ("viewBox"), "0 0 1024 1024");

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        if (! name.endsWith ("_preview_png"))
            continue;
        const auto* png = lookUp (name.toRawUTF8(), size);
        // With false the stream keeps no copy and reads the static resource bytes in place.
        juce::MemoryInputStream stream (png, (size_t) size, false);
        EXPECT_TRUE (juce::PNGImageFormat().decodeImage (stream).isValid()) << name;
    }
}
