/*
 * Checks how a chosen theme reaches the shared palette read through Palette::live(), the widget
 * kit's theme, and components already on screen. Most tests write settings into the fixture's
 * home, open an editor, and compare the live palette and kit roles with the tables that
 * findBuiltInTheme and themePaletteFrom give. retheme walks a component tree and recolours labels
 * by their text or themeLabel property, and section frames by their hierarchy tier. Tests that
 * loop over rows open and close an editor on each pass, so every row is read from its own
 * settings.
 */
#include "support/EditorFixture.h"
#include "support/OpaqueColour.h"

#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/Palette.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/Retheme.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/pages/RoutingRow.h"

namespace velmora::test
{
namespace
{
using skelda::widgets::ColourRole;
using ui::Palette;
using ui::PaletteToken;

// The fixture adds only a way to read the desktop's dark-mode state, which the "auto" rows need to
// pick the expected variant.
class ThemeApplicationTest : public ThemedEditorTest
{
protected:
    // This is read at call time, so "auto" expectations follow the machine running the test rather
    // than a fixed value.
    static bool systemIsDark() { return juce::Desktop::getInstance().isDarkModeActive(); }
};

TEST_F (ThemeApplicationTest, Retheme)
{
    // Sets a known palette and rebuilds the kit theme from it, so the token colours and kit roles
    // expected below are the ones retheme reads.
    ui::applyBuiltInTheme ("graphiteBloom", false);
    ui::rebuildKitThemeFromPalette();

    juce::Component root;
    // The expectations show the text rule: labels with no lowercase letters (all caps, empty, or
    // digits with spaces) take textSecondary, and mixed case takes textTertiary.
    juce::Label caps ({}, "MODE"), mixed ({}, "Mode"), empty ({}, ""), digits ({}, " 42 "), tokened ({}, "Mode"),
        unknownToken ({}, "Rate");
    // A known themeLabel token wins over the text rule: "accent.ember" maps to
    // PaletteToken::accentEmber.
    tokened.getProperties().set (ui::properties::themeLabel, "accent.ember");
    // An unrecognised token leaves the label alone. The orange set below survives retheme instead
    // of falling back to the text rule.
    unknownToken.getProperties().set (ui::properties::themeLabel, "source.lfo");
    unknownToken.setColour (juce::Label::textColourId, juce::Colours::orange);

    // All three frames start red, so any frame that retheme skipped would still show red
    // afterwards.
    skelda::widgets::SectionFrame plain, primary, unknownTier;
    primary.getProperties().set (ui::properties::velmoraHierarchyTier, "primary");
    // "Hero" is not a tier name. The expectations show it treated as tier 1, with the property
    // rewritten to "secondary".
    unknownTier.getProperties().set (ui::properties::velmoraHierarchyTier, "Hero");
    for (auto* frame : { &plain, &primary, &unknownTier })
        frame->setFillColour (juce::Colours::red);

    // Nested below a frame, as in a card.
    root.addAndMakeVisible (caps);
    // Most labels sit two or three levels below root, so retheme has to recurse through frames,
    // not only the root's direct children.
    root.addAndMakeVisible (plain);
    plain.addAndMakeVisible (primary);
    primary.addAndMakeVisible (mixed);
    primary.addAndMakeVisible (unknownTier);
    unknownTier.addAndMakeVisible (empty);
    unknownTier.addAndMakeVisible (digits);
    unknownTier.addAndMakeVisible (tokened);
    unknownTier.addAndMakeVisible (unknownToken);

    ui::retheme (root);

    const auto textOf = [] (juce::Label& l) { return l.findColour (juce::Label::textColourId); };
    EXPECT_EQ (textOf (caps), Palette::colour (PaletteToken::textSecondary));
    EXPECT_EQ (textOf (mixed), Palette::colour (PaletteToken::textTertiary));
    EXPECT_EQ (textOf (empty), Palette::colour (PaletteToken::textSecondary));
    EXPECT_EQ (textOf (digits), Palette::colour (PaletteToken::textSecondary));
    EXPECT_EQ (textOf (tokened), Palette::colour (PaletteToken::accentEmber));
    EXPECT_EQ (textOf (unknownToken), juce::Colours::orange);

    // A frame with no tier takes the kit's surfaceRaised and borderSubtle, and retheme adds no
    // tier property to it.
    EXPECT_EQ (plain.getFillColour(), skelda::widgets::currentTheme().colour (ColourRole::surfaceRaised));
    EXPECT_EQ (plain.getBorderColour(), skelda::widgets::currentTheme().colour (ColourRole::borderSubtle));
    EXPECT_FALSE (plain.getProperties().contains (ui::properties::velmoraHierarchyTier));
    // The tier name "primary" maps to tier 0.
    EXPECT_EQ (primary.getFillColour(), ui::hierarchyTierStyle (0).fill);
    EXPECT_EQ (unknownTier.getFillColour(), ui::hierarchyTierStyle (1).fill);
    EXPECT_EQ (unknownTier.getProperties()[ui::properties::velmoraHierarchyTier].toString(), "secondary");
}

TEST_F (ThemeApplicationTest, BuiltInThemesWithAppearanceModes)
{
    struct Row
    {
        const char* theme;
        const char* mode;
        const char* expectedName;
        bool dark;
    };
    // expectedName is the name the editor reports. Unknown names and a "custom" theme with no
    // stored themeJson both fall back to "dark".
    const Row rows[] {
        { "candyShell", "dark", "candyShell", true },
        { "candyShell", "light", "candyShell", false },
        { "quillfenBox", "auto", "quillfenBox", systemIsDark() },
        { "untitled", "light", "untitled", false }, // the first theme, name kept
        { "nonsense", "light", "dark", false },     // unknown: the default theme, in memory only
        { "custom", "dark", "dark", true },         // nothing stored to read
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.theme) + " " + row.mode);
        // Settings are written before openEditor so the new editor reads them as it opens.
        home.writeSettings ({ { "themeName", row.theme }, { "appearanceMode", row.mode } });
        auto& editor = openEditor();

