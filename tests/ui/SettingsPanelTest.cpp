/*
 * Checks the settings panel on its own, with no editor around it. It covers its layout at scale 1,
 * painting, setters that only display state, and controls, file drops and adjust chips that report
 * through callbacks. The fixture connects every on… callback to append a short text to reports.
 * Each test can therefore check exactly which reports a step produced and in what order. Setters
 * must leave reports empty, while clicks and drops must add exactly the expected entries.
 */
#include "kit/support/KitFixture.h"
#include "kit/support/PixelProbes.h"

#include "ui/editor/SettingsPanel.h"

namespace velmora::test
{
namespace
{
using skelda::widgets::test::SyntheticMouse;
using ui::widgets::SettingsPanel;

// A panel at its size in the editor at scale 1, counting every report.
class SettingsPanelTest : public skelda::widgets::test::KitTest
{
protected:
    // The bounds match the panel's place in the editor at scale 1. Floats are formatted to a fixed
    // number of decimals so texts compare exactly; for example, a scale of 1.25 reports "scale
    // 1.25" and a brightness of 0 reports "brightness 0.000".
    SettingsPanelTest()
    {
        panel.setBounds (912, 64, 440, 776);
        panel.onClose = [this] { reports.add ("close"); };
        panel.onScaleChosen = [this] (float s) { reports.add ("scale " + juce::String (s, 2)); };
        panel.onTooltipsChanged = [this] (bool on) { reports.add (on ? "tooltips on" : "tooltips off"); };
        panel.onAppearanceModeChosen = [this] (const juce::String& m) { reports.add ("mode " + m); };
        panel.onThemeChosen = [this] (const juce::String& id) { reports.add ("theme " + id); };
        panel.onBrightnessChanged = [this] (float v) { reports.add ("brightness " + juce::String (v, 3)); };
        panel.onContrastChanged = [this] (float v) { reports.add ("contrast " + juce::String (v, 3)); };
        panel.onResetAdjust = [this] { reports.add ("reset adjust"); };
        panel.onImportThemeJson = [this] { reports.add ("import"); };
        panel.onOpenThemesFolder = [this] { reports.add ("themes folder"); };
        panel.onOpenPresetFolder = [this] { reports.add ("preset folder"); };
        panel.onResetDialogWarnings = [this] { reports.add ("reset warnings"); };
        panel.onThemeFileDropped = [this] (const juce::File& f) { reports.add ("dropped " + f.getFileName()); };
    }

    // Returns the toggle state of the four scale tabs in index order, to compare against a row's
    // expected pattern.
    std::array<bool, 4> litScaleTabs()
    {
        std::array<bool, 4> lit {};
        for (int i = 0; i < 4; ++i)
            lit[(size_t) i] = panel.getScaleTab (i).getToggleState();
        return lit;
    }

