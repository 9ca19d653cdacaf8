/*
 * Builds the settings card: a header with a close button above a viewport that scrolls a tall body
 * holding the DISPLAY, APPEARANCE, PRESETS and ABOUT sections. User actions leave through
 * std::function callbacks such as onScaleChosen and onThemeChosen, and the owner reports state
 * back through setters. Those setters use dontSendNotification, so reflecting a value never fires
 * the callback again. resized sizes the header, viewport and body, while resizedBody places the
 * body's rows and records where section separators go for paintBody to draw. Dropping a .json file
 * on the panel hands the file to onThemeFileDropped.
 */
#include "ui/editor/SettingsPanel.h"

#include "kit/Numeric.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#ifndef JucePlugin_VersionString
 // Used only when the build does not define the plug-in version; the version label shows this
 // string.
 #define JucePlugin_VersionString "0.10.0"
#endif

namespace velmora::ui::widgets
{
namespace
{
// scaleTabs[i] stands for kScales[i], and setOfferedScales reads its flags by the same index.
constexpr std::array<float, 4> kScales { 0.75f, 1.0f, 1.25f, 1.5f };
// These strings are both what onAppearanceModeChosen receives and what setAppearanceMode matches.
// The tabs show them in upper case.
constexpr std::array<const char*, 3> kModes { "auto", "light", "dark" };

constexpr int kMargin = 16;
constexpr int kScrollBarThickness = 8;
// The body's minimum height. A viewport shorter than this scrolls, and a taller one stretches the
// body to fill it.
constexpr int kBodyHeight = 1288;
constexpr int kLabelRow = 24;
constexpr int kControlRow = 48;
constexpr int kRowGap = 8;

// Records the palette token's name under properties::themeLabel only when tokenForColour finds a
// name for the colour. An empty name leaves the property unset.
void styleThemedLabel (juce::Label& label, const juce::String& text, PaletteToken token)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (fontForTextRole (5));
    label.setJustificationType (juce::Justification::topLeft);
    label.setInterceptsMouseClicks (false, false);
    const auto colour = Palette::colour (token);
    label.setColour (juce::Label::textColourId, colour);
    if (const auto name = tokenForColour (colour); name.isNotEmpty())
        label.getProperties().set (properties::themeLabel, name);
}

void styleCommand (skelda::widgets::CommandButton& button, const juce::String& title, const juce::String& tooltip,
                   const juce::String& help, bool folderIcon)
{
    if (folderIcon)
        button.setIcon (makeIconPainter (IconKind::openFolder, 16), 16);
    button.setTitle (title);
    button.setTooltip (tooltip);
    button.setHelpText (help);
    button.setWantsKeyboardFocus (true);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// An unset callback is ignored, so buttons can be clicked before the owner wires them.
void call (const std::function<void()>& callback)
{
    if (callback)
        callback();
}

// Takes a row from the top; the gap after it only when more than the gap is left.
juce::Rectangle<int> takeRow (juce::Rectangle<int>& area, int height, int gapAfter)
{
    // The height is clamped to what is left, and never below zero. With 60 px left, takeRow (area,
    // 48, 8) returns 48, takes the gap because 12 > 8, and leaves 4. With 30 px left, it returns
    // 30 and takes no gap because 0 is not more than 8.
    auto row = area.removeFromTop (std::min (height, std::max (0, area.getHeight())));
    if (gapAfter > 0 && area.getHeight() > gapAfter)
        area.removeFromTop (gapAfter);
    return row;
}

// 0.75 gives "75%" and 1.25 gives "125%". Rounding keeps float error out of the title.
juce::String percentTitle (float scale) { return juce::String (juce::roundToInt (scale * 100.0f)) + "%"; }
} // namespace

SettingsPanel::AdjustChip::AdjustChip (const juce::String& label, const WheelGesture& gesture)
    : InlineChipSlider (label), wheelGesture (gesture)
{
}

// The chip only changes value when it has focus or the wheel gesture belongs to it. Otherwise the
// wheel goes to the base Component, which passes it up, so scrolling the page over a chip never
// changes its value.
void SettingsPanel::AdjustChip::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (hasKeyboardFocus (false) || wheelGesture.belongsTo (*this, event))
        InlineChipSlider::mouseWheelMove (event, wheel);
    else
        juce::Component::mouseWheelMove (event, wheel); // on to the viewport
}

