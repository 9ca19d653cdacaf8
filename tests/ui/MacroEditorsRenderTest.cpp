// Renders the macro editors to PNG files for a person to look at. Runs only
// when VELMORA_RENDER_DIR names a folder.

#include "support/RoutingFixture.h"

#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/Palette.h"
#include "ui/pages/MacroAssignmentPanel.h"
#include "ui/pages/MacroPerformanceCard.h"

namespace velmora::test
{
namespace
{
using namespace ui::widgets;

class MacroEditorsRenderTest : public RoutingFixture
{
protected:
    void render (const juce::File& folder, bool dark)
    {
        ui::applyBuiltInTheme ("dark", dark);
        {
            MacroAssignmentPanel panel (processor);
            panel.setSize (704, 300);
            panel.refreshRows();

            std::vector<std::unique_ptr<MacroPerformanceCard>> cards;
            for (int m = 0; m < 4; ++m)
            {
                cards.push_back (std::make_unique<MacroPerformanceCard> (processor, m));
                cards.back()->setSize (320, 200);
            }

            juce::Image sheet (juce::Image::ARGB, 704, 300 + 16 + 2 * 200 + 16, true);
            juce::Graphics g (sheet);
            g.fillAll (ui::Palette::colour (ui::PaletteToken::bgGround));
            g.drawImageAt (panel.createComponentSnapshot (panel.getLocalBounds()), 0, 0);
            for (int m = 0; m < 4; ++m)
                g.drawImageAt (cards[(size_t) m]->createComponentSnapshot (cards[(size_t) m]->getLocalBounds()),
                               (m % 2) * 336, 316 + (m / 2) * 216);

            juce::PNGImageFormat png;
            auto file = folder.getChildFile (dark ? "macro-editors-dark.png" : "macro-editors-light.png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (png.writeImageToStream (sheet, out));
        }
        ui::applyBuiltInTheme ("dark", true);
    }
};

TEST_F (MacroEditorsRenderTest, WritesTheSheets)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_RENDER_DIR", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set VELMORA_RENDER_DIR to render";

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

    render (juce::File (folder), true);
    render (juce::File (folder), false);
}

} // namespace
} // namespace velmora::test
