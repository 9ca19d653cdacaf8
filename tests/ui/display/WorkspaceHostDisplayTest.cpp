// Keyboard focus follows the page the host switches to: needs a window.

#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/WorkspaceHost.h"

namespace velmora::test
{
namespace
{
using ui::MainPage;

class WorkspaceHostDisplayTest : public skelda::widgets::test::KitTest
{
protected:
    void SetUp() override
    {
        window.setSize (800, 600);
        window.addAndMakeVisible (host);
        window.addAndMakeVisible (elsewhere);
        host.setBounds (0, 0, 800, 560);
        elsewhere.setBounds (0, 560, 100, 40);
        // Wanting focus lets this button take it from the page, which the test needs before it
        // sets the page again.
        elsewhere.setWantsKeyboardFocus (true);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        // Keyboard focus only reaches components in the active window, so the window is brought to
        // the front and activated.
        window.toFront (true);
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); })) << "the window never showed";
        settle();
    }

    void TearDown() override { window.removeFromDesktop(); }

    bool focused (juce::Component& component)
    {
        // Polls rather than checks once, because the focus move can land after a later message.
        return pumpUntil ([&] { return component.hasKeyboardFocus (false); });
    }

    VelmoraAudioProcessor processor;
    juce::Component window;
    ui::views::WorkspaceHost host { processor };
    juce::TextButton elsewhere { "elsewhere" };
};

TEST_F (WorkspaceHostDisplayTest, ANewPageTakesFocusAndTheCurrentOneLeavesItAlone)
{
    // Activated again so the window is still the active one when the new page asks for focus.
    window.toFront (true);
    host.setPage (MainPage::effects);
    EXPECT_TRUE (focused (*host.getPageComponent (MainPage::effects)));

    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (focused (elsewhere));
    // Sets the page that is already shown. Focus must stay on the button.
    host.setPage (MainPage::effects);
    settle(); // a focus move that must NOT come
    EXPECT_TRUE (elsewhere.hasKeyboardFocus (false)) << "setting the current page again moves no focus";

    // Unlike a repeated setPage, this call is expected to move focus to the current page.
    host.focusCurrentPage();
    EXPECT_TRUE (focused (*host.getPageComponent (MainPage::effects)));
}

} // namespace
} // namespace velmora::test