SettingsPanel::SettingsPanel()
    : closeButton ("Close settings", makeIconPainter (IconKind::close, 16))
{
    setWantsKeyboardFocus (true);
    // Not opaque: the card's rounded corners show the page beneath.
    setTitle ("Settings panel");

    header.setTitleText ("SETTINGS");
    addAndMakeVisible (header);
    styleThemedLabel (subtitle, "Editor preferences and local files.", palette_tokens::textTertiary);
    addAndMakeVisible (subtitle);
    closeButton.setTooltip ("Close settings");
    closeButton.setHelpText ("Close the settings panel.");
    closeButton.onClick = [this] { call (onClose); };
    addAndMakeVisible (closeButton);

    // The viewport does not own the body, because the body is a member; the destructor detaches
    // it.
    viewport.setViewedComponent (&body, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (kScrollBarThickness);
    // Only vertical scrolling is shown, and each arrow or line step moves 24 px.
    viewport.setSingleStepSizes (0, 24);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);

    displayHeader.setTitleText ("DISPLAY");
    appearanceHeader.setTitleText ("APPEARANCE");
    presetsHeader.setTitleText ("PRESETS");
    aboutHeader.setTitleText ("ABOUT");
    for (auto* h : { &displayHeader, &appearanceHeader, &presetsHeader, &aboutHeader })
        body.addAndMakeVisible (*h);

    const std::array<std::pair<juce::Label*, const char*>, 7> rowLabels { { { &scaleLabel, "Scale" },
                                                                          { &tooltipsLabel, "Tooltips" },
                                                                          { &modeLabel, "Mode" },
                                                                          { &themeLabel, "Theme" },
                                                                          { &adjustLabel, "Adjust" },
                                                                          { &userPresetsLabel, "User presets" },
                                                                          { &dialogsLabel, "Dialogs" } } };
    for (const auto& [label, text] : rowLabels)
    {
        styleThemedLabel (*label, text, palette_tokens::textSecondary);
        body.addAndMakeVisible (*label);
    }

    for (size_t i = 0; i < kScales.size(); ++i)
    {
        auto& tab = scaleTabs[i];
        tab = std::make_unique<skelda::widgets::Tab> (percentTitle (kScales[i]));
        // Each of the three tab sets has its own radio group id, so lighting a tab only unlights
        // its siblings.
        tab->setRadioGroupId (7331);
        // A click only reports the scale. The tab lights when the owner calls setScale, so a scale
        // that is refused never looks chosen.
        tab->setClickingTogglesState (false);
        tab->setTitle (percentTitle (kScales[i]) + " editor scale");
        tab->setTooltip (tab->getTitle());
        // The scale is captured by value, so each tab reports its own entry.
        tab->onClick = [this, scale = kScales[i]] { if (onScaleChosen) onScaleChosen (scale); };
        body.addAndMakeVisible (*tab);
    }

    for (auto* tab : { &tooltipsOn, &tooltipsOff })
    {
        const bool on = tab == &tooltipsOn;
        tab->setRadioGroupId (7332);
        // Unlike the scale and mode tabs, these light themselves on click, and the radio group
        // turns the other one off.
        tab->setClickingTogglesState (true);
        tab->setTitle (on ? "Show tooltips" : "Hide tooltips");
        tab->setTooltip (tab->getTitle());
        // The radio group switches the other tab off with a click message of
        // its own: only the tab being lit reports.
        tab->onClick = [this, tab, on]
        {
            if (tab->getToggleState() && onTooltipsChanged)
                onTooltipsChanged (on);
        };
        body.addAndMakeVisible (*tab);
    }
    // The panel starts with tooltips shown until the owner calls setTooltipsShown.
    tooltipsOn.setToggleState (true, juce::dontSendNotification);

    for (size_t i = 0; i < kModes.size(); ++i)
    {
        auto& tab = modeTabs[i];
        tab = std::make_unique<skelda::widgets::Tab> (juce::String (kModes[i]).toUpperCase());
        tab->setRadioGroupId (7333);
        tab->setClickingTogglesState (false);
        tab->setTitle (juce::String (kModes[i]) + " appearance mode");
        tab->setTooltip (tab->getTitle());
        tab->onClick = [this, mode = juce::String (kModes[i])] { if (onAppearanceModeChosen) onAppearanceModeChosen (mode); };
        body.addAndMakeVisible (*tab);
    }

    themeList.setTitle ("Theme");
    themeList.setTextWhenNothingSelected ("Theme");
    themeList.setTooltip ("Editor colour theme");
    // Item ids are the index plus 1, because id 0 means nothing is selected.
    for (size_t i = 0; i < kBuiltInThemes.size(); ++i)
        themeList.addItem (kBuiltInThemes[i].displayName, (int) i + 1);
    themeList.onChange = [this]
    {
        const auto item = themeList.getSelectedId();
        // Id 0 or any id out of range sends an empty theme id to onThemeChosen.
        const auto id = item >= 1 && item <= (int) kBuiltInThemes.size() ? juce::String (kBuiltInThemes[(size_t) item - 1].id)
                                                                          : juce::String();
        if (onThemeChosen)
            onThemeChosen (id);
    };
    body.addAndMakeVisible (themeList);

    styleCommand (importButton, "Import theme JSON", "Import a theme JSON file",
                  "Choose a JSON file to import as a custom theme.", true);
    importButton.onClick = [this] { call (onImportThemeJson); };
    styleCommand (themesFolderButton, "Open themes folder", "Open themes folder",
                  "Open the folder used for custom theme files.", true);
    themesFolderButton.onClick = [this] { call (onOpenThemesFolder); };

    // An interval of 0 makes the brightness continuous across ±0.1, and a double-click returns it
    // to 0.
    brightnessChip.setRange (-0.1, 0.1, 0.0);
    brightnessChip.setValue (0.0, juce::dontSendNotification);
    brightnessChip.setDoubleClickReturnValue (true, 0.0);
    brightnessChip.setTitle ("Brightness");
    brightnessChip.setTooltip ("Shifts surface lightness (perceptual OKLab L). Double-click to reset.");
    brightnessChip.setValueFormatter ([] (double value)
    {
        const auto percent = juce::roundToInt (value * 100.0);
        // 0.05 shows as "+5%", -0.1 as "-10%", and 0 as "0%", with no sign.
        return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
    });
    brightnessChip.onValueChange = [this] { if (onBrightnessChanged) onBrightnessChanged ((float) brightnessChip.getValue()); };

    contrastChip.setRange (0.8, 1.2, 0.0);
    contrastChip.setValue (1.0, juce::dontSendNotification);
    contrastChip.setDoubleClickReturnValue (true, 1.0);
    contrastChip.setTitle ("Contrast");
    contrastChip.setTooltip ("Scales text-vs-surface contrast (perceptual OKLab L). Double-click to reset.");
    contrastChip.setValueFormatter ([] (double value)
    {
        // Shows two decimals followed by the suffix, so 1.2 reads as 1.20 and the suffix.
        return juce::String (value, 2) + juce::String (juce::CharPointer_UTF8 ("\xc3\x97"));
    });
    contrastChip.onValueChange = [this] { if (onContrastChanged) onContrastChanged ((float) contrastChip.getValue()); };

    for (auto* chip : { &brightnessChip, &contrastChip })
    {
        // Both chips are adjusted by dragging left and right, which keeps vertical mouse movement
        // free for the page.
        chip->setHorizontalDrag (true);
        body.addAndMakeVisible (*chip);
    }

    styleCommand (resetAdjustButton, "Reset brightness and contrast", "Reset brightness and contrast to defaults",
                  "Reset brightness and contrast to their theme defaults.", false);
    resetAdjustButton.onClick = [this] { call (onResetAdjust); };
    styleCommand (presetFolderButton, "Open user preset folder", "Open user preset folder",
                  "Open the folder used for user presets.", true);
    presetFolderButton.onClick = [this] { call (onOpenPresetFolder); };
    styleCommand (resetWarningsButton, "Reset dialog warnings", "Show hidden confirmation dialogs again",
                  "Show confirmation dialogs hidden with don't show again.", false);
    resetWarningsButton.onClick = [this] { call (onResetDialogWarnings); };
    for (auto* button : { &importButton, &themesFolderButton, &resetAdjustButton, &presetFolderButton, &resetWarningsButton })
        body.addAndMakeVisible (*button);

    // The literals join at compile time into one label text.
    styleThemedLabel (versionLabel, "Velmora " JucePlugin_VersionString, palette_tokens::textTertiary);
    styleThemedLabel (frameworkLabel, juce::SystemStats::getJUCEVersion(), palette_tokens::textTertiary);
    body.addAndMakeVisible (versionLabel);
    body.addAndMakeVisible (frameworkLabel);
}

