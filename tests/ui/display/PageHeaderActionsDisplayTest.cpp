// The page headers of the Effects, Matrix, Pattern and Perform pages can be
// seen and used: each action shows inside its page with a size, and a click
// through the window does its job; the tags show in full. Needs a window.

#include "../PatternPageFixture.h"
#include "support/EditorFixture.h"
#include "support/WindowMouse.h"

#include "kit/Dialogs.h"
#include "ui/editor/Typography.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/FxPage.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/MatrixPage.h"

namespace velmora::test
{
namespace
{
using ui::MainPage;
using ui::primitives::PageHeader;

// Fixture that shows pages in the editor's window, finds buttons by their text, clicks through the
// window and checks that actions and tags are visible.
class PageHeaderActionsDisplayTest : public ShownEditorTest
{
protected:
    // Any confirm dialog left open, for example by a failed assertion, is cancelled before the
    // base teardown. This keeps a modal question from outliving the test.
    void TearDown() override
    {
        for (auto* dialog : skelda::widgets::openConfirmDialogs())
            if (auto* cancel = button (*dialog, "Cancel"))
                cancel->triggerClick();
        EXPECT_TRUE (pumpUntil ([] { return skelda::widgets::openConfirmDialogs().isEmpty(); })) << "a question stayed open";
        ShownEditorTest::TearDown();
    }

    // settle lets the newly active page lay out before it is returned. The host's page pointer is
    // dereferenced without a check.
    juce::Component& show (MainPage page)
    {
        editor->setActivePage (page);
        settle();
        return *editor->getWorkspaceHost()->getPageComponent (page);
    }

    // The first button under root whose text matches exactly; null if there is none.
    static juce::Button* button (juce::Component& root, const juce::String& text)
    {
        return findComponent<juce::Button> (root, [&text] (const juce::Button& b) { return b.getButtonText() == text; });
    }

    // Showing, inside its page with a size, and the component a click at its
    // centre lands on.
    void expectReachable (juce::Component& page, juce::Component& action)
    {
        SCOPED_TRACE (action.getTitle());
        EXPECT_TRUE (action.isShowing());
        // The action's bounds in page coordinates must be non-empty and lie wholly within the
        // page, so a clipped or zero-sized action fails.
        const auto area = page.getLocalArea (&action, action.getLocalBounds());
        EXPECT_FALSE (area.isEmpty());
        EXPECT_TRUE (page.getLocalBounds().contains (area)) << area.toString();
        // Hit-tests the action's centre through the editor, so a sibling drawn on top of the
        // action makes the check fail.
        auto* hit = editor->getComponentAt (editor->getLocalPoint (&action, action.getLocalBounds().getCentre()));
        EXPECT_TRUE (hit == &action || action.isParentOf (hit));
    }

    // The header shows its tag whole, inside the page.
    void expectTagShown (juce::Component& page, PageHeader& header)
    {
        SCOPED_TRACE (header.getTitleText());
        EXPECT_TRUE (header.isShowing());
        EXPECT_GE (header.getHeight(), PageHeader::pageHeight);
        const auto tag = header.textAreas().tag;
        // The tag's area must be at least as wide as its text in the role-14 font; a narrower area
        // would truncate the text.
        EXPECT_GE ((float) tag.getWidth(), ui::fontForTextRole (14).getStringWidthFloat (header.getTag()));
        EXPECT_TRUE (page.getLocalBounds().contains (page.getLocalArea (&header, tag))) << tag.toString();
    }

    // A step holds a note when its value is 0 or more; only steps below the current step count are
    // read.
    bool patternHasNotes()
    {
        for (int i = 0; i < processor.getSeqStepCount(); ++i)
            if (processor.getSeqStepNote (i) >= 0)
                return true;
        return false;
    }

