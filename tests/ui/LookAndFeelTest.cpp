/*
 * Checks the editor's look-and-feel against the palette and text roles. It covers which surface
 * kind a component's variant property selects, which font each widget asks for, how a combo box
 * places its text and draws its arrow well and chevron, how button and label text is cased and
 * coloured, and which colour ids resolve from the current theme. Painting is captured by a
 * recording context, so tests compare fill colours, bounds and glyph numbers; only button
 * backgrounds are compared as whole images. The fixture applies the dark built-in theme and
 * rebuilds the kit theme before each test. Afterwards it restores dark and the kit's default
 * theme, so tests that switch themes do not affect the ones that follow.
 */
#include "support/EditorFixture.h"

#include "kit/ChoiceDropdown.h"
#include "kit/SurfaceState.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/LookAndFeel.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <optional>
#include <vector>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::RecordedOp;
using skelda::widgets::test::RecordingContext;
using ui::Palette;
using ui::PaletteToken;

// The component property key that surfaceKindForComponent and the button background read the
// surface variant from.
const juce::Identifier kSurfaceVariant { "velmora.surfaceVariant" };

// The glyph numbers the font lays out for the text, to compare with a recording without depending
// on glyph positions.
std::vector<int> glyphNumbers (const juce::String& text, const juce::Font& font)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    return { glyphs.begin(), glyphs.end() };
}

std::vector<int> glyphNumbers (const RecordingContext& context)
{
    std::vector<int> numbers;
    for (const auto& op : context.glyphs())
        numbers.push_back (op.glyph);
    return numbers;
}

// Runs a paint callback against a fresh recording context and returns what it recorded.
template <typename Paint>
RecordingContext record (Paint&& paint)
{
    RecordingContext context;
    juce::Graphics g (context);
    paint (g);
    return context;
}

class LookAndFeelTest : public skelda::widgets::test::KitTest
{
protected:
    LookAndFeelTest()
    {
        ui::applyBuiltInTheme ("dark", true);
        ui::rebuildKitThemeFromPalette();
    }

    ~LookAndFeelTest() override
    {
        ui::applyBuiltInTheme ("dark", true);
        skelda::widgets::currentTheme().replaceWith (skelda::widgets::makeDefaultTheme());
    }
};

TEST_F (LookAndFeelTest, SurfaceKindIsAnExactCaseSensitiveName)
{
    struct Row
    {
        juce::var property; // void: the property is absent
        int expected;
    };
    // A value that none of the names below map to, so a miss can be told apart from a match.
    constexpr int fallback = 42;
    // Some names share a kind: choice and choiceField give 3, valueInput and valueField 8, icon
    // and iconButton 12, plot and plotPanel 17. A change of case, padding spaces, a partial name,
    // an empty string or a numeric var all fall back.
    const Row rows[] {
        { juce::var(), fallback },
        { "destructiveCommand", 1 }, { "iconCommand", 2 }, { "choice", 3 }, { "choiceField", 3 },
        { "menuChoice", 4 }, { "stepper", 5 }, { "toggle", 6 }, { "textInput", 7 }, { "valueInput", 8 },
        { "valueField", 8 }, { "scrubValue", 9 }, { "readout", 10 }, { "value", 11 }, { "icon", 12 },
        { "iconButton", 12 }, { "waveCell", 13 }, { "statusChip", 14 }, { "row", 15 }, { "macro", 16 },
        { "plot", 17 }, { "plotPanel", 17 },
        // Near misses keep the default.
        { "Toggle", fallback }, { "toggle ", fallback }, { " toggle", fallback }, { "TOGGLE", fallback },
        { "command", fallback }, { "", fallback }, { "plotpanel", fallback }, { 6, fallback },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.property.toString());
        juce::Component component;
        if (! row.property.isVoid())
            component.getProperties().set (kSurfaceVariant, row.property);
        EXPECT_EQ (ui::surfaceKindForComponent (component, fallback), row.expected);
    }
}

