/*
 * Tests for the editor's navigation: which one thing Escape undoes, how the start page is chosen,
 * and how footer tabs, header and help buttons switch a single overlay. They also check that the
 * routing context opens the matrix page and that a Show Me button starts a tutorial, and that
 * macro gestures and undo keys reach the processor. Each test opens an editor through the
 * EditorTest fixture, drives it through its callbacks or press(), then reads the editor, its
 * panels and the processor. The last test checks that RoutingContext::get follows the newest live
 * editor and otherwise returns one fallback object.
 */
#include "support/EditorFixture.h"

#include "ui/editor/CoachOverlay.h"
#include "ui/pages/MatrixPage.h"

namespace velmora::test
{
namespace
{
using ui::MainPage;
using ui::OverlayPanel;

using EditorNavigationTest = EditorTest;

// One Escape press undoes only the first thing that applies, in this order: tutorial, overlay, a
// page other than Sound, routing mode. With none of these, press returns false and nothing
// changes.
TEST_F (EditorNavigationTest, EscapeTakesTheFirstThingThatApplies)
{
    struct Row
    {
        const char* what;
        bool tutorial;
        OverlayPanel overlay;
        MainPage page;
        bool routing;
        // after Escape
        bool used;
        bool tutorialAfter;
        OverlayPanel overlayAfter;
        MainPage pageAfter;
        bool routingAfter;
    };
    // In the first row the settings overlay and routing survive because the tutorial takes the
    // press. In the third, one press both returns from the matrix page to Sound and ends routing
    // mode. In the second, only the overlay closes and routing stays on.
    const Row rows[] {
        { "tutorial first", true, OverlayPanel::settings, MainPage::sound, true,
          true, false, OverlayPanel::settings, MainPage::sound, true },
        { "then an overlay", false, OverlayPanel::help, MainPage::matrix, true,
          true, false, OverlayPanel::none, MainPage::matrix, true },
        { "then a page other than Sound", false, OverlayPanel::none, MainPage::matrix, true,
          true, false, OverlayPanel::none, MainPage::sound, false },
        { "then routing mode", false, OverlayPanel::none, MainPage::sound, true,
          true, false, OverlayPanel::none, MainPage::sound, false },
        { "nothing: not used", false, OverlayPanel::none, MainPage::sound, false,
          false, false, OverlayPanel::none, MainPage::sound, false },
    };

    auto& editor = openEditor();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Starting the tutorial closes overlays and shows Sound, so it goes first.
        if (row.tutorial)
            editor.startTutorial ("modulate-filter-cutoff");
        editor.setActivePage (row.page);
        editor.showOverlayPanel (row.overlay);
        if (row.routing)
            editor.getRoutingContext().routingSource = 1;

        EXPECT_EQ (press (juce::KeyPress::escapeKey), row.used);
        EXPECT_EQ (editor.getTutorialId().isNotEmpty(), row.tutorialAfter);
        EXPECT_EQ (editor.getActiveOverlay(), row.overlayAfter);
        EXPECT_EQ (editor.getActivePage(), row.pageAfter);
        EXPECT_EQ (editor.getRoutingContext().isRoutingModeOn(), row.routingAfter);

        // Resets overlay, routing and tutorial so each row starts from the same editor state
        // rather than from the last row's leftovers.
        editor.closeOverlayPanel();
        editor.getRoutingContext().routingSource = 0;
        editor.cancelTutorial (false);
    }
}

// Selecting Sound again keeps the tutorial running, but any other page cancels it and hides the
// coach overlay as well.
TEST_F (EditorNavigationTest, LeavingSoundCancelsATutorialButSoundDoesNot)
{
    auto& editor = openEditor();
    editor.startTutorial ("modulate-filter-cutoff");
    ASSERT_TRUE (editor.getCoachOverlay()->isVisible());

    editor.setActivePage (MainPage::sound);
    EXPECT_EQ (editor.getTutorialId(), "modulate-filter-cutoff");

    editor.setActivePage (MainPage::pattern);
    EXPECT_TRUE (editor.getTutorialId().isEmpty());
    EXPECT_FALSE (editor.getCoachOverlay()->isVisible());
}

// A valid activePage key in the settings file beats processor.activeView, which is only used when
// the key is absent. A stored value outside the page range falls back to Sound, not to the view: 7
// with view 2 gives Sound. A stored 0 is honoured as Sound rather than treated as absent, so view
// 2 is ignored.
TEST_F (EditorNavigationTest, StartPageComesFromTheSettingsThenTheStoredView)
{
    struct Row
    {
        const char* what;
        std::optional<int> stored; // the settings key, absent when empty
        int activeView;
        MainPage expected;
    };
    const Row rows[] {
        { "no settings file, new instance", std::nullopt, 0, MainPage::sound },
        { "no settings file, stored view", std::nullopt, 2, MainPage::pattern },
        { "settings win over the view", 3, 2, MainPage::effects },
        { "page 4", 4, 0, MainPage::matrix },
        { "out of range", 7, 2, MainPage::sound },
        { "negative", -1, 3, MainPage::sound },
        { "zero stays zero", 0, 2, MainPage::sound },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts from a closed editor and no settings file, so only this row's key and
        // view decide the page.
        closeEditor();
        home.settingsFile().deleteFile();
        if (row.stored)
            home.writeSettings ({ { "activePage", *row.stored } });
        processor.activeView.store (row.activeView);

        auto& editor = openEditor();
        // The chosen page must agree across the editor, workspace host and footer. It is also
        // written back to activeView and to the settings file.
        EXPECT_EQ (editor.getActivePage(), row.expected);
        EXPECT_EQ (editor.getWorkspaceHost()->getPage(), row.expected);
        EXPECT_EQ (editor.getFooter().getActivePage(), row.expected);
        EXPECT_EQ (processor.activeView.load(), (int) row.expected);
        // Lets the pending settings write finish before the stored value is read.
        settleSettings();
        EXPECT_EQ (home.storedValue ("activePage"), juce::String ((int) row.expected));
    }
}

// A footer tab closes whatever overlay is open, switches the page and points the help panel at
// that page. Only the selected page's component stays visible.
TEST_F (EditorNavigationTest, FooterTabsCloseOverlaysAndSwitchPages)
{
    auto& editor = openEditor();
    editor.showOverlayPanel (OverlayPanel::settings);

    editor.getFooter().onPageSelected (MainPage::effects);

    EXPECT_EQ (editor.getActiveOverlay(), OverlayPanel::none);
    EXPECT_FALSE (editor.getSettingsPanel().isVisible());
    EXPECT_EQ (editor.getActivePage(), MainPage::effects);
    EXPECT_EQ (editor.getHelpPanel().getPage(), MainPage::effects);
    auto* effects = editor.getWorkspaceHost()->getPageComponent (MainPage::effects);
    auto* sound = editor.getWorkspaceHost()->getPageComponent (MainPage::sound);
    EXPECT_TRUE (effects->isVisible());
    EXPECT_FALSE (sound->isVisible());
}

TEST_F (EditorNavigationTest, OnlyOneOverlayShowsAndBrowseToggles)
{
    auto& editor = openEditor();
    auto& browser = *editor.getBrowseView();

    // Browse toggles the browser overlay. Opening it refreshes the browser once.
    editor.getHeader().onBrowse();
    EXPECT_EQ (editor.getActiveOverlay(), OverlayPanel::browser);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getRefreshCount(), 1);

