// Every popup menu the editor opens is drawn in the editor's look: on the
// screen it shows the theme in force, chosen while the editor is open, and
// follows a theme change that happens while it is open. Needs a window on a
// display.

#include "support/EditorFixture.h"
#include "support/ShownMenus.h"
#include "support/TargetControls.h"
#include "support/TextContrast.h"
#include "support/WindowMouse.h"
#include "support/XServerProbes.h"

#include "kit/Knob.h"
#include "kit/ReadableColour.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/StatusFooter.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/MatrixPage.h"

#include <functional>
#include <map>

namespace velmora::test
{
namespace
{
using ui::Palette;
using ui::PaletteToken;

unsigned long windowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

// The colour most of the image shows: a menu's background.
juce::Colour groundOf (const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[image.getPixelAt (x, y).withAlpha ((juce::uint8) 255).getARGB()];
    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > most->second)
            most = it;
    return counts.empty() ? juce::Colour() : juce::Colour (most->first);
}

class MenuThemeDisplayTest : public ShownEditorTest
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE (closeShownMenus()) << "a menu stayed open";
        ShownEditorTest::TearDown();
    }

    void chooseTheme (const juce::String& id, bool dark)
    {
        editor->getSettingsPanel().onThemeChosen (id);
        editor->getSettingsPanel().onAppearanceModeChosen (dark ? "dark" : "light");
    }

    void showPage (ui::MainPage page)
    {
        editor->setActivePage (page);
        settle();
    }

    // The window of the shown menu that holds an item with this text.
    static juce::Component* menuWindowWith (const juce::String& item)
    {
        if (! pumpUntil ([&] { return shownMenuItem (item) != nullptr; }))
            return nullptr;
        return shownMenuItem (item)->getTopLevelComponent();
    }

    // Waits until the menu's window on the screen shows the ground it should.
    static bool showsGround (juce::Component& menu, juce::Colour ground, juce::Colour& seen)
    {
        return pumpUntil ([&]
        {
            const auto image = captureXWindow (windowOf (menu));
            seen = image.isValid() ? groundOf (image) : juce::Colour();
            return seen == ground;
        });
    }

    WindowMouse mouse;
};

TEST_F (MenuThemeDisplayTest, EveryMenuShowsTheThemeChosenWithTheEditorOpen)
{
    // LFO 1 on the cutoff: the knob's menu then carries its section header
    // and the depth row too.
    auto& tree = processor.parameters;
    ui::setParameterFromUnits (tree, ui::matrix::slotSourceParamId (1), 5.0f);
    ui::setParameterFromUnits (tree, ui::matrix::targetDestParamId (1, 1),
                               (float) modDestinationForParamId ("filterCutoff"));
    ui::setParameterFromUnits (tree, ui::matrix::targetDepthParamId (1, 1), 0.5f);
    settle();

    chooseTheme ("graphiteBloom", false);
    const auto ground = Palette::colour (PaletteToken::bgSurface2);
    const auto ink = Palette::colour (PaletteToken::textPrimary);
    const auto headerInk = Palette::colour (PaletteToken::textSecondary);
    ASSERT_EQ (ground, juce::Colour (0xffd0dfda));
    ASSERT_EQ (ink, juce::Colour (0xff0a1210));

    auto& header = editor->getHeader();
    auto& perform = dynamic_cast<ui::widgets::MacrosSlideOut&> (
        *editor->getWorkspaceHost()->getPageComponent (ui::MainPage::perform));
    const struct
    {
        const char* what;
        ui::MainPage page;
        std::function<void()> open;
        const char* item;
    } menus[] {
        { "the global menu", ui::MainPage::sound, [&] { header.onMenu(); }, "Help" },
        { "A/B", ui::MainPage::sound, [&] { header.onCompare (header.getCompareButton()); }, "Capture A" },
        { "MANAGE", ui::MainPage::sound, [&] { header.onManage (header.getManageButton()); }, "Browse presets" },
        { "a knob's menu", ui::MainPage::sound,
          [&]
          {
              auto* knob = shownTargetControl<skelda::widgets::Knob> (editor->getRoutingContext().knobTargets,
                                                                      "filterCutoff");
              ASSERT_NE (knob, nullptr);
              mouse.click (*knob, juce::ModifierKeys::rightButtonModifier);
          },
          "Reset to default" },
        { "a footer source chip's menu", ui::MainPage::sound,
          [&] { mouse.click (editor->getFooter().getSourceChip (1)); }, "Routing mode - click destinations to set depth" },
        { "the matrix source menu", ui::MainPage::matrix,
          [&]
          {
              auto& matrix = dynamic_cast<ui::widgets::MatrixPage&> (
                  *editor->getWorkspaceHost()->getPageComponent (ui::MainPage::matrix));
              matrix.getRow (3).showSourceMenu();
          },
          "Velocity" },
        { "the macro destination menu", ui::MainPage::perform,
          [&] { perform.getTargetEditor().getRow (0).showDestinationMenu (0); }, "(unassigned)" },
    };

    for (const auto& menu : menus)
    {
        SCOPED_TRACE (menu.what);
        showPage (menu.page);
        menu.open();
        auto* window = menuWindowWith (menu.item);
        ASSERT_NE (window, nullptr) << "no menu showed " << menu.item;
        EXPECT_EQ (&window->getLookAndFeel(), &editor->getLookAndFeel());

        juce::Colour seen;
        EXPECT_TRUE (showsGround (*window, ground, seen)) << "the menu shows #" << seen.toDisplayString (false);

        // Its items (and section headers) in the theme's texts, readable; a
        // greyed item (Undo with nothing to undo) is drawn faded on purpose.
        int items = 0;
        for (const auto& run : measureTextRuns (*window))
        {
            if (run.opacity < 0.99f)
                continue;
            ++items;
            EXPECT_TRUE (run.ink == ink || run.ink == headerInk) << run.text << " #" << run.ink.toDisplayString (false);
            EXPECT_GE (run.contrast, skelda::widgets::readableTextContrast) << run.text;
        }
        EXPECT_GT (items, 0);
        ASSERT_TRUE (closeShownMenus()) << "a menu stayed open";
    }
}

// A theme change (the system's dark mode in "auto", another instance's
// editor) can come while a menu is open: the open menu follows it.
TEST_F (MenuThemeDisplayTest, AnOpenMenuFollowsAThemeChange)
{
    chooseTheme ("graphiteBloom", false);
    editor->getHeader().onMenu();
    auto* window = menuWindowWith ("Help");
    ASSERT_NE (window, nullptr);
    juce::Colour seen;
    ASSERT_TRUE (showsGround (*window, Palette::colour (PaletteToken::bgSurface2), seen))
        << "the menu shows #" << seen.toDisplayString (false);

    for (const auto& [id, dark] : { std::pair { "candyShell", true }, std::pair { "phaseMatrix", false } })
    {
        SCOPED_TRACE (juce::String (id) + (dark ? " dark" : " light"));
        chooseTheme (id, dark);
        ASSERT_NE (shownMenuItem ("Help"), nullptr) << "the theme change closed the menu";
        EXPECT_TRUE (showsGround (*window, Palette::colour (PaletteToken::bgSurface2), seen))
            << "the menu shows #" << seen.toDisplayString (false);
    }
}

} // namespace
} // namespace velmora::test