// Detaching first means the viewport never points at a destroyed body, whichever of the two
// members is destroyed first.
SettingsPanel::~SettingsPanel() { viewport.setViewedComponent (nullptr, false); }

void SettingsPanel::setScale (float scale)
{
    shownScale = scale;
    // equalWithinRounding lets a stored 1.2500001 still light the 125% tab. A scale that matches
    // no entry leaves every tab unlit.
    for (size_t i = 0; i < kScales.size(); ++i)
        scaleTabs[i]->setToggleState (skelda::widgets::equalWithinRounding (scale, kScales[i]),
                                      juce::dontSendNotification);
}

void SettingsPanel::setOfferedScales (const std::array<bool, 4>& offered)
{
    // Disabling a scale only stops it from being clicked; setScale can still light it.
    for (size_t i = 0; i < kScales.size(); ++i)
        scaleTabs[i]->setEnabled (offered[i]);
}

void SettingsPanel::setTooltipsShown (bool shown)
{
    // Both tabs are set explicitly because no notification is sent, so the radio group is not
    // relied on to switch the other one off.
    tooltipsOn.setToggleState (shown, juce::dontSendNotification);
    tooltipsOff.setToggleState (! shown, juce::dontSendNotification);
}

void SettingsPanel::setAppearanceMode (const juce::String& mode)
{
    shownMode = mode;
    size_t lit = 0;
    // An unknown mode leaves lit at 0, so for example "sepia" lights the first tab, "auto".
    for (size_t i = 0; i < kModes.size(); ++i)
        if (mode == kModes[i])
            lit = i;
    for (size_t i = 0; i < kModes.size(); ++i)
        modeTabs[i]->setToggleState (i == lit, juce::dontSendNotification);
}

