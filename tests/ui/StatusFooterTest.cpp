/*
 * Checks the editor's bottom bar: five page tabs that light one at a time, the help button, the
 * sample-rate and CPU readout with its warning colour and repaint rule, the modulation source
 * chips, and four hidden macro controls that answer drags, keys, the wheel, double-clicks and
 * accessibility. The fixture builds a processor and a 1336 by 32 footer. It records each macro
 * gesture begin or end in events, and each value change in lastChange and a count. Tests can then
 * check both the values and the order of callbacks. A second fixture runs the footer inside the
 * editor through theme changes, and the last test paints the macro dial alone.
 */
#include "support/EditorFixture.h"

#include "kit/support/KitFixture.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/Palette.h"
#include "ui/editor/StatusFooter.h"

namespace velmora::test
{
namespace
{
using namespace skelda::widgets::test;
using ui::MainPage;
using ui::widgets::StatusFooter;

class StatusFooterTest : public KitTest
{
protected:
    StatusFooterTest()
    {
        footer.setBounds (0, 0, 1336, 32);
        footer.onMacroGestureBegin = [this] (int m) { events.add ("begin " + juce::String (m)); };
        footer.onMacroGestureEnd = [this] (int m) { events.add ("end " + juce::String (m)); };
        // Only user actions call this back; the setMacro setters leave changes at 0.
        footer.onMacroValueChanged = [this] (int m, float v) { lastChange = { m, v }; ++changes; };
    }

    juce::MouseEvent mouseAt (juce::Component& c, int y, juce::ModifierKeys mods = {})
    {
        // x stays 0; only y and the modifiers vary in these tests.
        return makeMouseEvent (c, { { 0.0f, (float) y }, mods });
    }

