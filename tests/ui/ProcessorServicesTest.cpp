// What the editor relies on of the processor, through the processor.

#include "support/EditorFixture.h"

#include "processor/ModDestinationTable.h"
#include "ui/editor/PresetPosition.h"

namespace velmora::test
{
namespace
{
// The same id passed as a juce::String and as a raw pointer must give the same destination. Rows
// expecting 0 include an empty id, an upper-case id and one with a trailing space, so a match must
// be exact.
TEST (ProcessorServices, DestinationLookupsByStringAndPointer)
{
    struct Row
    {
        const char* id;
        int destination;
    };
    const Row rows[] {
        { "filterCutoff", 1 },   { "drive", 2 },          { "filterReso", 14 },     { "filterEnvAmount", 15 },
        { "lfo1Rate", 17 },      { "lfo1Depth", 18 },     { "feedbackAmount", 28 }, { "osc1DcwAttack", 35 },
        { "osc1DcwRelease", 38 }, { "osc2DcwAttack", 39 }, { "osc2DcwRelease", 42 }, { "ampAttack", 43 },
        { "ampRelease", 46 },    { "filterAttack", 47 },  { "filterRelease", 50 },  { "driveMix", 0 },
        { "lfo1Phase", 0 },      { "velToAmpEnv", 0 },    { "noiseHpf", 0 },        { "subDriveSend", 0 },
        { "", 0 },               { "FILTERCUTOFF", 0 },   { "filterCutoff ", 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        EXPECT_EQ (modDestinationForParamId (juce::String (row.id)), row.destination);
        EXPECT_EQ (modDestinationForParamId (row.id), row.destination);
    }
}

// The GUI initialiser is declared before the processor, so it is built first and destroyed last.
class ProcessorServicesTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    VelmoraAudioProcessor processor;
};

// Indices -1, 4 and 100 lie outside 0 to 3. Each getter must give an empty name, 0 or false. The
// setters and randomiseMacro must change nothing: the four names stay as they were, the preset is
// not marked modified, and every macroNValue parameter stays at 0.
TEST_F (ProcessorServicesTest, MacroIndicesOutsideZeroToThreeAreIgnored)
{
    const auto names = [this]
    {
        juce::StringArray all;
        for (int m = 0; m < 4; ++m)
            all.add (processor.getMacroName (m));
        return all;
    };
    const auto before = names();

    for (int macro : { -1, 4, 100 })
    {
        SCOPED_TRACE (macro);
        EXPECT_TRUE (processor.getMacroName (macro).isEmpty());
        EXPECT_EQ (processor.getMacroValue (macro), 0.0f);
        EXPECT_FALSE (processor.macroHasTargets (macro));
        processor.setMacroName (macro, "X");
        processor.setMacroValue (macro, 0.9f, 0);
        processor.setMacroValue (macro, 0.9f, 2);
        processor.randomiseMacro (macro, 1.0f);
    }

    EXPECT_EQ (names(), before);
    EXPECT_FALSE (processor.presetDirty.load());
    // Parameter ids count macros from 1 (macro1Value to macro4Value), while the processor's macro
    // calls count from 0.
    for (int m = 1; m <= 4; ++m)
        EXPECT_EQ (processor.parameters.getParameter ("macro" + juce::String (m) + "Value")->getValue(), 0.0f);
}

// Either a parameter change that notifies the host or a macro rename must set presetDirty.
TEST_F (ProcessorServicesTest, ParameterChangesAndMacroNamesMarkThePresetModified)
{
    EXPECT_FALSE (processor.presetDirty.load());
    processor.parameters.getParameter ("filterReso")->setValueNotifyingHost (0.7f);
    EXPECT_TRUE (processor.presetDirty.load());

    // The flag is cleared first, so the next check shows that setMacroName alone sets it again.
    processor.presetDirty.store (false);
    processor.setMacroName (0, "SWELL");
    EXPECT_TRUE (processor.presetDirty.load());
}

TEST_F (ProcessorServicesTest, PresetLoadClearsUndoTheModifiedFlagAndTheMacroValues)
{
    auto preset = processor.createPresetXml();
    ASSERT_NE (preset, nullptr);

    processor.undoManager.beginNewTransaction();
    // Setting a property through the undo manager gives the load some undo history to clear.
    processor.parameters.state.setProperty ("probe", 1, &processor.undoManager);
    processor.parameters.getParameter ("macro2Value")->setValueNotifyingHost (0.8f);
    ASSERT_TRUE (processor.presetDirty.load());
    ASSERT_TRUE (processor.undoManager.canUndo());

    // The preset was captured before these changes. Loading it must clear the undo history and the
    // modified flag, and must leave macro2Value at 0.
    processor.loadPresetXml (*preset, false);
    EXPECT_FALSE (processor.presetDirty.load());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (processor.parameters.getParameter ("macro2Value")->getValue(), 0.0f);
}

TEST_F (ProcessorServicesTest, NameSourceAndModifiedFlagFollowTheRules)
{
    processor.presetDirty.store (true);
    // Choosing a preset by name and source clears a modified flag that was set.
    processor.setPresetNameAndSource ("Sub Floor", "factory:sub_floor.xml");
    EXPECT_EQ (processor.getPresetName(), "Sub Floor");
    EXPECT_EQ (processor.getPresetSource(), "factory:sub_floor.xml");
    EXPECT_FALSE (processor.presetDirty.load()); // a newly chosen preset is unmodified

    // A rename keeps the source.
    processor.setPresetName ("Renamed");
    EXPECT_EQ (processor.getPresetName(), "Renamed");
    EXPECT_EQ (processor.getPresetSource(), "factory:sub_floor.xml");
}

// Factory positions count from 1 in catalogue order, so all[0] is 1 and all[2] is 3. An unknown or
// empty file name gives 0. findFactoryEntry matches either the display name or the xml name, and
// gives nullptr when neither matches.
TEST (PresetPosition, CountsAcrossCategoriesInManifestOrder)
{
    const presets::Catalogue catalogue;
    const auto all = catalogue.allPresets();
    ASSERT_GE (all.size(), 3u);

    EXPECT_EQ (ui::positionOfFactoryFile (catalogue, all[0]->xml), 1);
    EXPECT_EQ (ui::positionOfFactoryFile (catalogue, all[2]->xml), 3);
    EXPECT_EQ (ui::positionOfFactoryFile (catalogue, "missing.xml"), 0);
    EXPECT_EQ (ui::positionOfFactoryFile (catalogue, ""), 0);

    EXPECT_EQ (ui::findFactoryEntry (catalogue, all[2]->displayName), all[2]);
    EXPECT_EQ (ui::findFactoryEntry (catalogue, all[2]->xml), all[2]);
    EXPECT_EQ (ui::findFactoryEntry (catalogue, "no such preset"), nullptr);
}

} // namespace
} // namespace velmora::test