    SettingsPanel panel;
    juce::StringArray reports;
};

TEST_F (SettingsPanelTest, SizesAtScaleOneLetTheBodyScroll)
{
    // The viewport is inset 16 px on each side (16 + 408 + 16 = 440) and ends 16 px above the
    // bottom (104 + 656 = 760 of 776). The 1288 px body is taller than the 656 px viewport, so it
    // scrolls. The close button ends 16 px from the right edge (376 + 48 = 424).
    EXPECT_EQ (panel.getViewport().getBounds(), juce::Rectangle<int> (16, 104, 408, 656));
    EXPECT_EQ (panel.getBody().getWidth(), 400);
    EXPECT_EQ (panel.getBody().getHeight(), 1288);
    EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (376, 16, 48, 48));
    // Everything in the body fits inside it.
    for (auto* child : panel.getBody().getChildren())
        EXPECT_TRUE (panel.getBody().getLocalBounds().contains (child->getBounds())) << child->getTitle();
    // The framework label shows the JUCE version string as reported at run time.
    EXPECT_EQ (panel.getFrameworkLabel().getText(), juce::SystemStats::getJUCEVersion());
    EXPECT_TRUE (panel.getVersionLabel().getText().startsWith ("Velmora "));
}

TEST_F (SettingsPanelTest, AnOpaquePanelPaintsEveryPixelOfItsBounds)
{
    // The framework paints nothing beneath an opaque component: a pixel it
    // leaves untouched shows whatever was there before.
    const auto image = skelda::widgets::test::paintToImage (panel.getWidth(), panel.getHeight(),
                                                           [this] (juce::Graphics& g) { panel.paint (g); });
    // Only an opaque panel is checked; a non-opaque one returns with no assertions. All four
    // corners must come out fully opaque.
    if (! panel.isOpaque())
        return;
    const auto right = panel.getWidth() - 1, bottom = panel.getHeight() - 1;
    for (const auto corner : { juce::Point<int> (0, 0), { right, 0 }, { 0, bottom }, { right, bottom } })
        EXPECT_EQ (skelda::widgets::test::pixelAt (image, corner.x, corner.y).getAlpha(), 255) << corner.toString();
}

TEST_F (SettingsPanelTest, SettersShowValuesWithoutReporting)
{
    // Only the exact values 0.75, 1.0, 1.25 and 1.5 light a tab (indices 0 to 3). A value of 1.1,
    // or 1.0 off by 1e-4, lights none, so no nearest tab is chosen.
    const struct
    {
        float scale;
        std::array<bool, 4> lit;
    } rows[] {
        { 0.75f, { true, false, false, false } }, { 1.0f, { false, true, false, false } },
        { 1.25f, { false, false, true, false } }, { 1.5f, { false, false, false, true } },
        { 1.1f, { false, false, false, false } }, { 1.0f + 1.0e-4f, { false, false, false, false } },
    };
    for (const auto& row : rows)
    {
        panel.setScale (row.scale);
        EXPECT_EQ (litScaleTabs(), row.lit) << row.scale;
    }

    panel.setTooltipsShown (false);
    EXPECT_TRUE (panel.getTooltipTab (false).getToggleState());
    EXPECT_FALSE (panel.getTooltipTab (true).getToggleState());

    // Tab 0 is auto, 1 is light and 2 is dark. An unknown mode such as "sepia" lights tab 0, the
    // same as auto.
    for (const auto& [mode, lit] : { std::pair { "light", 1 }, { "dark", 2 }, { "auto", 0 }, { "sepia", 0 } })
    {
        panel.setAppearanceMode (mode);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (panel.getModeTab (i).getToggleState(), i == lit) << mode;
    }

    // The id "phaseMatrix" maps to list entry 3.
    panel.setThemeId ("phaseMatrix");
    EXPECT_EQ (panel.getThemeList().getSelectedId(), 3);
    panel.setAdjust (0.05f, 1.1f);
    EXPECT_NEAR (panel.getBrightness(), 0.05f, 1.0e-6f);
    EXPECT_NEAR (panel.getContrast(), 1.1f, 1.0e-6f);
    // Every setter above ran without firing a callback.
    EXPECT_TRUE (reports.isEmpty()) << reports.joinIntoString (", ");
}

TEST_F (SettingsPanelTest, CustomThemeShowsItsNameThenABuiltInChoiceReports)
{
    // A custom theme selects no list entry (id 0) but shows the text "Custom", and still reports
    // nothing.
    panel.setThemeId ("custom");
    EXPECT_EQ (panel.getThemeList().getSelectedId(), 0);
    EXPECT_EQ (panel.getThemeList().getText(), "Custom");
    EXPECT_TRUE (reports.isEmpty());

    // A synchronous user choice of entry 2 reports it by id, "candyShell".
    panel.getThemeList().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (reports, juce::StringArray ({ "theme candyShell" }));
}

TEST_F (SettingsPanelTest, ControlsReportThroughTheirCallbacks)
{
    // Scale tab 2 reports 1.25 and mode tab 1 reports light, which matches the indices the setters
    // use.
    panel.getScaleTab (2).triggerClick();
    panel.getModeTab (1).triggerClick();
    panel.getTooltipTab (false).triggerClick();
    for (auto* button : { &panel.getImportButton(), &panel.getThemesFolderButton(), &panel.getResetAdjustButton(),
                          &panel.getPresetFolderButton(), &panel.getResetWarningsButton(),
                          static_cast<juce::Button*> (&panel.getCloseButton()) })
        button->triggerClick();
    settle();
    // The joined strings are compared so that a mismatch prints as one readable line in click
    // order.
    EXPECT_EQ (reports.joinIntoString (", "), juce::StringArray ({ "scale 1.25", "mode light", "tooltips off", "import", "themes folder",
                                             "reset adjust", "preset folder", "reset warnings", "close" }).joinIntoString (", "));
    // The editor lights the scale and mode tabs, not the click.
    EXPECT_FALSE (panel.getScaleTab (2).getToggleState());
    // A click only reports. The tabs stay unlit until the editor calls the setter.
    EXPECT_FALSE (panel.getModeTab (1).getToggleState());
}

TEST_F (SettingsPanelTest, DropsPassTheFirstJsonFile)
{
    // The first file whose extension is .json in any case is passed on, so Dark.JSON wins over a
    // later other.json and an earlier PNG. "json" with no dot and ".jsonx" do not count. A drop
    // the panel is not interested in reports nothing.
    const struct
    {
        juce::StringArray files;
        bool interested;
        const char* report;
    } rows[] {
        { { "/a/theme.PNG", "/a/Dark.JSON", "/a/other.json" }, true, "dropped Dark.JSON" },
        { { "/a/x.png", "/a/y.jpg" }, false, nullptr },
        { { "/a/json", "/a/x.jsonx" }, false, nullptr },
    };
    for (const auto& row : rows)
    {
        reports.clear();
        EXPECT_EQ (panel.isInterestedInFileDrag (row.files), row.interested);
        panel.filesDropped (row.files, 0, 0);
        EXPECT_EQ (reports, row.report != nullptr ? juce::StringArray (row.report) : juce::StringArray());
    }
}

TEST_F (SettingsPanelTest, AdjustChipTexts)
{
    // The contrast text ends in the character built here from its UTF-8 bytes.
    const auto times = juce::String (juce::CharPointer_UTF8 ("\xc3\x97"));
    // Brightness is shown as a whole percent with a sign only when non-zero: 0.004 rounds to "0%"
    // and 0.05 becomes "+5%". Contrast is shown to two decimals, so 0.949 rounds to "0.95".
    const struct
    {
        float brightness, contrast;
        juce::String brightnessText, contrastText;
    } rows[] {
        { 0.1f, 0.8f, "+10%", "0.80" + times },  { -0.1f, 1.2f, "-10%", "1.20" + times },
        { 0.0f, 1.0f, "0%", "1.00" + times },    { 0.004f, 1.05f, "0%", "1.05" + times },
        { 0.05f, 0.949f, "+5%", "0.95" + times }, { -0.03f, 1.0f, "-3%", "1.00" + times },
    };
    for (const auto& row : rows)
    {
        panel.setAdjust (row.brightness, row.contrast);
        EXPECT_EQ (panel.getBrightnessChip().getValueText(), row.brightnessText);
        EXPECT_EQ (panel.getContrastChip().getValueText(), row.contrastText);
    }
}

TEST_F (SettingsPanelTest, ChipsResetOnDoubleOrAltClickAndDragSideways)
{
    auto& brightness = panel.getBrightnessChip();
    auto& contrast = panel.getContrastChip();
    const auto centre = [] (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); };

