/*
 * Tests the preset catalogue, which parses an XML manifest of categories and preset entries and
 * exposes them through categories(), allPresets(), totalPresetCount() and findByXml(). Each
 * reading test builds a Catalogue from literal manifest text, captures what the constructor logs
 * through LogCapture, and checks both the parsed fields and the exact messages. The
 * shipped-catalogue tests use the default constructor, which reads the manifest embedded with the
 * build, and pin its categories, counts, flagships and file names. The last test checks
 * loadFactoryPresetXml with a present file and with names that must give null.
 */
#include "processor/PresetCatalogue.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using velmora::presets::Catalogue;
using velmora::test::LogCapture;

namespace
{
// Every message the catalogue logs starts with this text, so the first test builds its expected
// lines from it.
const juce::String prefix = "preset manifest: ";

// The size passed is strlen, so the terminating zero is not part of the manifest bytes; the text
// must not be null, because strlen needs a real string.
Catalogue fromText (const char* text)
{
    return Catalogue (text, (int) std::strlen (text));
}

// Expected lists go through fromUTF8 so that literals with multi-byte characters compare equal to
// the parsed strings; the given order is kept.
juce::StringArray toList (std::initializer_list<const char*> texts)
{
    juce::StringArray list;
    for (const auto* t : texts)
        list.add (juce::String::fromUTF8 (t));
    return list;
}
} // namespace

//==============================================================================
TEST (PresetCatalogueReading, AManifestThatCannotBeReadGivesAnEmptyCatalogueAndSaysWhy)
{
    // Each case pairs the input bytes and their length with the one message that reading them must
    // log.
    struct Case { const char* text; int size; const char* message; };
    const std::string broken = "<presetManifest><category id=\"a\"";
    const std::string wrongRoot = "<presetList><category id=\"a\" name=\"A\"/></presetList>";
    // A null pointer and a valid text with size zero give the same message, so a zero size counts
    // as no manifest. Truncated XML and plain text fail to parse, and well-formed XML with another
    // root element is rejected by its tag name.
    const Case cases[] {
        { nullptr, 0, "manifest_xml not embedded in BinaryData" },
        { "<presetManifest/>", 0, "manifest_xml not embedded in BinaryData" },
        { broken.c_str(), (int) broken.size(), "failed to parse embedded manifest_xml" },
        { "not xml at all", 14, "failed to parse embedded manifest_xml" },
        { wrongRoot.c_str(), (int) wrongRoot.size(), "root element is 'presetList', expected 'presetManifest'" },
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case, made before the catalogue, so each case's constructor
        // messages are checked alone.
        LogCapture log;
        const Catalogue catalogue (c.text, c.size);
        EXPECT_TRUE (catalogue.categories().empty()) << c.message;
        EXPECT_EQ (catalogue.totalPresetCount(), 0);
        // A failed read logs exactly one line and yields no categories and a total of zero.
        EXPECT_EQ (log.lines, juce::StringArray (prefix + c.message));
    }
}

TEST (PresetCatalogueReading, EntriesAndCategoriesWithMissingAttributesStayAndAreLogged)
{
    LogCapture log;
    // The first category lacks an id, the second lacks a name and has a non-numeric displayCount;
    // one entry lacks xml and the other lacks displayName.
    const auto catalogue = fromText (R"(<presetManifest>
        <category name="NO ID">
          <preset displayName="nameless file" tags="x"/>
        </category>
        <category id="no-name" displayCount="bad">
          <preset xml="init_clean.xml"/>
        </category>
      </presetManifest>)");

    // Missing attributes are logged, but neither the categories nor their entries are dropped.
    ASSERT_EQ (catalogue.categories().size(), 2u);
    EXPECT_EQ (catalogue.categories()[0].id, "");
    EXPECT_EQ (catalogue.categories()[1].name, "");
    // The unparsable displayCount "bad" reads as 0.
    EXPECT_EQ (catalogue.categories()[1].displayCount, 0);
    EXPECT_EQ (catalogue.totalPresetCount(), 2);

    // allPresets flattens the entries of all categories in manifest order, so index 0 is the
    // nameless file and index 1 is init_clean.xml.
    const auto entries = catalogue.allPresets();
    // With no xml attribute the entry looks up the empty name, which is not embedded, so it is
    // marked unavailable.
    EXPECT_FALSE (entries[0]->available) << "no file, nothing to load";
    EXPECT_TRUE (entries[1]->available);

    // The messages follow reading order: each category's check comes before its entries. The entry
    // without xml logs twice, once for the attribute and once for the empty file name. The entry
    // without displayName has an embedded file, so it logs only once.
    EXPECT_EQ (log.lines, toList ({
                              "preset manifest: category missing id",
                              "preset manifest: entry 'nameless file' missing xml attribute",
                              "preset manifest: referenced xml '' not available \xe2\x80\x94 entry 'nameless file' marked unavailable",
                              "preset manifest: category 'no-name' missing name",
                              "preset manifest: entry with xml='init_clean.xml' missing displayName attribute",
                          }));
}

