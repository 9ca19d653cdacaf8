// On a display smaller than the editor at 100 % (this binary runs on a
// virtual screen of 1280 x 1024 of its own), the window opens at the largest
// offered scale that fits, without storing it: the stored choice comes back
// on a display where it fits.

#include "support/EditorFixture.h"
#include "support/ScreenAreas.h"

#include "plugin/StandaloneWindow.h"

namespace velmora::test
{
namespace
{
class SmallDisplayFitTest : public EditorTest
{
protected:
    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
    }

    void showEditor()
    {
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); })) << "the editor never showed";
        settle();
    }

    // The lit scale tab of the settings panel, -1 for none.
    int litScaleTab()
    {
        for (int i = 0; i < 4; ++i)
            if (editor->getSettingsPanel().getScaleTab (i).getToggleState())
                return i;
        return -1;
    }
};

TEST_F (SmallDisplayFitTest, ScreenIsSmallerThanTheEditorAtFullScale)
{
    const auto area = userAreaFor ({ 0, 0, 10, 10 });
    ASSERT_FALSE (area.isEmpty());
    EXPECT_LT (area.getWidth(), 1368);
    EXPECT_GE (area.getWidth(), 1026);
    EXPECT_GE (area.getHeight(), 678);
}

TEST_F (SmallDisplayFitTest, EditorOpensAtTheLargestScaleThatFitsWithoutStoringIt)
{
    struct Case
    {
        const char* stored; // null: a first start, nothing stored
    };
    for (const auto c : { Case { nullptr }, Case { "1.0" }, Case { "1.5" } })
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "nothing stored");
        closeEditor();
        home.settingsFile().deleteFile();
        if (c.stored != nullptr)
            home.writeSettings ({ { "displayScale", c.stored } });

        openEditor();
        // Not on a display yet: nothing to fit.
        EXPECT_FLOAT_EQ (editor->getDisplayScale(), c.stored != nullptr ? juce::String (c.stored).getFloatValue() : 1.0f);

        showEditor();
        EXPECT_FLOAT_EQ (editor->getDisplayScale(), 0.75f);
        EXPECT_EQ (editor->getWidth(), 1026);
        EXPECT_TRUE (userAreaFor (outerBounds (*editor)).contains (outerBounds (*editor)))
            << outerBounds (*editor).toString();

        // The panel lights the scale in force, which it offers.
        editor->showOverlayPanel (ui::OverlayPanel::settings);
        EXPECT_EQ (litScaleTab(), 0);
        EXPECT_TRUE (editor->getSettingsPanel().getScaleTab (0).isEnabled());
        EXPECT_FALSE (editor->getSettingsPanel().getScaleTab (1).isEnabled());

        settleSettings();
        EXPECT_EQ (home.storedValue ("displayScale"), c.stored != nullptr ? std::optional<juce::String> (c.stored)
                                                                          : std::nullopt);
        editor->removeFromDesktop();
    }
}

// As the snapshot tool shows it: on no display, so at the scale asked for.
TEST_F (SmallDisplayFitTest, AWindowOffEveryDisplayKeepsItsScale)
{
    openEditor();
    editor->setTopLeftPosition (-5000, -5000);
    showEditor();
    EXPECT_FLOAT_EQ (editor->getDisplayScale(), 1.0f);
    EXPECT_EQ (editor->getWidth(), 1368);
}

TEST_F (SmallDisplayFitTest, AScaleChosenAfterTheFitIsStored)
{
    home.writeSettings ({ { "displayScale", "1.0" } });
    openEditor();
    showEditor();
    ASSERT_FLOAT_EQ (editor->getDisplayScale(), 0.75f);

    // Growing is not offered here; choosing the fitted scale stores it.
    EXPECT_TRUE (press ('+', ctrl(), '+'));
    EXPECT_FLOAT_EQ (editor->getDisplayScale(), 0.75f);
    EXPECT_TRUE (press ('-', ctrl(), '-'));
    settleSettings();
    EXPECT_EQ (home.storedValue ("displayScale"), juce::String ("0.75"));
}

// The standalone application's window, title bar and frame included.
TEST_F (SmallDisplayFitTest, StandaloneWindowFitsTheDisplay)
{
    juce::PropertySet standaloneSettings;
    StandaloneWindow window ("Velmora", juce::Colours::black, &standaloneSettings, false);
    window.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&window] { return window.isShowing(); })) << "the window never showed";
    ASSERT_TRUE (pumpUntil ([&window] { return window.getAudioProcessor()->getActiveEditor() != nullptr; }))
        << "the window never made its editor";
    settle();

    auto* windowEditor = window.getAudioProcessor()->getActiveEditor();
    ASSERT_NE (windowEditor, nullptr);
    EXPECT_EQ (windowEditor->getWidth(), 1026);
    const auto outer = outerBounds (window);
    EXPECT_TRUE (userAreaFor (outer).contains (outer)) << outer.toString();

    settleSettings();
    EXPECT_FALSE (home.storedValue ("displayScale").has_value());
}

} // namespace
} // namespace velmora::test