    editor.getHeader().onBrowse();
    EXPECT_EQ (editor.getActiveOverlay(), OverlayPanel::none);
    EXPECT_FALSE (browser.isVisible());

    editor.showOverlayPanel (OverlayPanel::settings);
    // Help replaces the settings overlay, since only one overlay shows at a time.
    editor.getFooter().onHelp();
    EXPECT_EQ (editor.getActiveOverlay(), OverlayPanel::help);
    EXPECT_FALSE (editor.getSettingsPanel().isVisible());
    EXPECT_TRUE (editor.getHelpPanel().isVisible());
    // Both panels sit at y 64 with height 776 and end at x 1352: help is 420 wide from 932,
    // settings 440 wide from 912.
    EXPECT_EQ (editor.getHelpPanel().getBounds(), juce::Rectangle<int> (932, 64, 420, 776));
    EXPECT_EQ (editor.getSettingsPanel().getBounds(), juce::Rectangle<int> (912, 64, 440, 776));

    editor.getHelpPanel().onClose();
    EXPECT_EQ (editor.getActiveOverlay(), OverlayPanel::none);
    EXPECT_FALSE (editor.getHelpPanel().isVisible());
}

TEST_F (EditorNavigationTest, RoutingContextOpensTheMatrixAndShowMeStartsTheTutorial)
{
    auto& editor = openEditor();
    editor.showOverlayPanel (OverlayPanel::browser);

    // With an editor open, the shared RoutingContext::get is that editor's own context.
    auto* context = &ui::matrix::RoutingContext::get();
    ASSERT_EQ (context, &editor.getRoutingContext());
    // openMatrix closes the open browser overlay and switches to the matrix page.
    context->openMatrix (1);
    EXPECT_EQ (editor.getActiveOverlay(), OverlayPanel::none);
    EXPECT_EQ (editor.getActivePage(), MainPage::matrix);

    editor.getWorkspaceHost()->getMatrixPage().onShowMe();
    EXPECT_EQ (editor.getTutorialId(), "modulate-filter-cutoff");
    editor.getCoachOverlay()->onCancel();
    EXPECT_TRUE (editor.getTutorialId().isEmpty());
}