TEST_F (LookAndFeelTest, FontsComeFromTheTextRoles)
{
    ui::LookAndFeel lf;
    juce::TextButton button ("Save");

    struct Row
    {
        int buttonHeight;
        float expected;
    };
    // Small buttons shrink their text to keep 4 px above and below, down to 8 px.
    for (const auto& row : { Row { 4, 8.0f }, Row { 16, 8.0f }, Row { 17, 9.0f }, Row { 19, 11.0f },
                             Row { 20, 12.0f }, Row { 48, 12.0f } })
    {
        SCOPED_TRACE (row.buttonHeight);
        const auto font = lf.getTextButtonFont (button, row.buttonHeight);
        EXPECT_FLOAT_EQ (font.getHeight(), row.expected);
        EXPECT_EQ (font.getTypefacePtr(), ui::fontForTextRole (13).getTypefacePtr());
    }

    juce::ComboBox box;
    juce::Slider slider;
    juce::Label label ({}, "Cutoff");
    label.setFont (ui::fontForTextRole (16));

    EXPECT_EQ (lf.getAlertWindowTitleFont(), ui::fontForTextRole (1));
    EXPECT_EQ (lf.getAlertWindowMessageFont(), ui::fontForTextRole (4));
    EXPECT_EQ (lf.getAlertWindowFont(), ui::fontForTextRole (4));
    EXPECT_EQ (lf.getPopupMenuFont(), ui::fontForTextRole (4));
    EXPECT_EQ (lf.getComboBoxFont (box), ui::fontForTextRole (6));
    EXPECT_EQ (lf.getSliderPopupFont (slider), ui::fontForTextRole (6));
    // A label keeps the font set on it rather than one taken from a role.
    EXPECT_EQ (lf.getLabelFont (label), label.getFont());
}

TEST_F (LookAndFeelTest, ComboTextFollowsTheChoiceStyle)
{
    using skelda::widgets::ChoiceDropdown;
    struct Row
    {
        const char* name;
        bool header, compact, productCompact;
        juce::Rectangle<int> labelBounds; // in a 200 x 28 box
        juce::Font font;
    };
    // The compact styles keep role 6's spec but swap in embedded typeface 2.
    const auto compactFont = ui::fontFromTextRoleSpec (ui::textRoleSpec (6), ui::embeddedTypeface (2));
    // In a 200-wide box the text starts at 8 and ends at 174 normally, 5 and 181 when compact, and
    // 4 and 184 in a header; the header setting overrides both compact flags.
    const Row rows[] {
        { "normal", false, false, false, { 8, 1, 166, 26 }, ui::fontForTextRole (6) },
        { "compact", false, true, false, { 5, 1, 176, 26 }, compactFont },
        { "product compact", false, false, true, { 5, 1, 176, 26 }, compactFont },
        { "header", true, false, false, { 4, 1, 180, 26 }, ui::fontForTextRole (2) },
        { "header wins over compact", true, true, true, { 4, 1, 180, 26 }, ui::fontForTextRole (2) },
    };

    ui::LookAndFeel lf;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::ComboBox box;
        box.setBounds (0, 0, 200, 28);
        // The box's justification must be passed on to the label unchanged.
        box.setJustificationType (juce::Justification::centredRight);
        box.getProperties().set (ChoiceDropdown::headerProperty, row.header);
        box.getProperties().set (ChoiceDropdown::compactProperty, row.compact);
        box.getProperties().set (ChoiceDropdown::productCompactProperty, row.productCompact);

        juce::Label label;
        lf.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), row.labelBounds);
        EXPECT_EQ (label.getFont(), row.font);
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centredRight);
    }
}

TEST_F (LookAndFeelTest, ComboArrowWellDividerAndChevron)
{
    struct Row
    {
        const char* name;
        bool enabled, header;
        float wellAlpha, dividerAlpha;
        PaletteToken chevron;
        float chevronCentre; // x, in a 200 x 28 box
        float wellLeft;
    };
    const Row rows[] {
        { "enabled", true, false, 0.72f, 0.82f, PaletteToken::controlDropdownMark, 185.0f, 171.0f },
        { "disabled", false, false, 0.24f, 0.24f, PaletteToken::textDisabled, 185.0f, 171.0f },
        { "header", true, true, 0.72f, 0.82f, PaletteToken::controlDropdownMark, 192.0f, 183.0f },
    };

    ui::LookAndFeel lf;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::ComboBox box;
        box.setBounds (0, 0, 200, 28);
        box.setEnabled (row.enabled);
        box.getProperties().set (skelda::widgets::ChoiceDropdown::headerProperty, row.header);

        const auto context = record ([&] (juce::Graphics& g) { lf.drawComboBox (g, 200, 28, false, 0, 0, 0, 0, box); });
        // Finds the colour of a fill whose recorded bounds match the area to within 0.01 px.
        const auto colourWithin = [&] (juce::Rectangle<float> area) -> std::optional<juce::Colour>
        {
            for (const auto& op : context.fills())
                if (op.isColour() && op.bounds().expanded (0.01f) == area.expanded (0.01f))
                    return op.colour();
            return std::nullopt;
        };

        // The well runs to 1 px short of the right edge: 171 + 28 = 199 normally and 183 + 16 =
        // 199 in a header, from y 1 to 27.
        const auto well = colourWithin ({ row.wellLeft, 1.0f, row.header ? 16.0f : 28.0f, 26.0f });
        ASSERT_TRUE (well.has_value());
        EXPECT_EQ (*well, Palette::colour (PaletteToken::controlDropdownBgActive).withAlpha (row.wellAlpha));

        // The divider is a 1 px line at the well's left edge, 18 px high and centred in 28 (5 to
        // 23).
        const auto divider = colourWithin ({ row.wellLeft, 5.0f, 1.0f, 18.0f });
        ASSERT_TRUE (divider.has_value());
        EXPECT_EQ (*divider, Palette::colour (PaletteToken::controlDropdownBorder).withAlpha (row.dividerAlpha));

        // The chevron is the last stroke: 8 px wide, 4 px tall plus its 1.5 px pen.
        const auto fills = context.fills();
        const auto& chevron = fills.back();
        EXPECT_EQ (chevron.colour(), Palette::colour (row.chevron));
        EXPECT_NEAR (chevron.bounds().getCentreX(), row.chevronCentre, 0.01f);
        EXPECT_NEAR (chevron.bounds().getCentreY(), 14.0f, 0.1f);
        EXPECT_NEAR (chevron.bounds().getWidth(), 9.5f, 0.6f);
    }
}

