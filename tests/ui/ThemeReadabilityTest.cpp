// What every built-in theme must leave readable: the captions and status
// line of the Perform page, a macro card without targets and the Pattern
// page's captions against what lies behind them, and a disabled control's
// text under its veil.

#include "support/EditorFixture.h"
#include "support/ThemeVariants.h"

#include "kit/SurfaceState.h"
#include "kit/Typography.h"
#include "kit/support/PixelProbes.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/editor/Typography.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/PlayOverlay.h"

#include <cmath>
#include <functional>
#include <tuple>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::meanColour;
using skelda::widgets::test::pixelAt;

// The contrast a text reaches against its background, read from the pixels:
// the text is the pixel of its area that stands out from the background most.
double contrastAgainst (const juce::Image& image, juce::Rectangle<int> text, juce::Colour background)
{
    double best = 1.0;
    for (int y = text.getY(); y < text.getBottom(); ++y)
        for (int x = text.getX(); x < text.getRight(); ++x)
            best = std::max (best, ui::contrastRatio (pixelAt (image, x, y), background));
    return best;
}

// A caption justified left: the background is the mean colour of the
// caption row's right part (no text there).
double captionContrast (const juce::Image& image, juce::Rectangle<int> caption, int textWidth)
{
    const auto text = caption.withWidth (juce::jmin (caption.getWidth(), textWidth + 2));
    const auto background = meanColour (image, caption.withTrimmedLeft (juce::jmin (caption.getWidth(), textWidth + 12))
                                                   .reduced (0, caption.getHeight() / 3));
    return contrastAgainst (image, text, background);
}

// A text centred in an area: only the text's own box is searched (a ring or
// bar elsewhere in the area does not count), against a band of its height
// just left of it.
double centredTextContrast (const juce::Image& image, juce::Rectangle<int> area, juce::Point<int> textSize)
{
    const auto text = area.withSizeKeepingCentre (textSize.x + 4, textSize.y);
    const auto band = juce::jmin (text.getWidth(), 32);
    const auto background = text.withX (text.getX() - 8 - band).withWidth (band).reduced (0, text.getHeight() / 3);
    return contrastAgainst (image, text, meanColour (image, background));
}

class ThemeReadabilityTest : public ThemedEditorTest
{
protected:
    // The editor opened on a page in a theme, as a user finds it.
    juce::Image showPage (const ThemeVariant& variant, ui::MainPage page)
    {
        closeEditor();
        home.writeSettings ({ { "themeName", variant.id },
                              { "appearanceMode", variant.dark ? "dark" : "light" },
                              { "activePage", (int) page } });
        auto& shown = openEditor();
        shown.setActivePage (page);
        settle();
        // At twice the scale, as on a high-density display: the strokes of
        // small text then reach their full colour in some pixels.
        return shown.createComponentSnapshot (shown.getLocalBounds(), true, kImageScale);
    }

    juce::Component& pageComponent (ui::MainPage page)
    {
        return *editor->getWorkspaceHost()->getPageComponent (page);
    }

    // A caption's rectangle in the image of the editor.
    juce::Rectangle<int> inEditor (juce::Component& owner, juce::Rectangle<int> area)
    {
        return (editor->getLocalArea (&owner, area).toFloat() * kImageScale).toNearestInt();
    }

    static constexpr float kImageScale = 2.0f;
};