    // Declared before footer, which is built from its parameters: members are initialised in
    // declaration order.
    VelmoraAudioProcessor processor;
    StatusFooter footer { processor.parameters };
    juce::StringArray events;
    std::pair<int, float> lastChange { -1, 0.0f };
    int changes = 0;
};

TEST_F (StatusFooterTest, TabsSitInTheirSlotsAndLightAlone)
{
    MainPage selected = MainPage::sound;
    footer.onPageSelected = [&] (MainPage page) { selected = page; };

    struct Case { MainPage page; int x; const char* text; };
    for (const auto& c : { Case { MainPage::sound, 0, "Main" }, Case { MainPage::effects, 108, "FX" },
                           Case { MainPage::matrix, 216, "Matrix" }, Case { MainPage::perform, 324, "Perform" },
                           Case { MainPage::pattern, 432, "Seq" } })
    {
        auto& tab = footer.getTab (c.page);
        // The slots step by 108 pixels in the order the cases list the pages, from 0 up to 432.
        EXPECT_EQ (tab.getBounds(), juce::Rectangle<int> (c.x, 0, 108, 32)) << c.text;
        EXPECT_EQ (tab.getButtonText(), c.text);
        tab.triggerClick();
        settle();
        EXPECT_EQ (selected, c.page) << c.text;
        EXPECT_EQ (footer.getActivePage(), c.page);
        // After each click exactly one tab is toggled on, checked over every page index.
        for (int p = 0; p < ui::kNumMainPages; ++p)
            EXPECT_EQ (footer.getTab ((MainPage) p).getToggleState(), p == (int) c.page) << c.text << " tab " << p;
    }
    EXPECT_TRUE (footer.getTab (MainPage::pattern).isLast());
    // fromUTF8 because the literal holds UTF-8 bytes.
    EXPECT_EQ (footer.getTab (MainPage::sound).getTooltip(),
               juce::String::fromUTF8 ("Design the sound \xe2\x80\x94 oscillators, filter, drive, envelope, and LFOs"));
}

TEST_F (StatusFooterTest, HelpTooltipNamesThePage)
{
    struct Case { MainPage page; const char* text; };
    for (const auto& c : { Case { MainPage::sound, "Help for Sound" }, Case { MainPage::perform, "Help for Perform" },
                           Case { MainPage::pattern, "Help for Pattern" }, Case { MainPage::effects, "Help for Effects" },
                           Case { MainPage::matrix, "Help for Matrix" } })
    {
        footer.setPageHelpTooltip (c.page);
        EXPECT_EQ (footer.getHelpButton().getTooltip(), c.text);
    }
    EXPECT_EQ (footer.getHelpButton().getTitle(), "Help");
    // 1304 + 32 = 1336, so the help button sits flush with the footer's right edge.
    EXPECT_EQ (footer.getHelpButton().getBounds(), juce::Rectangle<int> (1304, 0, 32, 32));
}

TEST_F (StatusFooterTest, ReadoutRateAndCpuTexts)
{
    auto& readout = footer.getReadout();
    EXPECT_EQ (readout.getLabel(), "CPU");
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");

    struct Case { double rate; float cpu; const char* value; const char* rateText; bool warn; };
    // The percentage is rounded (69.6 shows 70%, 99.5 shows 100%), but the warning colour comes
    // from the load itself: 69.6 shows 70% without it, 70.0 with it.
    for (const auto& c : { Case { 44100.0, 69.6f, "70%", "44.1 kHz", false }, Case { 48000.0, 70.0f, "70%", "48.0 kHz", true },
                           Case { 96000.0, 12.4f, "12%", "96.0 kHz", false }, Case { 88200.0, 99.5f, "100%", "88.2 kHz", true } })
    {
        footer.setSampleRate (c.rate);
        footer.setCpuLoad (c.cpu);
        EXPECT_EQ (readout.getValueText(), c.value);
        // The help text joins the audio state, the rate and the load with the separator built
        // above.
        EXPECT_EQ (readout.getHelpText(), "Audio ON" + dot + c.rateText + dot + "CPU " + c.value);
        const auto expected = ui::Palette::colour (c.warn ? ui::PaletteToken::semanticWarn : ui::PaletteToken::textTertiary);
        EXPECT_EQ (readout.specForPaint().valueColour, expected) << c.cpu;
    }
}

// The load moves on every audio block; the readout shows it rounded, in
// the warning colour from 70 on.
TEST_F (StatusFooterTest, TheCpuReadoutRepaintsOnlyWhenItsTextOrColourChanges)
{
    // Made visible because JUCE drops repaint requests from a hidden component, which would leave
    // the counter at zero.
    footer.setVisible (true);
    footer.setCpuLoad (12.0f);
    auto& repaints = installRepaintCounter (footer.getReadout());

    struct Step { float load; bool repaints; };
    // From 12%: 12.3 and 11.6 both round to 12 (no repaint), 12.6 goes to 13 and 69.6 to 70; 70.0
    // keeps the text but turns the colour; 70.2 changes neither.
    for (const auto& step : { Step { 12.3f, false }, Step { 11.6f, false }, Step { 12.6f, true }, Step { 69.6f, true },
                              Step { 70.0f, true }, Step { 70.2f, false } })
    {
        repaints.reset();
        footer.setCpuLoad (step.load);
        EXPECT_EQ (repaints.count() > 0, step.repaints) << step.load;
    }
}

// The editor's footer through theme changes: every colour it shows is the
// current palette's, whatever the palette was when the value last changed.
using StatusFooterThemeTest = EditorTest;

TEST_F (StatusFooterThemeTest, EveryColourFollowsAThemeChange)
{
    auto& editor = openEditor();
    auto& footer = editor.getFooter();
    footer.setSampleRate (44100.0);
    footer.setCpuLoad (12.0f);
    // Captured before any mode is chosen; the loop ends on light, whose colour must differ from
    // it.
    const auto darkText = ui::Palette::colour (ui::PaletteToken::textTertiary);

    for (const char* mode : { "light", "dark", "light" })
    {
        SCOPED_TRACE (mode);
        editor.getSettingsPanel().onAppearanceModeChosen (mode);
        EXPECT_EQ (footer.getReadout().specForPaint().valueColour, ui::Palette::colour (ui::PaletteToken::textTertiary));
        // The first chip keeps matching the current source colour 5 after each switch.
        EXPECT_EQ (footer.getSourceChip (0).getColour(), ui::matrix::sourceColour (5));
    }
    EXPECT_NE (footer.getReadout().specForPaint().valueColour, darkText) << "the light theme has its own text colour";
}

TEST_F (StatusFooterTest, SourceChipsFillTheirAreaLeftToRight)
{
    const char* ids[] = { "lfo1", "velocity", "key", "modwheel", "aftertouch" };
    const char* labels[] = { "LFO 1", "Velocity", "Key", "Wheel", "After" };
    // Chips start at 568 and follow one another with 8-pixel gaps.
    int expectedLeft = 568;
    int total = 0;
    for (int i = 0; i < StatusFooter::numSourceChips; ++i)
    {
        auto& chip = footer.getSourceChip (i);
        EXPECT_EQ (chip.getSourceId(), ids[i]);
        EXPECT_EQ (chip.getLabel(), labels[i]);
        EXPECT_TRUE (chip.isCompact());
        EXPECT_EQ (chip.getX(), expectedLeft) << labels[i];
        EXPECT_GE (chip.getWidth(), 48);
        expectedLeft = chip.getRight() + 8;
        total += chip.getWidth();
    }
    EXPECT_GE (total, 408 - 8) << "spare width is shared out";
    // With the gaps, the five chips stay within 568 to 1000 (568 + 432).
    EXPECT_LE (footer.getSourceChip (4).getRight(), 568 + 432);
    EXPECT_EQ (footer.lfoChipBounds(), footer.getSourceChip (0).getBounds());
    EXPECT_NE (footer.getSourceChip (2).getTooltip().indexOf ("Keytrack"), -1);
}

TEST_F (StatusFooterTest, MacroControlsAreHiddenAndDescribeThemselves)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (footer.getMacroControl (i).isVisible());
        EXPECT_TRUE (footer.getMacroControl (i).getBounds().isEmpty());
    }
    // A name of only spaces falls back to M2, and 0.424 shows as 42%.
    footer.setMacroName (1, "   ");
    footer.setMacroValue (1, 0.424f);
    auto& control = footer.getMacroControl (1);
    EXPECT_EQ (control.getTitle(), "Macro 2: M2");
    EXPECT_EQ (control.getDescription(), "42%");
    EXPECT_EQ (control.getTooltip(), "Macro 2: M2, 42%. Drag up or down to adjust; double-click resets to 0%.");