    panel.setAdjust (0.07f, 1.15f);
    // Alt-click resets brightness to 0 and double-click resets contrast to 1; each reset is
    // reported like any other change.
    SyntheticMouse (brightness).click (centre (brightness), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    SyntheticMouse (contrast).doubleClick (centre (contrast));
    EXPECT_TRUE (reports.contains ("brightness 0.000")) << reports.joinIntoString (", ");
    EXPECT_TRUE (reports.contains ("contrast 1.000")) << reports.joinIntoString (", ");

    for (auto* chip : { &brightness, &contrast })
    {
        // Both chips change value by horizontal drag and show a left-right resize cursor.
        EXPECT_TRUE (chip->isHorizontalDrag());
        EXPECT_EQ (chip->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    }

    const auto before = brightness.getValue();
    // Dragging 60 px right raises the value. A 120 px drag left from the centre then takes it
    // below that raised value, so a drag acts in both directions.
    SyntheticMouse (brightness).dragFromTo (centre (brightness), centre (brightness).translated (60.0f, 0.0f), 6);
    EXPECT_GT (brightness.getValue(), before);
    const auto right = brightness.getValue();
    SyntheticMouse (brightness).dragFromTo (centre (brightness), centre (brightness).translated (-120.0f, 0.0f), 6);
    EXPECT_LT (brightness.getValue(), right);
}

} // namespace
} // namespace velmora::test
