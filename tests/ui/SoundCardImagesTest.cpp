// Paints the Sound page's relation hub, filter and drive cards at their
// canvas sizes into PNG files, for looking at them without the editor.
// Runs only when VELMORA_CARD_IMAGES names a folder.

#include "support/RoutingFixture.h"

#include "ui/editor/LookAndFeel.h"
#include "ui/editor/Palette.h"
#include "ui/pages/CentrePanel.h"
#include "ui/pages/DriveCard.h"
#include "ui/pages/VoiceFilterPanel.h"

#include <memory>

namespace velmora::test
{
namespace
{
class SoundCardImagesTest : public RoutingFixture
{
protected:
    void write (juce::Component& card, const juce::String& name, const juce::File& folder)
    {
        constexpr float scale = 2.0f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (card.getWidth() * scale) + 32,
                           juce::roundToInt (card.getHeight() * scale) + 32, true);
        {
            juce::Graphics g (image);
            g.fillAll (ui::Palette::colour (ui::PaletteToken::bgGround));
            g.addTransform (juce::AffineTransform::scale (scale).translated (16.0f, 16.0f));
            card.paintEntireComponent (g, true);
        }
        juce::PNGImageFormat png;
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        EXPECT_TRUE (png.writeImageToStream (image, out));
    }
};

TEST_F (SoundCardImagesTest, WritesEachCardAtItsCanvasSize)
{
    const auto folderName = juce::SystemStats::getEnvironmentVariable ("VELMORA_CARD_IMAGES", {});
    if (folderName.isEmpty())
        GTEST_SKIP() << "set VELMORA_CARD_IMAGES to a folder to write the images";
    const juce::File folder (folderName);
    ASSERT_TRUE (folder.createDirectory());

    ui::LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    setUnits ("oscRelation", 1.0f);
    setUnits ("osc2Detune", 12.0f);
    setUnits ("oscDrift", 0.35f);
    setUnits ("osc2PhaseOffset", -90.0f);
    setUnits ("filterCutoff", 1200.0f);
    setUnits ("filterReso", 0.45f);
    setUnits ("filterEnvAmount", 12.0f);
    setUnits ("drive", 9.0f);
    setUnits ("feedbackAmount", 0.2f);
    setUnits ("driveMix", 0.75f);
    {
        ui::widgets::CentrePanel centre (processor);
        ui::widgets::VoiceFilterPanel filter (processor.parameters, processor);
        ui::widgets::DriveCard drive (processor.parameters, processor);
        centre.setBounds (0, 0, 216, 216);
        filter.setBounds (0, 0, 328, 216);
        drive.setBounds (0, 0, 328, 216);
        pump (60);
        filter.getResponseStrip().refresh();
        write (centre, "centre-card", folder);
        write (filter, "filter-card", folder);
        write (drive, "drive-card", folder);

        setUnits ("filterModel", 3.0f);
        setUnits ("phaseMix", 1.0f);
        setUnits ("filterEnabled", 0.0f);
        setUnits ("oscRelation", 2.0f);
        setUnits ("driveMode", 2.0f);
        setUnits ("driveMix", 0.2f);
        pump (80);
        write (centre, "centre-card-clone", folder);
        write (filter, "filter-card-phase-off", folder);
        write (drive, "drive-card-fold-off", folder);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

} // namespace
} // namespace velmora::test