    footer.setMacroName (2, "Growl");
    EXPECT_EQ (footer.getMacroControl (2).getTitle(), "Macro 3: Growl");
    footer.setMacroValue (7, 1.0f); // ignored
    // 3.0 is clamped to the top of the 0 to 1 range.
    footer.setMacroValue (0, 3.0f);
    EXPECT_FLOAT_EQ (footer.getMacroValue (0), 1.0f);
    EXPECT_EQ (changes, 0) << "the editor's setters call nothing back";
}

TEST_F (StatusFooterTest, APopupMenuClickMovesNoMacro)
{
    auto& control = footer.getMacroControl (0);
    footer.setMacroValue (0, 0.5f);
    const auto popupClick = skelda::widgets::test::popupClick;

    // Every mouse callback carries the popup-menu modifiers, and the control ignores them all: no
    // value change and no gesture begin or end.
    control.mouseDown (mouseAt (control, 100, popupClick));
    control.mouseDrag (mouseAt (control, 20, popupClick));
    control.mouseUp (mouseAt (control, 20, popupClick));
    control.mouseDoubleClick (mouseAt (control, 20, popupClick));

    EXPECT_FLOAT_EQ (footer.getMacroValue (0), 0.5f);
    EXPECT_TRUE (events.isEmpty()) << events.joinIntoString (",");
}