        EXPECT_EQ (editor.getThemeName(), row.expectedName);
        // The stored themeName stays as written even when the editor fell back, so the fallback is
        // kept in memory only.
        EXPECT_EQ (home.storedValue ("themeName"), juce::String (row.theme));

        // The "untitled" row keeps its own name, but its colours are checked against the "dark"
        // entry.
        const auto* theme = ui::findBuiltInTheme (row.expectedName == juce::String ("untitled") ? "dark" : row.expectedName);
        ASSERT_NE (theme, nullptr);
        // The row's dark flag picks which variant table the live palette must equal. For "auto",
        // that is the desktop's current mode.
        EXPECT_EQ (Palette::live().base(), ui::themePaletteFrom (row.dark ? theme->dark : theme->light));
        // controlValueBg is derived rather than tabled: controlFill at alpha 184 of 255.
        EXPECT_EQ (Palette::colour (PaletteToken::controlValueBg), Palette::colour (PaletteToken::controlFill).withAlpha ((juce::uint8) 184));
        // The kit follows the palette.
        EXPECT_EQ (skelda::widgets::currentTheme().colour (ColourRole::surfaceBase), Palette::colour (PaletteToken::bgGround));
        // Closing on every pass makes the next row build a fresh editor from its own settings.
        closeEditor();
    }
}

TEST_F (ThemeApplicationTest, AdjustmentsApplyOnceToTheChosenTheme)
{
    // A brightness of 0.06 and a contrast of 0.85 must move surface and text tokens while leaving
    // accentPrimary at its table value.
    home.writeSettings ({ { "themeName", "phaseMatrix" }, { "appearanceMode", "dark" },
                          { "appearanceBrightness", 0.06 }, { "appearanceContrast", 0.85 } });
    auto& editor = openEditor();

    const auto table = ui::themePaletteFrom (ui::findBuiltInTheme ("phaseMatrix")->dark);
    const auto adjusted = Palette::live().base();
    EXPECT_NE (adjusted[PaletteToken::bgSurface], table[PaletteToken::bgSurface]);
    EXPECT_NE (adjusted[PaletteToken::textPrimary], table[PaletteToken::textPrimary]);
    EXPECT_EQ (adjusted[PaletteToken::accentPrimary], table[PaletteToken::accentPrimary]);

    // Re-applying starts from the table again: nothing accumulates.
    editor.applyThemeFromSettings();
    // Equality with the first result shows the adjustments are applied to a fresh copy of the
    // table, not on top of the adjusted palette.
    EXPECT_EQ (Palette::live().base(), adjusted);
}

