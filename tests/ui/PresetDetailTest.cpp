// What the browser's detail column reads from a preset and shows of it.

#include "support/BrowserFixture.h"

#include "kit/support/PixelProbes.h"
#include "ui/editor/Palette.h"
#include "ui/editor/PresetDetail.h"

namespace velmora::test
{
namespace
{
using ui::views::PresetDetail;
using ui::views::presetDetailFrom;

// Wraps the children in a PARAMS root, so each case reads like a saved preset. rootAttributes goes
// raw into the opening tag. A malformed fragment parses to a null pointer, and detailOf passes it
// on unchecked.
std::unique_ptr<juce::XmlElement> document (const juce::String& inside, const juce::String& rootAttributes = {})
{
    return juce::parseXML ("<PARAMS " + rootAttributes + ">" + inside + "</PARAMS>");
}

// Emits one PARAM per pair, in the given order and with duplicate ids kept, so tests can check
// which of two equal ids counts. Ids and values go in unescaped, so they must hold no quotes or
// angle brackets.
juce::String params (std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::String text;
    for (const auto& [id, value] : values)
        text << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";
    return text;
}

// The entry carries only a file name. The parsed document goes straight to presetDetailFrom, so no
// file is read, and xml lives until that call returns.
PresetDetail detailOf (const juce::String& inside, const juce::String& rootAttributes = {})
{
    presets::PresetEntry entry;
    entry.xml = "fixture.xml";
    const auto xml = document (inside, rootAttributes);
    return presetDetailFrom (entry, xml.get());
}

// Flattens routes to "source>destination depth", with the depth at two decimals, joined by ", ".
// For example -0.4 reads "LFO1>CUTOFF -0.40". No routes gives an empty string.
juce::String routeText (const PresetDetail& detail)
{
    juce::StringArray rows;
    for (const auto& route : detail.routes)
        rows.add (route.source + ">" + route.destination + " " + juce::String (route.depth, 2));
    return rows.joinIntoString (", ");
}

TEST (PresetDetailRead, BlocksFollowTheParameterValues)
{
    struct Case { juce::String params; const char* blocks; };
    // With no parameters, the defaults give OSC 1 and FILTER. In the level case, the sub at -79
    // stays while the noise at -80 and osc 1 at -85 drop out. Drive at 0.06, or mbdEnable alone,
    // adds DRIVE. Post EQ and delay together still make a single FX block.
    const Case cases[] {
        { {}, "OSC 1,FILTER" },
        { params ({ { "filterEnabled", "0" }, { "filterCutoff", "12000" } }), "OSC 1,FILTER" }, // disabled but closed
        { params ({ { "filterEnabled", "0" } }), "OSC 1" },
        { params ({ { "osc1Level", "-85" }, { "osc2Level", "-60" }, { "subLevel", "-79" }, { "noiseLevel", "-80" } }),
          "OSC 2,SUB,FILTER" },
        { params ({ { "drive", "0.06" } }), "OSC 1,FILTER,DRIVE" },
        { params ({ { "mbdEnable", "1" } }), "OSC 1,FILTER,DRIVE" },
        { params ({ { "postEqEnable", "1" }, { "delayEnable", "1" } }), "OSC 1,FILTER,FX" },
        { params ({ { "osc1Level", "nan" } }), "OSC 1,FILTER" }, // a broken value counts as missing
        { params ({ { "osc2Level", "-10" }, { "osc2Level", "-90" } }), "OSC 1,OSC 2,FILTER" }, // the first value counts
        { params ({ { "", "1" }, { "drive", "1" } }), "OSC 1,FILTER,DRIVE" }, // a value without an id is skipped
    };
    // Streaming c.params labels the failing case with its own parameter text.
    for (const auto& c : cases)
        EXPECT_EQ (detailOf (c.params).blocks.joinIntoString (","), c.blocks) << c.params;
}

TEST (PresetDetailRead, RoutesSkipTinyDepthsAndStopAtFive)
{
    struct Case { juce::String params; const char* routes; };
    // A depth of 0.0005 is too small to keep, and source 0 makes no route even at full depth.
    // Numbers the reader cannot name fall back to "SRC n" and "DEST n". Fractional source and
    // destination values still resolve to named entries.
    const Case cases[] {
        { params ({ { "mod1Source", "5" }, { "mod1Target1Dest", "1" }, { "mod1Target1Depth", "0.0005" } }), "" },
        { params ({ { "mod1Source", "5" }, { "mod1Target1Dest", "1" }, { "mod1Target1Depth", "-0.4" } }),
          "LFO1>CUTOFF -0.40" },
        { params ({ { "mod1Source", "0" }, { "mod1Target1Dest", "1" }, { "mod1Target1Depth", "1" } }), "" },
        { params ({ { "mod2Source", "20" }, { "mod2Target3Dest", "70" }, { "mod2Target3Depth", "0.5" } }),
          "SRC 20>DEST 70 0.50" },
        { params ({ { "mod3Source", "12.6" }, { "mod3Target1Dest", "58.2" }, { "mod3Target1Depth", "1" } }),
          "M1>OSC2 FINE 1.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (routeText (detailOf (c.params)), c.routes) << c.params;

    // Builds two active slots, each with three targets at depth 0.5 and destinations 1 to 3, six
    // routes in all. Only five are kept, in slot then target order. The fifth is therefore slot
    // 2's target 2, whose destination value 2 is expected to read DRIVE.
    juce::String six;
    for (int slot = 1; slot <= 2; ++slot)
    {
        // Source value 1 is non-zero, so each slot counts as active.
        six << params ({ { slot == 1 ? "mod1Source" : "mod2Source", "1" } });
        for (int target = 1; target <= 3; ++target)
        {
            const auto prefix = "mod" + juce::String (slot) + "Target" + juce::String (target);
            six << "<PARAM id=\"" << prefix << "Dest\" value=\"" << juce::String (target) << "\"/>"
                << "<PARAM id=\"" << prefix << "Depth\" value=\"0.5\"/>";
        }
    }
    const auto detail = detailOf (six);
    ASSERT_EQ (detail.routes.size(), 5u);
    EXPECT_EQ (detail.routes.back().destination, "DRIVE") << "slot 2's second target is the fifth";
}

TEST (PresetDetailRead, MacrosTakeNamesAndAssignmentsWithTheirFallbacks)
{
    // The first child has no index and lands in slot 0. Index 7 lies outside the four slots and is
    // dropped. The last child names slot 1 but has an empty dest, so slot 1 stays at its defaults.
    const auto detail = detailOf ("<MACROS>"
                                  "<MACRO name=\"Bite\" dest=\"driveMix\" depth=\"0.3\" value=\"1.5\"/>"
                                  "<MACRO index=\"7\" name=\"Nope\" dest=\"drive\"/>"
                                  "<MACRO dest=\"  filterCutoff \" value=\"0.25\"/>"
                                  "<MACRO index=\"1\" dest=\"\"/>"
                                  "</MACROS>");
    struct Row { const char* name; const char* assignment; float value; bool assigned; };
    // The expected rows show names uppercased, dest ids split into upper-case words with the
    // surrounding spaces trimmed, and a value of 1.5 clamped to 1.0. Slots that give no name keep
    // a default one.
    const Row expected[] {
        { "BITE", "DRIVE MIX", 1.0f, true },
        { "MOTION", "UNASSIGNED", 0.0f, false },     // index 1 names nothing new
        { "WEIGHT", "FILTER CUTOFF", 0.25f, true },  // third child: the counter counted the skipped one
        { "AIR", "UNASSIGNED", 0.0f, false },
    };
    // Indexes macros directly, so the detail must always hold at least four slots.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (detail.macros[i].name, expected[i].name) << i;
        EXPECT_EQ (detail.macros[i].assignment, expected[i].assignment) << i;
        EXPECT_FLOAT_EQ (detail.macros[i].value, expected[i].value) << i;
        EXPECT_EQ (detail.macros[i].assigned, expected[i].assigned) << i;
    }
    EXPECT_FLOAT_EQ (detail.macros[0].depth, 0.3f);

    // A document with no MACROS element still fills every slot with its default name, unassigned.
    const auto none = detailOf ({});
    EXPECT_EQ (none.macros[3].name, "AIR");
    EXPECT_FALSE (none.macros[3].assigned);
}

TEST (PresetDetailRead, MetadataPrefersAttributesOverElements)
{
    struct Case { const char* attributes; const char* inside; const char* author; const char* date; const char* pack; };
    // Root attributes win over child elements for author, pack and date. For the date, modified
    // beats created, as attributes or as elements. Element text is trimmed, so " Bob " reads "Bob"
    // and " 2026 " reads "2026".
    const Case cases[] {
        { "author=\"Ann\" created=\"2024\" pack=\"P1\"", "<author>Bob</author><pack>P2</pack>", "Ann", "2024", "P1" },
        { "modified=\"2025\" created=\"2024\"", "<author> Bob </author><pack>P2</pack>", "Bob", "2025", "P2" },
        { "", "<created>2023</created><modified> 2026 </modified>", "", "2026", "" },
        { "", "<created>2023</created>", "", "2023", "" },
        // Among the PARAM rows, the first element of each name counts.
        { "", "<PARAM id=\"drive\" value=\"0\"/><author>Cy</author><PARAM id=\"x\" value=\"1\"/><author>Di</author>"
              "<pack>P3</pack><pack>P4</pack>", "Cy", "", "P3" },
    };
    for (const auto& c : cases)
    {
        const auto detail = detailOf (c.inside, c.attributes);
        EXPECT_EQ (detail.author, c.author) << c.attributes;
        EXPECT_EQ (detail.date, c.date) << c.attributes;
        EXPECT_EQ (detail.pack, c.pack) << c.attributes;
    }
}

TEST (PresetDetailRead, AnUnreadablePresetShowsUnavailableAndTheDefaults)
{
    presets::PresetEntry entry;
    entry.xml = "no_such_preset.xml";
    // The expected tags show trimming, upper-casing and case-insensitive deduplication, with the
    // empty tag dropped. UNAVAILABLE is added because the file cannot be read. Without a document,
    // blocks and routes stay empty, but the macros still carry their default names.
    entry.tags = { " bass ", "Bass", "", "dark" };
    const auto detail = ui::views::readPresetDetail (&entry);

    EXPECT_EQ (detail.tags.joinIntoString (","), "BASS,DARK,UNAVAILABLE");
    EXPECT_TRUE (detail.blocks.isEmpty());
    EXPECT_TRUE (detail.routes.empty());
    EXPECT_EQ (detail.macros[0].name, "GROW");
    // A null entry gives no tags at all, not even UNAVAILABLE.
    EXPECT_TRUE (ui::views::readPresetDetail (nullptr).tags.isEmpty());
}

TEST (PresetDetailRead, UserFieldsComeFromAttributesAndChildElements)
{
    struct Case { const char* xml; const char* tags; const char* description; const char* preview; };
    // The tags attribute splits on commas and semicolons and comes first. Child tags follow, taken
    // from a tag's name attribute or its trimmed text, or from a tags element's own text. Unlike
    // the detail, case is kept. A value of only separators yields nothing. Among PARAM rows, the
    // first element of each name counts.
    const Case cases[] {
        { "<PARAMS tags=\"a, b;c\"><tags><tag name=\"d\"/><tag> e </tag></tags></PARAMS>", "a|b|c|d|e", "", "" },
        { "<PARAMS><tags>x; y ,z</tags><description>  Warm  </description><preview src=\"p.wav\"/></PARAMS>",
          "x|y|z", "Warm", "p.wav" },
        { "<PARAMS tags=\" ,;\"/>", "", "", "" },
        { "<PARAMS><PARAM id=\"drive\" value=\"0\"/><description>First</description><description>Second</description>"
          "<tags>one</tags><tags>two</tags><PARAM id=\"x\" value=\"1\"/><preview src=\"a.png\"/><preview src=\"b.png\"/></PARAMS>",
          "one", "First", "a.png" },
    };
    for (const auto& c : cases)
    {
        presets::PresetEntry entry;
        // The parse result is dereferenced unchecked, so every case string must be well-formed
        // XML.
        ui::views::readUserPresetFields (entry, *juce::parseXML (c.xml));
        EXPECT_EQ (entry.tags.joinIntoString ("|"), c.tags) << c.xml;
        EXPECT_EQ (entry.description, c.description) << c.xml;
        EXPECT_EQ (entry.previewSource, c.preview) << c.xml;
    }
}

//==============================================================================
class DetailPanelTest : public BrowserTest
{
protected:
    // A fixed size keeps the painted layout and the chip positions the tests check the same on
    // every run.
    DetailPanelTest() { panel.setBounds (0, 0, 432, 776); }

    // Copies the catalogue entry, or returns a default entry for a name the catalogue lacks. The
    // tests keep these copies as locals and pass their addresses to setEntry.
    presets::PresetEntry factory (const char* xml)
    {
        const auto* entry = catalogue.findByXml (xml);
        return entry != nullptr ? *entry : presets::PresetEntry {};
    }

    juce::Image paintPanel() { return skelda::widgets::test::snapshot (panel); }

    // BrowserTest is a base, so its processor exists before this member is built from it.
    ui::views::DetailPanel panel { processor };
};

TEST_F (DetailPanelTest, ButtonsTellWhatCanBeDoneWithTheEntry)
{
    const auto candidate = factory ("acid_lead_303.xml");
    const auto missing = factory ("missing_file.xml");

    struct Case
    {
        const char* name;
        const presets::PresetEntry* entry;
        bool favourite, current;
        const char* loadText; bool loadEnabled; const char* loadTip;
        bool starEnabled; const char* starTip;
        const char* previewTip;
    };
    // No entry disables load and favourite and shows the empty state. The loaded entry reads
    // CURRENTLY LOADED with load disabled. A missing file disables load but keeps the favourite
    // button on. The favourite tooltip follows the favourite flag.
    const Case cases[] {
        { "none", nullptr, false, false, "LOAD CANDIDATE", false, "Select a preset to load it.", false,
          "Select a preset to mark as favourite", "No audio preview included with this preset" },
        { "candidate", &candidate, true, false, "LOAD CANDIDATE", true, "Commit the selected browser candidate.", true,
          "Remove from favourites", "Preview this preset" },
        { "current", &candidate, false, true, "CURRENTLY LOADED", false, "This preset is already loaded.", true,
          "Add to favourites", "Preview this preset" },
        { "missing", &missing, false, false, "LOAD CANDIDATE", false, "This preset file is unavailable.", true,
          "Add to favourites", "No audio preview included with this preset" },
    };
    for (const auto& c : cases)
    {
        // One panel serves every case in turn, so each setEntry must fully replace the previous
        // entry's texts and states.
        panel.setEntry (c.entry, "LEADS", c.favourite, c.current);
        EXPECT_EQ (panel.getLoadButton().getButtonText(), c.loadText) << c.name;
        EXPECT_EQ (panel.getLoadButton().isEnabled(), c.loadEnabled) << c.name;
        EXPECT_EQ (panel.getLoadButton().getTooltip(), c.loadTip) << c.name;
        EXPECT_EQ (panel.getFavouriteButton().isEnabled(), c.starEnabled) << c.name;
        EXPECT_EQ (panel.getFavouriteButton().getTooltip(), c.starTip) << c.name;
        EXPECT_EQ (panel.getPreviewButton().getTooltip(), c.previewTip) << c.name;
        EXPECT_EQ (panel.getEmptyState().isVisible(), c.entry == nullptr) << c.name;
    }
}

TEST_F (DetailPanelTest, TagChipsFitTheHeaderAndClickThroughToTheFilter)
{
    const auto entry = factory ("init_reese.xml"); // tags REESE, BASS
    panel.setEntry (&entry, "BASS", false, false);
    // Painting comes first, so the chip areas read next come from a drawn frame.
    paintPanel();

    const auto& chips = panel.getTagAreas();
    ASSERT_EQ (chips.size(), 2u);
    for (const auto& chip : chips)
    {
        // Each chip's top must be at least 112 and its bottom no lower than 24 plus headerHeight,
        // which keeps the chips inside the header.
        EXPECT_GE (chip.area.getY(), 24.0f + 48.0f + 8.0f + 24.0f + 8.0f);
        EXPECT_LE (chip.area.getBottom(), 24.0f + (float) ui::views::DetailPanel::headerHeight);
    }

    juce::StringArray clicked;
    panel.onTagClicked = [&] (const juce::String& tag) { clicked.add (tag); };
    skelda::widgets::test::SyntheticMouse mouse (panel);
    mouse.click (chips[1].area.getCentre());
    // This click lands away from any chip and must report nothing. Only the click on the second
    // chip reports its tag, BASS.
    mouse.click ({ 200.0f, 500.0f });
    EXPECT_EQ (clicked, juce::StringArray { "BASS" });
}

TEST_F (DetailPanelTest, FourOfTheFiveKeptRoutesAreDrawnWithTheDepthColour)
{
    juce::String rows = params ({ { "mod1Source", "5" } });
    // Six targets on one active slot. Reading keeps five routes and the panel draws four, and the
    // first, negative route's bar is checked by colour below.
    const float depths[] { -0.4f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    for (int target = 1; target <= 6; ++target)
        rows << "<PARAM id=\"mod1Target" << target << "Dest\" value=\"" << target << "\"/>"
             << "<PARAM id=\"mod1Target" << target << "Depth\" value=\"" << depths[target - 1] << "\"/>";
    // Written to disk and read back, so the detail comes through the user-preset path, not the
    // catalogue.
    const auto file = writeUserPreset ("Routes.xml", "displayName=\"Routes\"", rows);
    const auto entry = ui::views::readUserPresetEntry (file);

    panel.setEntry (&entry, "USER", false, false);
    const auto image = paintPanel();
    EXPECT_EQ (panel.getDetail().routes.size(), 5u);
    EXPECT_EQ (panel.getDrawnRouteCount(), 4);

    // The negative first route paints its bar in the modulation-ring colour.
    const auto modRing = ui::Palette::colour (ui::palette_tokens::accentModRing);
    // More than 20 pixels within 3 of the ring colour show that the bar was painted.
    EXPECT_GT (skelda::widgets::test::countPixels (image, skelda::widgets::test::isNear (modRing, 3)), 20);
}

TEST_F (DetailPanelTest, PreviewKeepsPlayingWhenItsEntryIsShownAgain)
{
    const auto acid = factory ("acid_lead_303.xml");
    const auto sub = factory ("init_sub.xml");
    panel.setEntry (&acid, "LEADS", false, false);
    panel.getPreviewButton().onClick();
    ASSERT_TRUE (panel.getPreview().isRunning());

    // Showing the same entry again with only the favourite flag changed must not stop the
    // audition. Switching to another entry stops it and resets the tooltip.
    panel.setEntry (&acid, "LEADS", true, false);
    EXPECT_TRUE (panel.getPreview().isRunning());
    EXPECT_EQ (panel.getPreviewButton().getTooltip(), "Stop preview");

    panel.setEntry (&sub, "BASS", false, false);
    EXPECT_FALSE (panel.getPreview().isRunning());
    EXPECT_EQ (panel.getPreviewButton().getTooltip(), "Preview this preset");
}

} // namespace
} // namespace velmora::test
