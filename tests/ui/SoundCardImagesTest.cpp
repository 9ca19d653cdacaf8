// Paints the Sound page's relation hub, filter and drive cards at their
// canvas sizes, as the editor draws them at twice the scale, and checks what
// the images show: the curves across their plots and every knob's read-out.
// With VELMORA_CARD_IMAGES naming a folder the images are written there too.

#include "support/RoutingFixture.h"

#include "kit/support/PixelProbes.h"
#include "ui/editor/LookAndFeel.h"
#include "ui/editor/Palette.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/pages/CentrePanel.h"
#include "ui/pages/DriveCard.h"
#include "ui/pages/VoiceFilterPanel.h"

#include <memory>

namespace velmora::test
{
namespace
{
// Cards are drawn at twice their size, as the editor shows them; inImage applies the same factor
// so every probe lands where paintCard drew.
constexpr float kScale = 2.0f;
// Ground-coloured border on every side, in image pixels rather than card pixels: a 216 by 216 card
// gives a 2 * 216 + 2 * 16 = 464 pixel square image.
constexpr int kMargin = 16;

class SoundCardImagesTest : public RoutingFixture
{
protected:
    // The editor's look-and-feel is the default for the fixture's lifetime; the destructor clears
    // it before the member is destroyed, so the default never points at a dead object.
    SoundCardImagesTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~SoundCardImagesTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::Image paintCard (juce::Component& card, const juce::String& name)
    {
        // The image is created cleared (the final true) and sized to the scaled card plus both
        // margins.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) card.getWidth() * kScale) + 2 * kMargin,
                           juce::roundToInt ((float) card.getHeight() * kScale) + 2 * kMargin, true);
        {
            // The Graphics lives in its own block, so it is finished with before the image is
            // written out and returned.
            juce::Graphics g (image);
            g.fillAll (ui::Palette::colour (ui::PaletteToken::bgGround));
            // Scale first, then translate: the margin is added after scaling, so it stays 16 image
            // pixels rather than becoming 32.
            g.addTransform (juce::AffineTransform::scale (kScale).translated ((float) kMargin, (float) kMargin));
            card.paintEntireComponent (g, true);
        }
        writeIfAsked (image, name);
        return image;
    }

    // A child's area of the card in the image's pixels.
    static juce::Rectangle<int> inImage (juce::Component& card, juce::Component& child, juce::Rectangle<int> area)
    {
        // getLocalArea moves the child's rectangle into card coordinates, then the same scale and
        // margin as paintCard follow, so x = 10 in the card lands at 10 * 2 + 16 = 36.
        const auto r = card.getLocalArea (&child, area).toFloat();
        return (r * kScale).translated ((float) kMargin, (float) kMargin).toNearestInt();
    }

    // The share of the area's columns that something stands out in (a curve
    // crossing it, not the faint grid).
    static float columnsMarked (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The reference colour is the mean over the whole area; each column counts once, at its
        // first pixel above 2:1, and the break stops the rest of that column being counted.
        const auto background = skelda::widgets::test::meanColour (image, area);
        int marked = 0;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (ui::contrastRatio (skelda::widgets::test::pixelAt (image, x, y), background) > 2.0)
                {
                    ++marked;
                    break;
                }
        // An empty area gives 0 rather than dividing by zero; otherwise, say, 290 marked columns
        // of a 300-wide plot give about 0.967.
        return area.getWidth() > 0 ? (float) marked / (float) area.getWidth() : 0.0f;
    }

    // Some of the read-out's pixels stand out from its surroundings.
    static bool showsText (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The background is averaged over the area grown 4 pixels up and down, so it takes in the
        // surroundings; more than 10 pixels above 3:1 count as text.
        const auto background = skelda::widgets::test::meanColour (image, area.expanded (0, 4));
        return skelda::widgets::test::countPixels (image, [&] (juce::Colour c)
                                                   { return ui::contrastRatio (c, background) > 3.0; },
                                                   area)
               > 10;
    }