// Footer macro index 1 maps to the macro2Value parameter. One begin, change and end must give one
// balanced gesture with no change outside it, leaving both the processor and the parameter at 0.6.
TEST_F (EditorNavigationTest, FooterMacroGesturesReachTheHost)
{
    openEditor();
    auto* parameter = processor.parameters.getParameter ("macro2Value");
    ASSERT_NE (parameter, nullptr);
    skelda::widgets::test::GestureCounter gestures (*parameter);

    editor->getFooter().onMacroGestureBegin (1);
    editor->getFooter().onMacroValueChanged (1, 0.6f);
    EXPECT_TRUE (gestures.inGesture());
    editor->getFooter().onMacroGestureEnd (1);

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_NEAR (processor.getMacroValue (1), 0.6f, 1.0e-6f);
    EXPECT_NEAR (parameter->getValue(), 0.6f, 1.0e-6f);
}

TEST_F (EditorNavigationTest, UndoAndRedoKeysStepThroughParameterChanges)
{
    openEditor();
    auto* cutoff = processor.parameters.getParameter ("filterCutoff");
    const auto before = cutoff->getValue();
    // Wrapping the change in a gesture gives the undo recorder one step to undo.
    cutoff->beginChangeGesture();
    cutoff->setValueNotifyingHost (0.25f);
    cutoff->endChangeGesture();
    ASSERT_TRUE (processor.getUndoRecorder().canUndo());

    EXPECT_TRUE (press ('z', ctrl(), 'z'));
    EXPECT_NEAR (cutoff->getValue(), before, 1.0e-6f);
    // ctrl(true) with 'Z' redoes, as does Ctrl+Y after the next undo.
    EXPECT_TRUE (press ('Z', ctrl (true), 'Z'));
    EXPECT_NEAR (cutoff->getValue(), 0.25f, 1.0e-6f);
    EXPECT_TRUE (press ('z', ctrl(), 'z'));
    EXPECT_TRUE (press ('y', ctrl(), 'y'));
    EXPECT_NEAR (cutoff->getValue(), 0.25f, 1.0e-6f);
    // Nothing left to redo: still the editor's key.
    EXPECT_TRUE (press ('y', ctrl(), 'y'));
}

TEST_F (EditorNavigationTest, ClosingLeavesNoRoutingContextBehindButSparesANewerEditor)
{
    // With no editor open, get returns one fallback object, the same on every call.
    const auto* fallback = &ui::matrix::RoutingContext::get();
    EXPECT_EQ (&ui::matrix::RoutingContext::get(), fallback) << "the same fallback every time";

    openEditor();
    EXPECT_EQ (&ui::matrix::RoutingContext::get(), &editor->getRoutingContext());
    // A nonzero routingSource before closing checks that the closed editor's context, routing mode
    // and all, is not left current.
    editor->getRoutingContext().routingSource = 3;
    closeEditor();
    EXPECT_EQ (&ui::matrix::RoutingContext::get(), fallback);

    auto& older = openEditor();
    // Building a second editor makes its context current even while the older one is still open.
    auto newer = std::make_unique<ui::Editor> (processor);
    ASSERT_EQ (&ui::matrix::RoutingContext::get(), &newer->getRoutingContext());
    ASSERT_NE (&older, newer.get());

    // Closing the older editor must not take the context from the newer one, whose openMatrix
    // still switches its own page.
    closeEditor(); // the older one
    EXPECT_EQ (&ui::matrix::RoutingContext::get(), &newer->getRoutingContext());
    ASSERT_TRUE (newer->getRoutingContext().openMatrix);
    newer->getRoutingContext().openMatrix (1);
    EXPECT_EQ (newer->getActivePage(), MainPage::matrix);

    newer.reset();
    EXPECT_EQ (&ui::matrix::RoutingContext::get(), fallback);
}

} // namespace
} // namespace velmora::test