TEST_F (LookAndFeelTest, ButtonAndLabelTextIsDrawnInCapitals)
{
    ui::LookAndFeel lf;

    juce::TextButton button ("Save");
    button.setBounds (0, 0, 120, 28);
    const auto buttonText = record ([&] (juce::Graphics& g) { lf.drawButtonText (g, button, false, false); });
    // The drawn glyphs are those of the upper-cased text while the button keeps "Save", so the
    // capitals come only from drawing.
    EXPECT_EQ (glyphNumbers (buttonText), glyphNumbers ("SAVE", lf.getTextButtonFont (button, 28)));
    EXPECT_EQ (button.getButtonText(), "Save");

    juce::Label label ({}, "Cutoff");
    label.setBounds (0, 0, 120, 20);
    label.setFont (ui::fontForTextRole (8));
    const auto labelText = record ([&] (juce::Graphics& g) { lf.drawLabel (g, label); });
    EXPECT_EQ (glyphNumbers (labelText), glyphNumbers ("CUTOFF", label.getFont()));
    EXPECT_EQ (label.getText(), "Cutoff");
}

TEST_F (LookAndFeelTest, ButtonTextColourFollowsItsState)
{
    struct Row
    {
        const char* name;
        bool enabled, highlighted, toggled;
        PaletteToken expected;
    };
    const Row rows[] {
        { "resting", true, false, false, PaletteToken::textSecondary },
        { "hovered", true, true, false, PaletteToken::controlText },
        { "toggled", true, false, true, PaletteToken::controlText },
        { "disabled wins", false, true, true, PaletteToken::textDisabled },
    };

    // A theme where the three colours differ from the dark theme's.
    ui::applyBuiltInTheme ("candyShell", false);
    // Built after the theme change, so its colours come from candyShell.
    ui::LookAndFeel lf;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::TextButton button ("Load");
        button.setBounds (0, 0, 120, 28);
        button.setEnabled (row.enabled);
        button.setToggleState (row.toggled, juce::dontSendNotification);

        const auto context = record ([&] (juce::Graphics& g) { lf.drawButtonText (g, button, row.highlighted, false); });
        ASSERT_FALSE (context.glyphs().empty());
        // Every glyph is checked, so the whole text must use one colour; when disabled, that
        // colour wins over hover and toggle.
        for (const auto& glyph : context.glyphs())
            EXPECT_EQ (glyph.colour(), Palette::colour (row.expected));
    }
}

