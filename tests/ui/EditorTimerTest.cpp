/*
 * Checks that the footer and the tutorial state pick up processor changes only as editor messages
 * run. Each test changes the processor and then waits with pumpUntil. The fixed pump (150) waits
 * check that something does not happen within that time.
 */
#include "support/EditorFixture.h"

#include "kit/Toast.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/RouteFunctions.h"

namespace velmora::test
{
namespace
{
class EditorTimerTest : public EditorTest
{
protected:
    // Every test starts with an open editor.
    EditorTimerTest() { openEditor(); }

    // Converts real units to the normalised value and notifies the host, as an automation change
    // would.
    void setUnits (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void routeLfoToCutoff()
    {
        // An ASSERT inside a helper returns only from the helper, so the calling test goes on
        // after a failure.
        ASSERT_TRUE (ui::matrix::assignRoute (processor, 5, modDestinationForParamId ("filterCutoff")));
    }
};

TEST_F (EditorTimerTest, VoiceModeFollowsTheLegatoValue)
{
    auto& footer = editor->getFooter();
    setUnits ("legato", 1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return footer.getVoiceModeLabel() == "LEG"; }));
    setUnits ("legato", 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return footer.getVoiceModeLabel() == "RETRIG"; }));
}

TEST_F (EditorTimerTest, MacroNamesAndValuesArriveOnATickWithTheirFallback)
{
    auto& footer = editor->getFooter();
    processor.setMacroName (1, "Growl");
    processor.setMacroName (2, "");
    EXPECT_TRUE (pumpUntil ([&] { return footer.getMacroName (1) == "Growl"; }));
    // An empty name falls back to "M" and the 1-based number, so index 2 shows "M3".
    EXPECT_EQ (footer.getMacroName (2), "M3");
    EXPECT_EQ (footer.getMacroControl (1).getTitle(), "Macro 2: Growl");

    processor.setMacroValue (0, 0.75f, 1);
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (footer.getMacroValue (0) - 0.75f) < 1.0e-4f; }));
}

TEST_F (EditorTimerTest, ReadoutShowsTheProcessorsRateAndLoad)
{
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.cpuLoad.store (71.0f);
    auto& readout = editor->getFooter().getReadout();
    EXPECT_TRUE (pumpUntil ([&] { return readout.getValueText() == "71%"; }));
    EXPECT_EQ (readout.getHelpText(), juce::String::fromUTF8 ("Audio ON \xc2\xb7 44.1 kHz \xc2\xb7 CPU 71%"));
}

// A route made with no tutorial running shows no toast. Once the tutorial runs, the same route
// ends it and shows exactly one toast.
TEST_F (EditorTimerTest, AHandMadeRouteFinishesTheFilterTutorialOnce)
{
    routeLfoToCutoff();
    pump (150); // a toast that must NOT come: a fixed time on purpose
    EXPECT_TRUE (toasts().isEmpty()) << "no tutorial running: no toast";

    processor.loadInitPreset();
    editor->startTutorial ("modulate-filter-cutoff");
    pump (150); // the tutorial must NOT end by itself: a fixed time on purpose
    EXPECT_EQ (editor->getTutorialId(), "modulate-filter-cutoff");

    routeLfoToCutoff();
    EXPECT_TRUE (pumpUntil ([&] { return editor->getTutorialId().isEmpty(); })) << "the route never finished the tutorial";
    EXPECT_TRUE (pumpUntil ([&] { return ! toasts().isEmpty(); })) << "the finished tutorial never showed its toast";
    pump (150); // a second toast must NOT come: a fixed time on purpose
    EXPECT_EQ (toasts().joinIntoString ("|"), "LFO 1 now modulates Filter Cutoff");
}

} // namespace
} // namespace velmora::test
