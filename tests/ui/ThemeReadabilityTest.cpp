// What every built-in theme must leave readable: the captions of the Perform
// and Pattern pages against what lies behind them, and a disabled control's
// text under its veil.

#include "support/EditorFixture.h"

#include "kit/SurfaceState.h"
#include "kit/Typography.h"
#include "kit/support/PixelProbes.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/PlayOverlay.h"

#include <cmath>
#include <functional>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::meanColour;
using skelda::widgets::test::pixelAt;

struct BuiltInVariant
{
    juce::String id;
    bool dark;
    juce::String name() const { return id + (dark ? " dark" : " light"); }
};

std::vector<BuiltInVariant> everyBuiltInVariant()
{
    std::vector<BuiltInVariant> variants;
    for (const auto& theme : ui::kBuiltInThemes)
        for (const auto dark : { true, false })
            variants.push_back ({ theme.id, dark });
    return variants;
}

// The lowest contrast a caption's text reaches against what lies behind it,
// read from the pixels: the background is the mean colour of the caption
// row's right part (no text there), the text is the pixel of the left part
// that stands out from it most.
double captionContrast (const juce::Image& image, juce::Rectangle<int> caption, int textWidth)
{
    const auto text = caption.withWidth (juce::jmin (caption.getWidth(), textWidth + 2));
    const auto background = meanColour (image, caption.withTrimmedLeft (juce::jmin (caption.getWidth(), textWidth + 12))
                                                   .reduced (0, caption.getHeight() / 3));
    double best = 1.0;
    for (int y = text.getY(); y < text.getBottom(); ++y)
        for (int x = text.getX(); x < text.getRight(); ++x)
            best = std::max (best, ui::contrastRatio (pixelAt (image, x, y), background));
    return best;
}

class ThemeReadabilityTest : public EditorTest
{
protected:
    ~ThemeReadabilityTest() override
    {
        ui::applyBuiltInTheme ("dark", true);
        skelda::widgets::currentTheme().replaceWith (skelda::widgets::makeDefaultTheme());
    }

    // The editor opened on a page in a theme, as a user finds it.
    juce::Image showPage (const BuiltInVariant& variant, ui::MainPage page)
    {
        closeEditor();
        home.writeSettings ({ { "themeName", variant.id },
                              { "appearanceMode", variant.dark ? "dark" : "light" },
                              { "activePage", (int) page } });
        auto& shown = openEditor();
        shown.setActivePage (page);
        pump (80);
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

TEST_F (ThemeReadabilityTest, PerformAndPatternCaptionsReadOnEveryBuiltInTheme)
{
    using Area = ui::widgets::PerformControls::Area;
    using Overlay = ui::widgets::PlayOverlay;
    const std::pair<Area, const char*> performCaptions[] = {
        { Area::voiceCaption, "VOICE" }, { Area::phraseCaption, "PHRASE" }, { Area::playbackCaption, "PLAYBACK MODE" },
        { Area::keyCaption, "KEY" },     { Area::arpCaption, "ARP" },       { Area::releaseCaption, "ON RELEASE" },
    };
    const auto widthIn = [] (int style, const char* text)
    { return (int) std::ceil (skelda::widgets::fontFor (style).getStringWidthFloat (text) * kImageScale); };

    for (const auto& variant : everyBuiltInVariant())
    {
        SCOPED_TRACE (variant.name());
        {
            const auto image = showPage (variant, ui::MainPage::perform);
            auto& controls = dynamic_cast<ui::widgets::MacrosSlideOut&> (pageComponent (ui::MainPage::perform))
                                 .getPerformControls();
            for (const auto& [area, text] : performCaptions)
                EXPECT_GE (captionContrast (image, inEditor (controls, controls.getArea (area)), widthIn (5, text)), 4.5)
                    << text;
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
            EXPECT_TRUE (inside.contains (page.getLocalArea (&controls, child->getBounds())))
                << child->getTitle() << " " << child->getBounds().toString();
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

    for (const auto& variant : everyBuiltInVariant())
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