TEST_F (LookAndFeelTest, ButtonSurfaceIsTheKitSurfaceOfItsKindAndState)
{
    struct Row
    {
        const char* name;
        juce::var variant;
        bool toggled, enabled;
        int expectedKind;
    };
    const Row rows[] {
        { "plain command", {}, false, true, 0 },
        { "destructive", "destructiveCommand", false, true, 1 },
        { "toggle on", "toggle", true, true, 6 },
        { "wrong case", "Toggle", true, true, 0 },
        { "disabled", "iconCommand", false, false, 2 },
    };

    ui::LookAndFeel lf;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::TextButton button ("Go");
        button.setBounds (0, 0, 96, 28);
        button.setToggleState (row.toggled, juce::dontSendNotification);
        button.setEnabled (row.enabled);
        if (! row.variant.isVoid())
            button.getProperties().set (kSurfaceVariant, row.variant);

        // The colour the framework passes in is ignored.
        const auto painted = skelda::widgets::test::paintToImage (
            96, 28, [&] (juce::Graphics& g) { lf.drawButtonBackground (g, button, juce::Colours::red, true, false); });

        skelda::widgets::SurfaceState state;
        // Matches the highlighted argument passed to drawButtonBackground above; a disabled
        // iconCommand stays kind 2, while "Toggle" in the wrong case falls back to 0 even when
        // toggled.
        state.highlighted = true;
        state.toggled = row.toggled;
        state.enabled = row.enabled;
        state.kind = row.expectedKind;
        state.component = &button;
        const auto expected = skelda::widgets::test::paintToImage (
            96, 28, [&] (juce::Graphics& g) { skelda::widgets::paintSurfaceState (g, { 0.0f, 0.0f, 96.0f, 28.0f }, state); });

        // Identical images mean the background is exactly what paintSurfaceState draws for that
        // kind and state.
        EXPECT_TRUE (skelda::widgets::test::sameImage (painted, expected));
    }
}

TEST_F (LookAndFeelTest, LabelDrawingKeepsTheFrameworkColours)
{
    ui::LookAndFeel lf;
    juce::Label label ({}, "Rate");
    label.setBounds (0, 0, 80, 20);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::blue);
    label.setEnabled (false);

    const auto context = record ([&] (juce::Graphics& g) { lf.drawLabel (g, label); });
    ASSERT_FALSE (context.glyphs().empty());
    // A disabled label halves the alpha of the text and the outline colours set on it, rather than
    // using palette colours.
    EXPECT_EQ (context.glyphs().front().colour(), juce::Colours::white.withMultipliedAlpha (0.5f));
    // The 1 px frame in the outline colour at the same alpha.
    EXPECT_EQ (context.fills().back().colour(), juce::Colours::blue.withMultipliedAlpha (0.5f));
}

TEST_F (LookAndFeelTest, ColourIdsComeFromThePalette)
{
    ui::applyBuiltInTheme ("graphiteBloom", true);
    ui::LookAndFeel lf;

    const auto surface2 = Palette::colour (PaletteToken::bgSurface2);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), surface2);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), surface2.brighter (0.1f));
    // brighter(0.1) must really change the colour, so a highlighted row stands apart from the menu
    // background.
    EXPECT_NE (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), surface2);
    EXPECT_EQ (lf.findColour (juce::TextEditor::highlightColourId),
               Palette::colour (PaletteToken::textPrimary).withAlpha (0.18f));
    EXPECT_EQ (lf.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lf.findColour (juce::ScrollBar::thumbColourId), Palette::colour (PaletteToken::textTertiary));
    EXPECT_EQ (lf.findColour (juce::ComboBox::focusedOutlineColourId), Palette::colour (PaletteToken::borderFocus));
}

using EditorLookAndFeelTest = ThemedEditorTest;

TEST_F (EditorLookAndFeelTest, ColourIdsFollowEveryThemeChange)
{
    // The theme is stored before the editor opens, so it is applied after the look-and-feel has
    // been built.
    home.writeSettings ({ { "themeName", "candyShell" }, { "appearanceMode", "light" } });
    auto& editor = openEditor();
    ASSERT_NE (dynamic_cast<ui::LookAndFeel*> (&editor.getLookAndFeel()), nullptr);

    // Components inside the editor, as a menu, tooltip or scroll bar would be.
    juce::ScrollBar scrollBar (true);
    // Placed inside the editor's content, the scroll bar resolves its colours through the editor's
    // look-and-feel.
    editor.getContent().addAndMakeVisible (scrollBar);

    const auto check = [&]
    {
        auto& lf = editor.getLookAndFeel();
        EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), Palette::colour (PaletteToken::bgSurface2));
        EXPECT_EQ (lf.findColour (juce::TooltipWindow::textColourId), Palette::colour (PaletteToken::textPrimary));
        EXPECT_EQ (scrollBar.findColour (juce::ScrollBar::thumbColourId), Palette::colour (PaletteToken::textTertiary));
    };

    check(); // the stored theme, applied after the look-and-feel was built
    const auto first = Palette::colour (PaletteToken::bgSurface2);

    editor.setThemeSelection ("puttyTerminal", {});
    editor.applyThemeFromSettings();
    // Confirms the switch really changed the palette, so the next check proves the ids followed it
    // instead of passing on unchanged colours.
    ASSERT_NE (Palette::colour (PaletteToken::bgSurface2), first);
    check();

    editor.getContent().removeChildComponent (&scrollBar);
}

} // namespace
} // namespace velmora::test