TEST_F (StatusFooterTest, MacroDragScalesWithShiftAndBracketsTheGesture)
{
    auto& control = footer.getMacroControl (0);
    footer.setMacroValue (0, 0.5f);

    control.mouseDown (mouseAt (control, 100));
    // Dragging 20 pixels up from y = 100 adds 0.1, that is 0.005 per pixel.
    control.mouseDrag (mouseAt (control, 80));
    EXPECT_NEAR (footer.getMacroValue (0), 0.6f, 1.0e-5f);
    // The same 20-pixel offset with Shift gives 0.55: half the rate, applied to the whole drag
    // from its start value.
    control.mouseDrag (mouseAt (control, 80, juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (footer.getMacroValue (0), 0.55f, 1.0e-5f);
    // 600 pixels up would overshoot, so the value clamps at 1.
    control.mouseDrag (mouseAt (control, -500));
    EXPECT_FLOAT_EQ (footer.getMacroValue (0), 1.0f);
    control.mouseUp (mouseAt (control, -500));
    control.mouseUp (mouseAt (control, -500)); // no second end

    EXPECT_EQ (events.joinIntoString (","), "begin 0,end 0");
    EXPECT_EQ (lastChange.first, 0);
    EXPECT_FLOAT_EQ (lastChange.second, 1.0f);
}

TEST_F (StatusFooterTest, MacroKeysWheelDoubleClickAndAccessibility)
{
    auto& control = footer.getMacroControl (3);
    footer.setMacroValue (3, 0.5f);

    struct Case { juce::KeyPress key; float expected; bool handled; };
    const auto shift = juce::ModifierKeys::shiftModifier;
    // Arrows step 0.05, or 0.01 with Shift; up and right raise the value, down and left lower it:
    // 0.5, 0.55, 0.56, 0.51, 0.50. A letter is not handled, and backspace resets to 0.
    for (const auto& c : { Case { juce::KeyPress (juce::KeyPress::upKey), 0.55f, true },
                           Case { juce::KeyPress (juce::KeyPress::rightKey, shift, 0), 0.56f, true },
                           Case { juce::KeyPress (juce::KeyPress::downKey), 0.51f, true },
                           Case { juce::KeyPress (juce::KeyPress::leftKey, shift, 0), 0.50f, true },
                           Case { juce::KeyPress ('a'), 0.50f, false },
                           Case { juce::KeyPress (juce::KeyPress::backspaceKey), 0.0f, true } })
    {
        EXPECT_EQ (control.keyPressed (c.key), c.handled) << c.key.getTextDescription();
        EXPECT_NEAR (footer.getMacroValue (3), c.expected, 1.0e-5f) << c.key.getTextDescription();
    }

    footer.setMacroValue (3, 0.5f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    // One wheel notch up adds 0.05; with isReversed set, the same delta takes it back down.
    control.mouseWheelMove (mouseAt (control, 0), wheel);
    EXPECT_NEAR (footer.getMacroValue (3), 0.55f, 1.0e-5f);
    wheel.isReversed = true;
    control.mouseWheelMove (mouseAt (control, 0), wheel);
    EXPECT_NEAR (footer.getMacroValue (3), 0.5f, 1.0e-5f);

    control.mouseDoubleClick (mouseAt (control, 0));
    EXPECT_FLOAT_EQ (footer.getMacroValue (3), 0.0f);

    // The control is hidden, so the framework offers no handler of its own.
    const auto handler = control.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    // The accessibility interface takes the text as a 0-to-1 number and reports the change through
    // onMacroValueChanged.
    value->setValueAsString ("0.25");
    EXPECT_NEAR (footer.getMacroValue (3), 0.25f, 1.0e-5f);
    EXPECT_EQ (lastChange.first, 3);
}

TEST (MacroDialPainter, TrackOnlyAtTheThresholdAndAFullArcAtOne)
{
    ui::MacroDialStyle style;
    style.fill = juce::Colours::black;
    style.track = juce::Colours::red;
    style.value = juce::Colours::lime;
    style.ringAlpha = 1.0f;
    style.inset = 4.0f;
    style.trackWidth = 3.0f;
    style.valueWidth = 3.0f;
    style.threshold = 0.1f;

    const auto paint = [&] (float value)
    { return paintToImage (48, 48, [&] (juce::Graphics& g) { ui::paintMacroDial (g, { 0, 0, 48, 48 }, value, style); }); };

    // With the threshold at 0.1, a value of exactly 0.1 still draws only the track.
    const auto atThreshold = paint (0.1f);
    EXPECT_GT (countPixels (atThreshold, isNear (juce::Colours::red, 40)), 50);
    EXPECT_EQ (countPixels (atThreshold, isNear (juce::Colours::lime, 40)), 0);

    const auto full = paint (1.0f);
    // At 1 the value arc covers the track completely.
    EXPECT_EQ (countPixels (full, isNear (juce::Colours::red, 40)), 0);
    const auto arc = boundsOfPixels (full, isNear (juce::Colours::lime, 40));
    EXPECT_LT (arc.getX(), 6) << "the value arc reaches round to the left";
    EXPECT_GT (arc.getRight(), 42) << "and to the right";
    EXPECT_GT (arc.getBottom(), 34) << "both ends reach well below the centre";

    // An inset of 30 exceeds half of the 48-pixel box (24), leaving no radius to draw with.
    style.inset = 30.0f;
    EXPECT_EQ (countPixels (paint (1.0f), hasAlphaAtLeast (0.01f)), 0) << "nothing drawn when the radius vanishes";
}

} // namespace
} // namespace velmora::test