    void expectReadOuts (juce::Component& card, const juce::Image& image,
                         std::initializer_list<skelda::widgets::Knob*> knobs)
    {
        for (auto* knob : knobs)
        {
            // The value text's bounds are trimmed by 4 pixels at each side and 2 at top and bottom
            // before probing.
            const auto area = knob->getValueTextBounds().reduced (4, 2);
            // A fatal assertion here only leaves this helper, so the knobs after an empty one go
            // unchecked.
            ASSERT_FALSE (area.isEmpty()) << knob->getLabel();
            EXPECT_TRUE (knob->getLocalBounds().contains (area)) << knob->getLabel();
            EXPECT_TRUE (showsText (image, inImage (card, *knob, area))) << knob->getLabel();
        }
    }

    // Writes only when VELMORA_CARD_IMAGES is set; a file that cannot be opened is skipped without
    // failing the test.
    static void writeIfAsked (const juce::Image& image, const juce::String& name)
    {
        const auto folderName = juce::SystemStats::getEnvironmentVariable ("VELMORA_CARD_IMAGES", {});
        if (folderName.isEmpty())
            return;
        const juce::File folder (folderName);
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        // JUCE's FileOutputStream appends to an existing file, so the old image is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

    ui::LookAndFeel lookAndFeel;
};

TEST_F (SoundCardImagesTest, EachCardDrawsItsCurvesAndReadOutsAtItsCanvasSize)
{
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

    ui::widgets::CentrePanel centre (processor);
    ui::widgets::VoiceFilterPanel filter (processor.parameters, processor);
    ui::widgets::DriveCard drive (processor.parameters, processor);
    centre.setBounds (0, 0, 216, 216);
    filter.setBounds (0, 0, 328, 216);
    drive.setBounds (0, 0, 328, 216);
    // The bounds and parameter values have to land before the response strip is refreshed and the
    // cards are painted.
    settle();
    auto& strip = filter.getResponseStrip();
    strip.refresh();

    {
        SCOPED_TRACE ("on");
        const auto centreImage = paintCard (centre, "centre-card");
        const auto filterImage = paintCard (filter, "filter-card");
        const auto driveImage = paintCard (drive, "drive-card");

        auto& hub = centre.getHub();
        expectReadOuts (centre, centreImage, { &hub.getDetuneKnob(), &hub.getDriftKnob(), &hub.getPhaseKnob() });
        expectReadOuts (filter, filterImage, { &filter.getCutoffKnob(), &filter.getResonanceKnob() });
        expectReadOuts (drive, driveImage, { &drive.getAmountKnob(), &drive.getFeedbackKnob(), &drive.getMixKnob() });

        // The filter response must cross at least 95% of the plot's columns, and the drive
        // thumbnail, trimmed 6 pixels from its edge, at least 90% of its columns.
        EXPECT_GT (columnsMarked (filterImage, inImage (filter, strip, strip.getPlotArea())), 0.95f);
        auto& thumbnail = drive.getThumbnail();
        EXPECT_GT (columnsMarked (driveImage, inImage (drive, thumbnail, thumbnail.getLocalBounds().reduced (6))), 0.9f);
    }

    // The phase model with the filter switched off: the notches still drawn,
    // the card dimmed; clone mode and fold drive at a low mix.
    setUnits ("filterModel", 3.0f);
    setUnits ("phaseMix", 1.0f);
    setUnits ("filterEnabled", 0.0f);
    setUnits ("oscRelation", 2.0f);
    setUnits ("driveMode", 2.0f);
    setUnits ("driveMix", 0.2f);
    settle();
    {
        SCOPED_TRACE ("phase, off");
        // Painted only so the image can be written; nothing is checked on it.
        paintCard (centre, "centre-card-clone");
        const auto filterImage = paintCard (filter, "filter-card-phase-off");
        const auto driveImage = paintCard (drive, "drive-card-fold-off");

        // The section reads disabled, yet its read-outs and response curve must still show.
        EXPECT_FALSE (filter.isSectionEnabled());
        expectReadOuts (filter, filterImage, { &filter.getCutoffKnob(), &filter.getResonanceKnob() });
        EXPECT_GT (columnsMarked (filterImage, inImage (filter, strip, strip.getPlotArea())), 0.95f);
        auto& thumbnail = drive.getThumbnail();
        EXPECT_GT (columnsMarked (driveImage, inImage (drive, thumbnail, thumbnail.getLocalBounds().reduced (6))), 0.9f);
    }
}

} // namespace
} // namespace velmora::test
