// Renders the macro strip and the voice scope and checks what the images
// show: each dial's arc as long as its macro's value, a disabled strip
// veiled, and the scope's trace across its plot, previewing an oscillator or
// showing a live note. With VELMORA_RENDER_DIR naming a folder the images are
// written there too.

#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/Palette.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/pages/MacroColour.h"
#include "ui/pages/MacroInlineStrip.h"
#include "ui/pages/VoiceScope.h"

#include <cmath>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::countPixels;
using skelda::widgets::test::isNear;
using skelda::widgets::test::meanColour;
using skelda::widgets::test::pixelAt;
using ui::widgets::MacroInlineStrip;
using ui::widgets::VoiceScope;
using ui::widgets::VoiceScopeFrame;

// Each test owns a processor and renders widgets built on it directly, under the dark built-in
// theme.
class PerformRenderTest : public skelda::widgets::test::KitTest
{
protected:
    PerformRenderTest() { ui::applyBuiltInTheme ("dark", true); }

    // Writes a value in the parameter's own units, converted to its normalised range, and notifies
    // listeners as a host change would.
    void setUnits (const char* id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }

    // The snapshot is drawn at scale times the component's size onto a sheet filled with the
    // bgSurface2 colour. Transparent parts of the widget therefore show that ground in the checks.
    static juce::Image onGround (juce::Component& component, float scale, const juce::String& name)
    {
        const auto w = juce::roundToInt ((float) component.getWidth() * scale);
        const auto h = juce::roundToInt ((float) component.getHeight() * scale);
        juce::Image sheet (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (sheet);
            g.fillAll (ui::Palette::colour (ui::PaletteToken::bgSurface2));
            g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds(), true, scale), 0, 0);
        }
        writeIfAsked (sheet, name);
        return sheet;
    }

    static void writeIfAsked (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_RENDER_DIR", {});
        if (folder.isEmpty())
            return;
        const auto file = juce::File (folder).getChildFile (name + ".png");
        // juce::FileOutputStream writes onto the end of a file that already exists, so the old
        // image is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The share of the area's columns that something stands out in.
    static float columnsMarked (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The area's mean colour serves as its background. A column counts once any of its pixels
        // has a contrast ratio above 2 against that background, and the break stops at that pixel,
        // so each column is counted once.
        const auto background = meanColour (image, area);
        int marked = 0;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (ui::contrastRatio (pixelAt (image, x, y), background) > 2.0)
                {
                    ++marked;
                    break;
                }
        // An empty area gives 0 instead of dividing by zero.
        return area.getWidth() > 0 ? (float) marked / (float) area.getWidth() : 0.0f;
    }

    static juce::Rectangle<int> scopePlot (VoiceScopeFrame& frame)
    {
        auto& scope = frame.getScope();
        // The plot is the scope's bounds inset by 16 px, mapped into frame coordinates to match
        // the frame's image.
        return frame.getLocalArea (&scope, scope.getLocalBounds().reduced (16));
    }

    VelmoraAudioProcessor processor;
};

TEST_F (PerformRenderTest, TheStripsDialsShowTheirValuesAndTheScopeItsTrace)
{
    setUnits ("macro1Value", 0.0f);
    setUnits ("macro2Value", 0.35f);
    setUnits ("macro3Value", 0.0002f);
    setUnits ("macro4Value", 1.0f);
    processor.setMacroName (1, "");
    {
        MacroInlineStrip strip (processor);
        strip.setSize (216, 104);
        const auto image = onGround (strip, 2.0f, "macro-strip");
        // The arc in the macro's colour grows with the value; none at rest.
        std::array<int, 4> arc {};
        for (int m = 0; m < 4; ++m)
        {
            auto& dial = strip.getDial (m);
            // Dial bounds are mapped into strip coordinates and doubled, because the image was
            // rendered at scale 2.
            const auto area = (strip.getLocalArea (&dial, dial.getLocalBounds()).toFloat() * 2.0f).toNearestInt();
            arc[(size_t) m] = countPixels (image, isNear (ui::widgets::macroColour (m), 40), area);
        }
        // A value of 0 draws almost no arc. A value of 1.0 draws more than twice the arc of 0.35,
        // and 0.0002 draws under a third of it.
        EXPECT_LT (arc[0], 4);
        EXPECT_GT (arc[1], 20);
        EXPECT_LT (arc[2], arc[1] / 3); // a trace of a value is a trace of an arc
        EXPECT_GT (arc[3], 2 * arc[1]);

        strip.setSize (300, 104);
        strip.setEnabled (false);
        const auto disabled = onGround (strip, 2.0f, "macro-strip-disabled");
        // With the strip disabled, the colour of the fourth macro, the one at full value, must
        // appear nowhere in the image.
        EXPECT_EQ (countPixels (disabled, isNear (ui::widgets::macroColour (3), 40)), 0) << "veiled";
    }

    setUnits ("osc1Wave", 0.0f);
    setUnits ("osc2Wave", 5.0f);
    setUnits ("osc1DcwDepth", 0.7f);
    setUnits ("osc2DcwDepth", 0.5f);
    setUnits ("osc2Level", -6.0f);
    setUnits ("osc2PhaseOffset", 40.0f);
    for (int source : { VoiceScope::osc1, VoiceScope::osc2, VoiceScope::mix })
    {
        SCOPED_TRACE ("preview of source " + juce::String (source));
        VoiceScopeFrame frame (processor, true);
        frame.setSize (1336, 264);
        // Setting another source first makes the final setSource always a change: mix comes before
        // osc1 and osc2, and osc1 comes before mix.
        frame.getScope().setSource (source == VoiceScope::mix ? VoiceScope::osc1 : VoiceScope::mix);
        frame.getScope().setSource (source);
        for (int tick = 0; tick < 4; ++tick)
            frame.getScope().timerCallback();
        const auto image = onGround (frame, 1.0f, "voice-scope-preview-" + juce::String (source));
        // The trace must mark more than 90 % of the plot's columns.
        EXPECT_GT (columnsMarked (image, scopePlot (frame)), 0.9f);
    }

    // A live note: a detuned saw-like signal at a quiet level, so the gain shows.
    processor.lastNote.store (48);
    VoiceScopeFrame frame (processor, true);
    frame.setSize (1336, 264);
    for (int tick = 0; tick < 40; ++tick)
    {
        juce::AudioBuffer<float> block (2, VoiceScope::numSamples);
        for (int i = 0; i < VoiceScope::numSamples; ++i)
        {
            // t runs on across ticks, so consecutive blocks join into one continuous signal.
            const float t = (float) (tick * VoiceScope::numSamples + i);
            // The three sines together peak at no more than 0.12 × 1.7 = 0.204.
            const float s = 0.12f * (std::sin (t * 0.031f) + 0.5f * std::sin (t * 0.093f) + 0.2f * std::sin (t * 0.41f));
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        processor.getEngine().scope().push (block);
        frame.getScope().timerCallback();
    }
    const auto live = onGround (frame, 1.0f, "voice-scope-live");
    EXPECT_GT (columnsMarked (live, scopePlot (frame)), 0.9f);
    // Besides column coverage, more than 500 plot pixels must be near the primary text colour.
    EXPECT_GT (countPixels (live, isNear (ui::Palette::colour (ui::PaletteToken::textPrimary), 24), scopePlot (frame)), 500)
        << "a live trace in the primary text colour";
}

} // namespace
} // namespace velmora::test