void SettingsPanel::setThemeId (const juce::String& id)
{
    shownThemeId = id;
    int item = 0;
    for (size_t i = 0; i < kBuiltInThemes.size(); ++i)
        if (id == kBuiltInThemes[i].id)
            item = (int) i + 1;

    // An id that is not built in clears the selection, which shows "Theme". Only "custom" shows
    // "Custom" instead.
    if (item != 0)
        themeList.setSelectedId (item, juce::dontSendNotification);
    else
    {
        themeList.setSelectedId (0, juce::dontSendNotification);
        // An imported theme has no item; the list still names it.
        if (id == "custom")
            themeList.setText ("Custom", juce::dontSendNotification);
    }
}

void SettingsPanel::setAdjust (float brightness, float contrast)
{
    // No notification is sent, so reflecting values never calls onBrightnessChanged or
    // onContrastChanged.
    brightnessChip.setValue (brightness, juce::dontSendNotification);
    contrastChip.setValue (contrast, juce::dontSendNotification);
}

bool SettingsPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The file is accepted when any one dragged path ends in .json, in any case.
    for (const auto& path : files)
        if (path.endsWithIgnoreCase (".json"))
            return true;
    return false;
}

void SettingsPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first .json among the dropped files is passed on; the rest are ignored.
    for (const auto& path : files)
        if (path.endsWithIgnoreCase (".json"))
        {
            if (onThemeFileDropped)
                onThemeFileDropped (juce::File (path));
            return;
        }
}

void SettingsPanel::paint (juce::Graphics& g)
{
    const auto style = skelda::widgets::currentTheme().surface (skelda::widgets::SurfaceRole::surfaceCard);
    // Draws the card surface with the current theme's radius and stroke, then draws 1 px hairlines
    // down the left and right edges, the left one at 80% alpha.
    skelda::widgets::paintSurface (g, getLocalBounds().toFloat(), skelda::widgets::SurfaceRole::surfaceCard,
                                   style.radius, style.stroke);
    const auto hair = Palette::colour (palette_tokens::borderHair);
    g.setColour (hair.withMultipliedAlpha (0.8f));
    g.fillRect (0, 0, 1, getHeight());
    g.setColour (hair);
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
}

void SettingsPanel::resized()
{
    auto area = getLocalBounds().reduced (kMargin);
    auto headerRow = area.removeFromTop (48);
    // The close button is a square of at most 48 px, centred in the rightmost 48 px, and it
    // shrinks when the header row is narrower or shorter.
    const auto closeSide = std::min ({ 48, headerRow.getWidth(), headerRow.getHeight() });
    closeButton.setBounds (headerRow.removeFromRight (48).withSizeKeepingCentre (closeSide, closeSide));
    header.setBounds (headerRow);
    subtitle.setBounds (area.removeFromTop (24));
    area.removeFromTop (16);
    viewport.setBounds (area);

    const auto viewportHeight = viewport.getHeight();
    // A viewport shorter than the body shows a scroll bar, so the body loses its 8 px. A viewport
    // 300 × 600 gives a body 292 × 1288, while one 1400 px tall gives full width and a height of
    // 1400. The max keeps the width at least 1.
    const auto width = std::max (1, viewportHeight < kBodyHeight ? viewport.getWidth() - kScrollBarThickness
                                                                 : viewport.getWidth());
    body.setSize (width, std::max (kBodyHeight, viewportHeight));
}