    WindowMouse mouse;
};

// RANDOM must write at least one note. CLEAR must ask first, and only the dialog's own "Clear"
// empties the pattern.
TEST_F (PageHeaderActionsDisplayTest, PatternRandomAndClearAreReachedByAClick)
{
    auto& page = show (MainPage::pattern);
    auto* random = button (page, "RANDOM");
    auto* clear = button (page, "CLEAR");
    ASSERT_NE (random, nullptr);
    ASSERT_NE (clear, nullptr);
    expectReachable (page, *random);
    expectReachable (page, *clear);

    mouse.click (*random);
    ASSERT_TRUE (pumpUntil ([this] { return patternHasNotes(); })) << "RANDOM wrote a pattern";

    mouse.click (*clear);
    ASSERT_TRUE (pumpUntil ([] { return ! skelda::widgets::openConfirmDialogs().isEmpty(); }))
        << "CLEAR asks first";
    // getLast takes the newest open dialog, the one CLEAR just opened.
    auto* confirm = button (*skelda::widgets::openConfirmDialogs().getLast(), "Clear");
    ASSERT_NE (confirm, nullptr);
    confirm->triggerClick();
    EXPECT_TRUE (pumpUntil ([this] { return ! patternHasNotes(); }));
}

TEST_F (PageHeaderActionsDisplayTest, PerformEditTargetsAndResetAreReachedByAClickInBothModes)
{
    // The reference form of dynamic_cast throws if the Perform page is not a MacrosSlideOut.
    auto& page = dynamic_cast<ui::widgets::MacrosSlideOut&> (show (MainPage::perform));
    ASSERT_FALSE (page.isEditingTargets());

    struct Mode
    {
        const char* name;
        bool editing;
        const char* toggleText;
    };
    // The first mode's toggle click switches the page into editing, which is the state the second
    // entry expects. The second click switches it back, as the check after the loop requires.
    for (const auto& mode : { Mode { "normal", false, "EDIT TARGETS" }, Mode { "editing targets", true, "HIDE EDIT" } })
    {
        SCOPED_TRACE (mode.name);
        ASSERT_EQ (page.isEditingTargets(), mode.editing);
        auto* toggle = button (page, mode.toggleText);
        auto* reset = button (page, "RESET");
        ASSERT_NE (toggle, nullptr);
        ASSERT_NE (reset, nullptr);
        expectReachable (page, *toggle);
        expectReachable (page, *reset);
        if (! mode.editing) // editing leaves no room for the header; its actions move to the macros row
            expectTagShown (page, page.getHeader());

        // Each of the four macros gets 0.6 through two calls, with last arguments 0 and 2, so
        // RESET has values to bring to zero.
        for (int m = 0; m < 4; ++m)
        {
            processor.setMacroValue (m, 0.6f, 0);
            processor.setMacroValue (m, 0.6f, 2);
        }
        mouse.click (*reset);
        for (int m = 0; m < 4; ++m)
            EXPECT_TRUE (pumpUntil ([&] { return processor.getMacroValue (m) == 0.0f; })) << "macro " << m;

        mouse.click (*toggle);
        EXPECT_TRUE (pumpUntil ([&] { return page.isEditingTargets() != mode.editing; })) << "the toggle never switched the mode";
        // Lets the layout follow the mode change before the next pass looks up its buttons.
        settle();
    }
    EXPECT_FALSE (page.isEditingTargets()) << "HIDE EDIT took the page back";
}

TEST_F (PageHeaderActionsDisplayTest, MatrixAndEffectsShowTheirTags)
{
    auto& matrix = dynamic_cast<ui::widgets::MatrixPage&> (show (MainPage::matrix));
    expectTagShown (matrix, matrix.getHeader());
    // Either the singular or the plural word at the end of the tag is accepted.
    EXPECT_TRUE (matrix.getHeader().getTag().endsWith ("ROUTE") || matrix.getHeader().getTag().endsWith ("ROUTES"));

    auto& effects = dynamic_cast<ui::widgets::FxPage&> (show (MainPage::effects));
    expectTagShown (effects, effects.getHeader());
    EXPECT_EQ (effects.getHeader().getTag(), "SERIAL FX");
}

} // namespace
} // namespace velmora::test
