// What the editor relies on of the processor, through the processor.

#include "support/EditorFixture.h"

#include "processor/ModDestinationTable.h"
#include "ui/editor/PresetServices.h"

namespace velmora::test
{
namespace
{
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

class ProcessorServicesTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    VelmoraAudioProcessor processor;
};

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
    for (int m = 1; m <= 4; ++m)
        EXPECT_EQ (processor.parameters.getParameter ("macro" + juce::String (m) + "Value")->getValue(), 0.0f);
}

TEST_F (ProcessorServicesTest, ParameterChangesAndMacroNamesMarkThePresetModified)
{
    EXPECT_FALSE (ui::preset_services::isPresetModified (processor));
    processor.parameters.getParameter ("filterReso")->setValueNotifyingHost (0.7f);
    EXPECT_TRUE (ui::preset_services::isPresetModified (processor));

    processor.presetDirty.store (false);
    processor.setMacroName (0, "SWELL");
    EXPECT_TRUE (ui::preset_services::isPresetModified (processor));
}

TEST_F (ProcessorServicesTest, StandInPresetLoadClearsUndoAndTheModifiedFlag)
{
    auto preset = processor.parameters.copyState().createXml();
    ASSERT_NE (preset, nullptr);

    processor.undoManager.beginNewTransaction();
    processor.parameters.state.setProperty ("probe", 1, &processor.undoManager);
    processor.presetDirty.store (true);
    ASSERT_TRUE (processor.undoManager.canUndo());

    ui::preset_services::loadPresetXml (processor, juce::XmlElement ("NOTAPRESET"), false);
    EXPECT_TRUE (processor.presetDirty.load()); // not a parameter state: nothing happens
    EXPECT_TRUE (processor.undoManager.canUndo());

    ui::preset_services::loadPresetXml (processor, *preset, false);
    EXPECT_FALSE (processor.presetDirty.load());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (PresetServices, CataloguePositionCountsAcrossCategories)
{
    ui::preset_services::PresetCatalogue catalogue;
    catalogue.categories = { { "bass", "Bass", { { "a.xml", "A" }, { "b.xml", "B" } } },
                             { "lead", "Lead", {} },
                             { "fx", "FX", { { "c.xml", "C" }, { "a.xml", "A again" } } } };

    EXPECT_EQ (catalogue.totalPresetCount(), 4);
    EXPECT_EQ (ui::preset_services::positionOfFactoryFile (catalogue, "a.xml"), 1); // the first wins
    EXPECT_EQ (ui::preset_services::positionOfFactoryFile (catalogue, "c.xml"), 3);
    EXPECT_EQ (ui::preset_services::positionOfFactoryFile (catalogue, "missing.xml"), 0);
    EXPECT_EQ (ui::preset_services::positionOfFactoryFile (catalogue, ""), 0);
}

} // namespace
} // namespace velmora::test