TEST (PresetCatalogueReading, AnEntryWhoseFileIsNotEmbeddedIsMarkedUnavailableButListed)
{
    LogCapture log;
    // The same file may appear under several entries; only the file that is not embedded is
    // reported.
    const auto catalogue = fromText (R"(<presetManifest>
        <category id="c" name="C" displayCount="3">
          <preset xml="not_shipped.xml" displayName="ghost"/>
          <preset xml="init_clean.xml" displayName="first"/>
          <preset xml="init_clean.xml" displayName="second"/>
        </category>
      </presetManifest>)");

    // The unavailable entry still counts toward the total and is still listed.
    EXPECT_EQ (catalogue.totalPresetCount(), 3);
    EXPECT_EQ (catalogue.allPresets().size(), 3u);
    EXPECT_FALSE (catalogue.findByXml ("not_shipped.xml")->available);
    // findByXml returns the first entry whose xml matches; duplicates are neither rejected nor
    // logged.
    EXPECT_EQ (catalogue.findByXml ("init_clean.xml")->displayName, "first") << "the first match wins";
    EXPECT_EQ (catalogue.findByXml ("INIT_CLEAN.XML"), nullptr) << "names compare exactly";
    // No entry here has an empty xml name, so the empty name finds nothing.
    EXPECT_EQ (catalogue.findByXml (""), nullptr);
    EXPECT_EQ (log.lines, toList ({ "preset manifest: referenced xml 'not_shipped.xml' not available \xe2\x80\x94 "
                                    "entry 'ghost' marked unavailable" }));
}

TEST (PresetCatalogueReading, ReadsEveryFieldOfAnEntry)
{
    LogCapture log;
    // The element names Category and PRESET show that tags match without regard to case. The entry
    // adds a leading space to flagship, repeats and empty items in tags, child tags given by
    // attribute and by text, pairs missing a half, and an unknown child. The skipped element is
    // not a preset.
    const auto catalogue = fromText (R"(<presetManifest version="1">
        <Category id="c" name="C" displayCount="7">
          <PRESET xml="init_clean.xml" displayName="full" flagship=" yes" tags="a;b, a ,,">
            <description>
               Says what it is.
            </description>
            <tryThis><action> one </action><action>  </action><other>x</other><action>two</action></tryThis>
            <tags><tag name="c"/><tag> b </tag><tag>d</tag></tags>
            <signature>
              <pair label="L1" value="V1"/><pair label="L2"/><pair value="V3"/>
              <pair label="L4" value="V4"/><pair label="L5" value="V5"/><pair label="L6" value="V6"/>
            </signature>
            <preview src="init_clean_preview.png"/>
            <unknown/>
          </PRESET>
          <preset xml="init_clean.xml" displayName="text tags" flagship="false">
            <tags> e; f ,e </tags>
          </preset>
          <skipped xml="init_clean.xml"/>
        </Category>
      </presetManifest>)");

    ASSERT_EQ (catalogue.categories().size(), 1u);
    const auto& category = catalogue.categories()[0];
    // The attribute's 7 is kept, although the category holds only two entries.
    EXPECT_EQ (category.displayCount, 7) << "the display count is read, not counted";
    // The skipped element is not read as an entry, although it has an xml attribute.
    ASSERT_EQ (category.presets.size(), 2u);

    const auto& full = category.presets[0];
    // A flagship value of " yes", with its leading space, still reads as true.
    EXPECT_TRUE (full.flagship);
    // The description text is trimmed of the whitespace and line breaks around it.
    EXPECT_EQ (full.description, "Says what it is.");
    // Only action children are read, each one trimmed; the blank action and the other element are
    // dropped.
    EXPECT_EQ (full.tryThis, toList ({ "one", "two" }));
    // The attribute gives a and b first. The child tags then add c from a name attribute, b again
    // from trimmed text, which is dropped as a repeat, and d.
    EXPECT_EQ (full.tags, toList ({ "a", "b", "c", "d" }));
    ASSERT_EQ (full.signature.size(), 6u);
    // A pair missing an attribute keeps its place, with an empty string for that half.
    EXPECT_EQ (full.signature[1], std::make_pair (juce::String ("L2"), juce::String()));
    EXPECT_EQ (full.signature[2], std::make_pair (juce::String(), juce::String ("V3")));
    EXPECT_EQ (full.previewSource, "init_clean_preview.png");
    EXPECT_TRUE (full.available);

    const auto& textTags = category.presets[1];
    EXPECT_FALSE (textTags.flagship);
    // A tags child given as text splits like the attribute: " e; f ,e " gives e and f, and the
    // second e is dropped.
    EXPECT_EQ (textTags.tags, toList ({ "e", "f" }));
    EXPECT_TRUE (textTags.description.isEmpty());
    EXPECT_TRUE (textTags.signature.empty());

    // None of these odd inputs is worth a message, and six signature pairs pass silently.
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");
}