void SettingsPanel::resizedBody()
{
    auto area = body.getLocalBounds().reduced (kMargin);
    // Separators are counted again on each layout, so paintBody only draws those of the current
    // one.
    separatorCount = 0;

    const auto sectionTop = [this, &area] (skelda::widgets::SectionHeader& sectionHeader)
    {
        if (separatorCount < (int) separators.size())
            separators[(size_t) separatorCount++] = area.getY() - 8;
        sectionHeader.setBounds (takeRow (area, kLabelRow, 8));
    };

    // Controls in a section: label rows, then control rows with a gap after
    // all but the section's last.
    const auto label = [] (juce::Rectangle<int>& block, juce::Component& c) { c.setBounds (takeRow (block, kLabelRow, 0)); };
    const auto controls = [] (juce::Rectangle<int>& block, bool last) { return takeRow (block, kControlRow, last ? 0 : kRowGap); };
    const auto split = [] (juce::Rectangle<int> row, auto& items)
    {
        const auto n = (int) items.size();
        // The row is shared with 4 px gaps, and the last item takes what is left. At a width of
        // 301 with four tabs, each is (301 − 12) / 4 = 72 and the last gets 73.
        const auto each = (row.getWidth() - 4 * (n - 1)) / n;
        for (int i = 0; i < n; ++i)
        {
            items[(size_t) i]->setBounds (i == n - 1 ? row : row.removeFromLeft (each));
            if (i < n - 1)
                row.removeFromLeft (4);
        }
    };

    sectionTop (displayHeader);
    {
        auto block = takeRow (area, 160, 16);
        label (block, scaleLabel);
        split (controls (block, false), scaleTabs);
        label (block, tooltipsLabel);
        std::array<skelda::widgets::Tab*, 2> tooltipTabs { &tooltipsOn, &tooltipsOff };
        split (controls (block, true), tooltipTabs);
    }

    sectionTop (appearanceHeader);
    {
        // 400 px holds exactly the rows that follow: three 24 px labels, five 48 px control rows
        // each with an 8 px gap, and the last 48 px row with none.
        auto block = takeRow (area, 400, 16);
        label (block, modeLabel);
        split (controls (block, false), modeTabs);
        label (block, themeLabel);
        themeList.setBounds (controls (block, false));
        auto importRow = controls (block, false);
        // The import button takes two thirds of the row after its 4 px gap. A 304 px row gives 200
        // px to import, 4 to the gap and 100 to the folder button.
        importButton.setBounds (importRow.removeFromLeft ((importRow.getWidth() - 4) * 2 / 3));
        importRow.removeFromLeft (std::min (4, importRow.getWidth()));
        themesFolderButton.setBounds (importRow);
        label (block, adjustLabel);
        brightnessChip.setBounds (controls (block, false));
        contrastChip.setBounds (controls (block, false));
        resetAdjustButton.setBounds (controls (block, true));
    }

    sectionTop (presetsHeader);
    {
        auto block = takeRow (area, 152, 16);
        label (block, userPresetsLabel);
        presetFolderButton.setBounds (controls (block, false));
        label (block, dialogsLabel);
        resetWarningsButton.setBounds (controls (block, true));
    }

    sectionTop (aboutHeader);
    auto aboutRow = takeRow (area, kLabelRow, 0);
    // The version label takes half the row less the 8 px gap. A 208 px row splits into 100, 8 and
    // 100.
    versionLabel.setBounds (aboutRow.removeFromLeft ((aboutRow.getWidth() - 8) / 2));
    aboutRow.removeFromLeft (std::min (8, aboutRow.getWidth()));
    frameworkLabel.setBounds (aboutRow);
}

void SettingsPanel::paintBody (juce::Graphics& g)
{
    g.setColour (Palette::colour (palette_tokens::borderHair).withMultipliedAlpha (0.55f));
    // Lines are inset by the 16 px margin on each side and drawn 1 px high at the positions
    // recorded by resizedBody.
    for (int i = 0; i < separatorCount; ++i)
        g.fillRect (16, separators[(size_t) i], body.getWidth() - 32, 1);
}

} // namespace velmora::ui::widgets
