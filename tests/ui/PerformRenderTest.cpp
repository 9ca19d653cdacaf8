// Renders the macro strip and the voice scope to PNG files for a person to
// look at. Runs only when VELMORA_RENDER_DIR names a folder.

#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/Palette.h"
#include "ui/pages/MacroInlineStrip.h"
#include "ui/pages/VoiceScope.h"

#include <cmath>

namespace velmora::test
{
namespace
{
using ui::widgets::MacroInlineStrip;
using ui::widgets::VoiceScope;
using ui::widgets::VoiceScopeFrame;

class PerformRenderTest : public skelda::widgets::test::KitTest
{
protected:
    void setUnits (const char* id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }

    static void write (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, out));
    }

    static juce::Image onGround (juce::Component& component, float scale)
    {
        const auto w = juce::roundToInt ((float) component.getWidth() * scale);
        const auto h = juce::roundToInt ((float) component.getHeight() * scale);
        juce::Image sheet (juce::Image::ARGB, w, h, true);
        juce::Graphics g (sheet);
        g.fillAll (ui::Palette::colour (ui::PaletteToken::bgSurface2));
        g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds(), true, scale), 0, 0);
        return sheet;
    }

    VelmoraAudioProcessor processor;
};

TEST_F (PerformRenderTest, WritesTheStripAndTheScope)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_RENDER_DIR", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set VELMORA_RENDER_DIR to render";
    const juce::File dir (folder);
    ui::applyBuiltInTheme ("dark", true);

    {
        setUnits ("macro1Value", 0.0f);
        setUnits ("macro2Value", 0.35f);
        setUnits ("macro3Value", 0.0002f);
        setUnits ("macro4Value", 1.0f);
        processor.setMacroName (1, "");
        MacroInlineStrip strip (processor);
        strip.setSize (216, 104);
        write (onGround (strip, 2.0f), dir.getChildFile ("macro-strip.png"));
        strip.setSize (300, 104);
        strip.setEnabled (false);
        write (onGround (strip, 2.0f), dir.getChildFile ("macro-strip-disabled.png"));
    }

    setUnits ("osc1Wave", 0.0f);
    setUnits ("osc2Wave", 5.0f);
    setUnits ("osc1DcwDepth", 0.7f);
    setUnits ("osc2DcwDepth", 0.5f);
    setUnits ("osc2Level", -6.0f);
    setUnits ("osc2PhaseOffset", 40.0f);
    for (int source : { VoiceScope::osc1, VoiceScope::osc2, VoiceScope::mix })
    {
        VoiceScopeFrame frame (processor, true);
        frame.setSize (1336, 264);
        frame.getScope().setSource (source == VoiceScope::mix ? VoiceScope::osc1 : VoiceScope::mix);
        frame.getScope().setSource (source);
        for (int tick = 0; tick < 4; ++tick)
            frame.getScope().timerCallback();
        write (onGround (frame, 1.0f), dir.getChildFile ("voice-scope-preview-" + juce::String (source) + ".png"));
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
            const float t = (float) (tick * VoiceScope::numSamples + i);
            const float s = 0.12f * (std::sin (t * 0.031f) + 0.5f * std::sin (t * 0.093f) + 0.2f * std::sin (t * 0.41f));
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        processor.getEngine().scope().push (block);
        frame.getScope().timerCallback();
    }
    write (onGround (frame, 1.0f), dir.getChildFile ("voice-scope-live.png"));
    SUCCEED();
}

} // namespace
} // namespace velmora::test