TEST (PresetCatalogueReading, TheTagAttributeSplitsAtCommasAndSemicolonsWithoutRepeats)
{
    // Splitting gives warm, dark, " warm " and empty items; trimming makes the third a repeat, and
    // the empty items are dropped.
    const auto catalogue = fromText (R"(<presetManifest><category id="c" name="C">
        <preset xml="init_clean.xml" displayName="t" tags="warm;dark, warm ,,"/>
      </category></presetManifest>)");
    EXPECT_EQ (catalogue.allPresets()[0]->tags, toList ({ "warm", "dark" }));
}

TEST (PresetCatalogueReading, OnlyZeroOrSixSignaturePairsPassWithoutAMessage)
{
    // The counts 0 and 6 are accepted. The counts 1, 3 and 7 each log one message, but their pairs
    // are kept.
    for (int pairs : { 0, 1, 3, 6, 7 })
    {
        juce::String text = R"(<presetManifest><category id="c" name="C"><preset xml="init_clean.xml" displayName="sig">)";
        text << "<signature>";
        for (int i = 0; i < pairs; ++i)
            text << "<pair label=\"l\" value=\"v\"/>";
        text << "</signature></preset></category></presetManifest>";

        LogCapture log;
        // The size is the UTF-8 byte count, which is what the constructor takes as the length.
        const Catalogue catalogue (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
        EXPECT_EQ (catalogue.allPresets()[0]->signature.size(), (size_t) pairs) << "the pairs stay";
        if (pairs == 0 || pairs == 6)
            EXPECT_TRUE (log.lines.isEmpty()) << pairs;
        else
            EXPECT_EQ (log.lines, juce::StringArray ("preset manifest: 'sig' has " + juce::String (pairs)
                                                     + " signature pairs (expected 0 or 6)"));
    }
}

//==============================================================================
// The shipped manifest, as the host and the browser see it.
TEST (ShippedCatalogue, ListsTheTwelveCategoriesAndAllTheirPresetsWithoutAMessage)
{
    LogCapture log;
    // The default constructor reads the embedded manifest; an empty log means every entry has its
    // attributes and its file.
    const Catalogue catalogue;
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");

    struct Row { const char* id; const char* name; int count; };
    const Row rows[] {
        { "init", "INIT", 6 },
        { "bass-reese", "BASS \xc2\xb7 REESE", 8 },
        { "bass-sub", "BASS \xc2\xb7 SUB", 8 },
        { "bass-mid", "BASS \xc2\xb7 MID", 9 },
        { "bass-motion", "BASS \xc2\xb7 MOTION", 9 },
        { "bass-resonant", "BASS \xc2\xb7 RESONANT", 7 },
        { "leads", "LEADS", 16 },
        { "plucks", "PLUCKS", 14 },
        { "textures", "TEXTURES \xc2\xb7 PADS", 18 },
        { "percussion", "PERCUSSION", 8 },
        { "fx", "FX", 12 },
        { "performance", "PERFORMANCE", 13 },
    };
    const auto& categories = catalogue.categories();
    // Categories keep manifest order, so they are compared row by row.
    ASSERT_EQ (categories.size(), std::size (rows));
    for (size_t i = 0; i < categories.size(); ++i)
    {
        EXPECT_EQ (categories[i].id, rows[i].id);
        EXPECT_EQ (categories[i].name, juce::String::fromUTF8 (rows[i].name));
        EXPECT_EQ (categories[i].displayCount, rows[i].count);
        // In the shipped manifest each displayCount equals the real number of entries.
        EXPECT_EQ ((int) categories[i].presets.size(), rows[i].count) << rows[i].id;
    }

    // The row counts sum to 128: 6+8+8+9+9+7+16+14+18+8+12+13.
    EXPECT_EQ (catalogue.totalPresetCount(), 128);
    int flagships = 0, withActions = 0;
    std::map<juce::String, int> files;
    for (const auto* entry : catalogue.allPresets())
    {
        EXPECT_TRUE (entry->available) << entry->xml;
        EXPECT_TRUE (entry->description.isNotEmpty()) << entry->xml;
        EXPECT_FALSE (entry->tags.isEmpty()) << entry->xml;
        // No shipped entry has a signature or a preview image.
        EXPECT_TRUE (entry->signature.empty() && entry->previewSource.isEmpty());
        flagships += entry->flagship ? 1 : 0;
        withActions += entry->tryThis.isEmpty() ? 0 : 1;
        ++files[entry->xml];
    }
    EXPECT_EQ (flagships, 15);
    EXPECT_EQ (withActions, 9);
    // Keys of the map are distinct file names, so 128 keys for 128 entries means no file is
    // shared.
    EXPECT_EQ (files.size(), 128u) << "every entry has a file of its own";
}

TEST (ShippedCatalogue, FileNamesFollowTheDisplayNameExceptTheNamedOnes)
{
    // Display names whose file does not follow the rule below, each mapped to its actual file.
    const std::map<juce::String, juce::String> exceptions {
        { "warm twin drift", "reese_classic.xml" },        { "crate dust loop", "reese_uk_modern.xml" },
        { "vowel furnace", "formant_growl.xml" },          { "chrome throat", "neuro_reef.xml" },
        { "folded glass bass", "jungle_razor_reese.xml" }, { "iron corridor", "darkside_roll_reese.xml" },
        { "split foundation", "glass_jungle_reese.xml" },  { "concrete mouth", "neuro_velmora_fold.xml" },
        { "stacked siren low", "hoover_classic.xml" },     { "clocked undercurrent", "wobble_lfo.xml" },
        { "303 shadow slide", "acid_shadow_slide.xml" },   { "low mallet", "mallet_low.xml" },
        { "cosmic bell", "bell_cosmic.xml" },              { "sustained acid pad", "sustain_acid_pad.xml" },
        { "dissonant minor", "dissonant_minor_pad.xml" },  { "wind atmosphere", "wind_atmos.xml" },
        { "acid sequence 303", "acid_seq_303.xml" },       { "dub sub pulse", "dub_sub_pulse_seq.xml" },
        { "bell motif", "bell_motif_seq.xml" },            { "tine arp cascade", "arp_tine_cascade.xml" },
        { "chip arp chaos", "arp_chip_chaos.xml" },        { "choir arp drift", "arp_choir_drift.xml" },
    };
    ASSERT_EQ (exceptions.size(), 22u);

    const Catalogue catalogue;
    int excepted = 0;
    for (const auto* entry : catalogue.allPresets())
    {
        if (const auto it = exceptions.find (entry->displayName); it != exceptions.end())
        {
            EXPECT_EQ (entry->xml, it->second);
            ++excepted;
        }
        else
        {
            // The rule replaces spaces with underscores and appends .xml; for example, "init
            // clean" becomes "init_clean.xml".
            EXPECT_EQ (entry->xml, entry->displayName.replaceCharacter (' ', '_') + ".xml");
        }
    }
    // The number of entries that matched an exception must be 22.
    EXPECT_EQ (excepted, 22);

    // The lambda dereferences findByXml's result directly, so each name in the list must exist in
    // the catalogue.
    const auto flagship = [&catalogue] (const char* xml) { return catalogue.findByXml (xml)->flagship; };
    // These are the fifteen flagships counted by the previous test.
    for (const char* xml : { "reese_classic.xml", "dub_glacier.xml", "hoover_classic.xml", "wobble_lfo.xml",
                             "acid_diode_squelch.xml", "widescreen_lead.xml", "pd_resonant.xml", "tine_ep.xml",
                             "bell_cosmic.xml", "tape_warble.xml", "pure_drone.xml", "snare_pd.xml",
                             "bass_impact.xml", "acid_seq_303.xml", "arp_tine_cascade.xml" })
        EXPECT_TRUE (flagship (xml)) << xml;
    // The first entry of the first category is the initial patch.
    EXPECT_EQ (catalogue.allPresets().front()->xml, "init_clean.xml");
    EXPECT_EQ (catalogue.allPresets().front()->displayName, "init clean");
}

TEST (FactoryPresetFiles, LoadByFileNameAndRefuseWhatIsNotThere)
{
    // The preset file's root is PARAMS, the same type as the processor's parameter state.
    const auto init = velmora::presets::loadFactoryPresetXml ("init_clean.xml");
    ASSERT_NE (init, nullptr);
    EXPECT_EQ (init->getTagName(), "PARAMS");

    // The name must match exactly, extension included; the empty name, a bare stem and an unknown
    // file all give null.
    for (const char* name : { "", "init_clean", "missing.xml" })
        EXPECT_EQ (velmora::presets::loadFactoryPresetXml (name), nullptr) << name;
}