TEST_F (ThemeReadabilityTest, PerformAndPatternTextsReadOnEveryBuiltInTheme)
{
    using Area = ui::widgets::PerformControls::Area;
    using Overlay = ui::widgets::PlayOverlay;
    const std::pair<Area, const char*> performCaptions[] = {
        { Area::voiceCaption, "VOICE" },
        { Area::phraseCaption, "PHRASE" },
        { Area::playbackCaption, "PLAYBACK MODE" },
        { Area::keyCaption, "KEY" },
        { Area::arpCaption, "ARP" },
        { Area::releaseCaption, "ON RELEASE" },
        { Area::statusLine, "Off - play the synth directly" },
    };
    const auto widthIn = [] (int style, const char* text)
    { return (int) std::ceil (skelda::widgets::fontFor (style).getStringWidthFloat (text) * kImageScale); };
    const auto sizeIn = [] (int role, const char* text)
    {
        const auto font = ui::fontForTextRole (role);
        return juce::Point<int> ((int) std::ceil (font.getStringWidthFloat (text) * kImageScale),
                                 (int) std::ceil (font.getHeight() * kImageScale));
    };

    // Macro 4 without targets: its card shows its value and "NO TARGETS" as
    // dimmed, not as gone.
    for (int target = 1; target <= 8; ++target)
    {
        auto* dest = processor.parameters.getParameter ("macro4Target" + juce::String (target) + "Dest");
        dest->setValueNotifyingHost (dest->convertTo0to1 (0.0f));
    }
    ASSERT_FALSE (processor.macroHasTargets (3));

    for (const auto& variant : everyThemeVariant())
    {
        SCOPED_TRACE (variant.name());
        {
            const auto image = showPage (variant, ui::MainPage::perform);
            auto& page = dynamic_cast<ui::widgets::MacrosSlideOut&> (pageComponent (ui::MainPage::perform));
            auto& controls = page.getPerformControls();
            for (const auto& [area, text] : performCaptions)
                EXPECT_GE (captionContrast (image, inEditor (controls, controls.getArea (area)), widthIn (5, text)), 4.5)
                    << text;

            auto& card = page.getCard (3);
            const std::tuple<juce::Rectangle<int>, int, const char*> emptyCardTexts[] = {
                { card.discBounds(), 13, "0%" },
                { card.targetsBounds(), 5, "NO TARGETS" },
            };
            for (const auto& [area, role, text] : emptyCardTexts)
                EXPECT_GE (centredTextContrast (image, inEditor (card, area), sizeIn (role, text)), 4.5) << text;
        }
        {
            const auto image = showPage (variant, ui::MainPage::pattern);
            auto& overlay = dynamic_cast<Overlay&> (pageComponent (ui::MainPage::pattern));
            for (int caption = 0; caption < Overlay::numCaptions; ++caption)
            {
                const auto* text = Overlay::kCaptionTexts[(size_t) caption];
                const auto area = inEditor (overlay, overlay.getCaptionBounds (static_cast<Overlay::Caption> (caption)));
                EXPECT_GE (captionContrast (image, area, widthIn (2, text)), 4.5) << text;
            }
        }
    }
}

TEST_F (ThemeReadabilityTest, ThePerformPageKeepsItsCaptionsAndControlsInsideItsFrame)
{
    showPage ({ "dark", true }, ui::MainPage::perform);
    auto& page = dynamic_cast<ui::widgets::MacrosSlideOut&> (pageComponent (ui::MainPage::perform));
    auto& controls = page.getPerformControls();
    const auto inside = page.getLocalBounds().reduced (12);
    EXPECT_TRUE (inside.contains (controls.getBounds())) << controls.getBounds().toString();
    for (auto* child : controls.getChildren())
        if (child->isVisible())
        {
            EXPECT_TRUE (inside.contains (page.getLocalArea (&controls, child->getBounds())))
                << child->getTitle() << " " << child->getBounds().toString();
        }
    for (int m = 0; m < 4; ++m)
        EXPECT_TRUE (inside.contains (page.getCard (m).getBounds())) << m;
}

TEST_F (ThemeReadabilityTest, TheDisabledVeilNeverLowersTheDisabledTextsContrast)
{
    namespace sw = skelda::widgets;
    const juce::Rectangle<float> body (0, 0, 104, 32);
    const auto centreOf = [&] (const sw::SurfaceState& state)
    {
        const auto image = skelda::widgets::test::paintToImage (104, 32, [&] (juce::Graphics& g)
                                                                 { sw::paintSurfaceState (g, body, state); });
        return meanColour (image, { 8, 10, 88, 12 });
    };

    for (const auto& variant : everyThemeVariant())
    {
        SCOPED_TRACE (variant.name());
        ui::applyBuiltInTheme (variant.id, variant.dark);
        ui::rebuildKitThemeFromPalette();
        const auto text = sw::currentTheme().colour (sw::ColourRole::textDisabled);

        for (const auto kind : { sw::SurfaceKind::command, sw::SurfaceKind::toggle, sw::SurfaceKind::choice,
                                 sw::SurfaceKind::scrubValue, sw::SurfaceKind::row })
        {
            sw::SurfaceState enabled;
            enabled.kind = kind;
            auto disabled = enabled;
            disabled.enabled = false;
            const auto before = ui::contrastRatio (text, centreOf (enabled));
            const auto after = ui::contrastRatio (text, centreOf (disabled));
            EXPECT_GE (after, before - 0.05) << sw::surfaceKindName (kind);
        }
    }
}

} // namespace
} // namespace velmora::test