TEST_F (ThemeApplicationTest, ThemeChangeRethemesTheEditorContent)
{
    auto& editor = openEditor();
    juce::Label caption ({}, "LEVEL");
    skelda::widgets::SectionFrame card;
    // Tier 0 gives the card the primary fill that the new theme must then replace.
    ui::applyHierarchyTier (card, 0);
    editor.getContent().addAndMakeVisible (caption);
    editor.getContent().addAndMakeVisible (card);

    // setThemeSelection records the choice, and applyThemeFromSettings is the step that puts it in
    // force. Both are needed.
    editor.setThemeSelection ("puttyTerminal", {});
    editor.applyThemeFromSettings();

    // "LEVEL" has no lowercase letters, so the caption takes puttyTerminal's textSecondary, and
    // the card takes its tier 0 fill.
    EXPECT_EQ (caption.findColour (juce::Label::textColourId), rgb (0x66C888));
    EXPECT_EQ (card.getFillColour(), rgb (0x06200F));
    // The locals are detached before they go out of scope, leaving the editor's content with only
    // its own children.
    editor.getContent().removeChildComponent (&caption);
    editor.getContent().removeChildComponent (&card);
}

TEST_F (ThemeApplicationTest, SourceChipsAndRoutingRowsTakeTheNewThemesSourceColours)
{
    auto& editor = openEditor();
    // The chip at index 1 is the one whose colour must track the theme.
    auto& chip = editor.getFooter().getSourceChip (1);
    auto* matrixPage = editor.getWorkspaceHost()->getPageComponent (ui::MainPage::matrix);
    // Searches depth first for the first RoutingRow under the matrix page. std::function lets the
    // lambda call itself.
    std::function<ui::widgets::RoutingRow* (juce::Component&)> findRow = [&] (juce::Component& parent) -> ui::widgets::RoutingRow* {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<ui::widgets::RoutingRow*> (child))
                return found;
            if (auto* inner = findRow (*child))
                return inner;
        }
        return nullptr;
    };
    auto* row = findRow (*matrixPage);
    ASSERT_NE (row, nullptr);
    // Points the row's slot at source choice 1, then refreshes it, so its accent should follow
    // kModSources[1].
    ui::setChoiceParameterIndex (processor.parameters, ui::matrix::slotSourceParamId (row->getSlot()), 1);
    row->refresh();

    // Two themes in turn show the colours change with each theme, rather than keeping whatever the
    // first one set.
    for (const auto* theme : { "puttyTerminal", "candyShell" })
    {
        SCOPED_TRACE (theme);
        editor.setThemeSelection (theme, {});
        editor.applyThemeFromSettings();
        // The chip's colour comes from the source its id names, found through findModSource and
        // then taken by index.
        const auto* source = ui::matrix::findModSource (chip.getSourceId());
        ASSERT_NE (source, nullptr);
        EXPECT_EQ (chip.getColour(), ui::matrix::sourceColour (source->index));
        EXPECT_EQ (row->getAccentColour(), ui::matrix::sourceColour (ui::matrix::kModSources[1].index));
    }
}

TEST_F (ThemeApplicationTest, DarkModeChangeActsOnlyInAuto)
{
    for (const char* mode : { "dark", "light", "auto" })
    {
        SCOPED_TRACE (mode);
        home.writeSettings ({ { "themeName", "graphiteBloom" }, { "appearanceMode", mode } });
        auto& editor = openEditor();

        // Overwrites the palette with candyShell's dark variant, so it can be seen whether
        // darkModeSettingChanged rewrites it.
        ui::applyBuiltInTheme ("candyShell", true); // stands for whatever the palette held
        editor.darkModeSettingChanged();

        // In "auto" the editor re-applies graphiteBloom in the desktop's mode. In "dark" or
        // "light" it leaves the palette alone, so candyShell dark stays.
        const bool isAuto = juce::String (mode) == "auto";
        const auto* expected = ui::findBuiltInTheme (isAuto ? "graphiteBloom" : "candyShell");
        EXPECT_EQ (Palette::live().base(),
                   ui::themePaletteFrom (! isAuto || systemIsDark() ? expected->dark : expected->light));
        closeEditor();
    }
}

} // namespace
} // namespace velmora::test
