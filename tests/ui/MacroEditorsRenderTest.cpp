// Renders the macro editors in a dark and a light theme and checks what the
// images show: each card's value and targets, its depth bars as long as their
// depths, "NO TARGETS" on a card without any. With VELMORA_RENDER_DIR naming
// a folder the sheets are written there too.

#include "support/RoutingFixture.h"

#include "kit/support/PixelProbes.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/Palette.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/pages/MacroAssignmentPanel.h"
#include "ui/pages/MacroColour.h"
#include "ui/pages/MacroPerformanceCard.h"

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using skelda::widgets::test::countPixels;
using skelda::widgets::test::meanColour;

// Some of the area's pixels stand out from its mean colour, as text does.
bool showsText (const juce::Image& image, juce::Rectangle<int> area, double contrast = 3.0)
{
    const auto background = meanColour (image, area);
    return countPixels (image, [&] (juce::Colour c) { return ui::contrastRatio (c, background) > contrast; }, area) > 10;
}

// How far a depth bar's fill reaches, in pixels: the bar is the 48 pixels
// before the row's 48-pixel value column.
int fillWidth (const juce::Image& image, juce::Rectangle<int> row, juce::Colour colour)
{
    const auto bar = row.withTrimmedRight (48).withTrimmedLeft (juce::jmax (0, row.getWidth() - 96));
    const auto fill = skelda::widgets::test::boundsOfPixels (image.getClippedImage (bar),
                                                              skelda::widgets::test::isNear (colour, 48));
    return fill.getWidth();
}

class MacroEditorsRenderTest : public RoutingFixture
{
protected:
    ~MacroEditorsRenderTest() override { ui::applyBuiltInTheme ("dark", true); }

    void renderAndCheck (bool dark)
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        ui::applyBuiltInTheme ("dark", dark);

        MacroAssignmentPanel panel (processor);
        panel.setSize (704, 300);
        panel.refreshRows();

        std::vector<std::unique_ptr<MacroPerformanceCard>> cards;
        std::vector<juce::Image> images;
        for (int m = 0; m < 4; ++m)
        {
            cards.push_back (std::make_unique<MacroPerformanceCard> (processor, m));
            cards.back()->setSize (320, 200);
            cards.back()->refresh();
            images.push_back (cards.back()->createComponentSnapshot (cards.back()->getLocalBounds()));
        }
        const auto panelImage = panel.createComponentSnapshot (panel.getLocalBounds());
        writeSheetIfAsked (panelImage, images, dark);

        // The macros with targets show their values in the dial (the one
        // without shows it in the disabled colour).
        for (int m = 0; m < 3; ++m)
        {
            SCOPED_TRACE ("macro " + juce::String (m + 1));
            const auto& card = *cards[(size_t) m];
            EXPECT_TRUE (showsText (images[(size_t) m], card.discBounds().reduced (card.discBounds().getWidth() / 4)));
        }

        // Macro 1: depths 0.5, -0.35 and 1 on its first three rows.
        const auto colour = ui::widgets::macroColour (0);
        const auto& first = *cards[0];
        const auto half = fillWidth (images[0], first.targetRowBounds (0), colour);
        const auto less = fillWidth (images[0], first.targetRowBounds (1), colour);
        const auto full = fillWidth (images[0], first.targetRowBounds (2), colour);
        EXPECT_GT (less, 0);
        EXPECT_GT (half, less);
        EXPECT_GT (full, half);
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE (showsText (images[0], first.targetRowBounds (row))) << row;

        // Macro 3 shows its first four of six targets; macro 4 has none.
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE (showsText (images[2], cards[2]->targetRowBounds (row))) << row;
        EXPECT_TRUE (showsText (images[3], cards[3]->targetsBounds(), 1.3)); // "NO TARGETS", in the disabled colour
        EXPECT_EQ (fillWidth (images[3], cards[3]->targetsBounds(), ui::widgets::macroColour (3)), 0);

        // The editor's rows name their targets.
        for (int slot : { 0, 1, 3 })
        {
            auto& button = panel.getRow (0).getTargetButton (slot);
            EXPECT_TRUE (showsText (panelImage, panel.getLocalArea (&button, button.getLocalBounds()))) << slot;
        }
    }

    static void writeSheetIfAsked (const juce::Image& panel, const std::vector<juce::Image>& cards, bool dark)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_RENDER_DIR", {});
        if (folder.isEmpty())
            return;
        juce::Image sheet (juce::Image::ARGB, 704, 300 + 16 + 2 * 200 + 16, true);
        {
            juce::Graphics g (sheet);
            g.fillAll (ui::Palette::colour (ui::PaletteToken::bgGround));
            g.drawImageAt (panel, 0, 0);
            for (int m = 0; m < 4; ++m)
                g.drawImageAt (cards[(size_t) m], (m % 2) * 336, 316 + (m / 2) * 216);
        }
        const auto file = juce::File (folder).getChildFile (dark ? "macro-editors-dark.png" : "macro-editors-light.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (sheet, out);
    }
};

TEST_F (MacroEditorsRenderTest, CardsAndRowsShowValuesTargetsAndDepths)
{
    aimMacro (1, 1, 3, 0.5f);
    aimMacro (1, 2, 7, -0.35f);
    aimMacro (1, 4, 12, 1.0f);
    aimMacro (2, 1, 20, 0.004f);
    for (int t = 1; t <= 6; ++t)
        aimMacro (3, t, 30 + t, 0.15f * (float) t - 0.4f);
    processor.setMacroValue (0, 0.42f, 0);
    processor.setMacroValue (0, 0.42f, 2);
    processor.setMacroValue (2, 0.8f, 0);
    processor.setMacroValue (2, 0.8f, 2);

    renderAndCheck (true);
    renderAndCheck (false);
}

} // namespace
} // namespace velmora::test
