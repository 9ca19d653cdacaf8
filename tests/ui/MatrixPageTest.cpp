/*
 * Tests the Matrix page on a RoutingFixture processor. The tests cover the header's route tag, the
 * switch between the empty state and slot detail, the two-column row grid, building a route with a
 * row's own menu, dropdown and depth bar, and selection shared through the routing context. They
 * also cover reveal-in-matrix, hover flashing, slot-detail texts, and behaviour after the page or
 * an older editor is destroyed. The fixture clears every slot's mode and curve and installs an
 * openMatrix handler that records destinations before it builds the page, so the page is built on
 * the test's context. MatrixPageInEditorTest runs the page inside a full editor.
 */
#include "kit/Knob.h"
#include "kit/support/MouseEvents.h"
#include "support/EditorFixture.h"
#include "support/RoutingFixture.h"
#include "support/MatrixIndices.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/MatrixPage.h"

#include "ui/editor/ModSources.h"
#include "ui/editor/StatusFooter.h"

#include <memory>
#include <set>
#include <vector>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;
using ui::widgets::MatrixPage;

// Writes a value in the parameter's own units, converted to the 0..1 host range. ASSERT_NE only
// returns from this helper, so the calling test keeps running after a missing id.
void setUnitsIn (VelmoraAudioProcessor& processor, const juce::String& id, float units)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
}

void clearModesAndCurves (VelmoraAudioProcessor& processor)
{
    // Sets mode and curve to 0 for each of slots 1 to 8, so tests that don't set them see mode "+"
    // and curve "LIN".
    for (int slot = 1; slot <= 8; ++slot)
    {
        setUnitsIn (processor, "matrix" + juce::String (slot) + "Mode", 0.0f);
        setUnitsIn (processor, "matrix" + juce::String (slot) + "Curve", 0.0f);
    }
}

// A page on a processor whose routing the test sets, with the test's own
// routing context active while the page is built.
class MatrixPageTest : public RoutingFixture
{
protected:
    MatrixPageTest()
    {
        clearModesAndCurves (processor);
        // Installed before the page exists, the handler keeps recording reveals even after the
        // page is destroyed.
        context.openMatrix = [this] (int destination) { opened.push_back (destination); };
        page = std::make_unique<MatrixPage> (processor);
        page->setBounds (0, 0, 1336, 776); // the workspace at the design size
    }



    std::vector<int> opened;
    std::unique_ptr<MatrixPage> page;
};

TEST_F (MatrixPageTest, TagCountsActiveAndPartialRoutesAndChoosesEmptyStateOrSlotDetail)
{
    struct Case
    {
        const char* tag;
        std::vector<RouteSeed> routes;
    };
    // Judging by the seeds, a route with every part set and a nonzero depth is active, and one
    // with a part missing or a zero depth is partial. The partial count is appended only when
    // nonzero, and nouns are singular at exactly 1. Any route, partial ones included, hides the
    // empty state.
    const Case cases[] {
        { "0 ACTIVE ROUTES", {} },
        { "1 ACTIVE ROUTE", { { 2, kLfo1, 1, kCutoff, 0.5f } } },
        { "2 ACTIVE ROUTES", { { 2, kLfo1, 1, kCutoff, 0.5f }, { 8, 1, 3, 2, -0.2f } } },
        { "1 ACTIVE ROUTE, 2 PARTIAL ROUTES",
          { { 1, kLfo1, 1, kCutoff, 0.5f }, { 4, 3, 1, 0, 0.0f }, { 6, 0, 2, kCutoff, 0.0f } } },
        { "0 ACTIVE ROUTES, 1 PARTIAL ROUTE", { { 3, 2, 1, 0, 0.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        clearRouting();
        route (c.routes);
        // settle() lets the page react to the parameter changes before the header is read.
        settle();
        EXPECT_EQ (page->getHeader().getTag(), c.tag);
        EXPECT_EQ (page->getEmptyState().isVisible(), c.routes.empty());
        EXPECT_EQ (page->getSlotDetail().isVisible(), ! c.routes.empty());
    }
}

TEST_F (MatrixPageTest, EmptyStateOffersShowMe)
{
    EXPECT_EQ (page->getEmptyState().getTitleText(), "No modulation routes");
    auto* button = page->getEmptyState().getActionButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Show me");

    int shown = 0;
    page->onShowMe = [&shown] { ++shown; };
    // JUCE's triggerClick is asynchronous, so messages are pumped until the callback runs.
    button->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return shown == 1; }));
}

TEST_F (MatrixPageTest, RowsFillTwoColumnsAndTheSlotDetailTakesTheRest)
{
    struct Case
    {
        int slot;
        juce::Rectangle<int> bounds;
    };
    // The header (48 high, 16 above the headings) pushes the rows down.
    const Case cases[] {
        { 1, { 0, 96, 664, 96 } },   { 2, { 0, 200, 664, 96 } },   { 4, { 0, 408, 664, 96 } },
        { 5, { 672, 96, 664, 96 } }, { 6, { 672, 200, 664, 96 } }, { 8, { 672, 408, 664, 96 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (page->getRow (c.slot).getBounds(), c.bounds) << "slot " << c.slot;

    EXPECT_EQ (page->getHeader().getBounds(), juce::Rectangle<int> (16, 0, 1304, 48));
    EXPECT_EQ (page->getSlotDetail().getBounds(), juce::Rectangle<int> (0, 520, 1336, 776 - 520));
    EXPECT_EQ (page->getEmptyState().getBounds(), page->getSlotDetail().getBounds());

    // Every column of a row has room at this width, the depth bar's narrow track included.
    route ({ { 1, kLfo1, 1, kCutoff, 0.5f } });
    settle();
    auto& row = page->getRow (1);
    // 104 px is the narrowest width that the bar and its track are expected to keep here.
    EXPECT_GE (row.getDepthBar().getWidth(), 104);
    EXPECT_GE (row.getDepthBar().getTrackWidth(), 104);
    for (auto* control : std::initializer_list<juce::Component*> { &row.getSourceChip(), &row.getDestinationDropdown(),
                                                                   &row.getDepthBar(), row.getModeControl(),
                                                                   row.getCurveControl(), &row.getClearButton() })
    {
        ASSERT_NE (control, nullptr);
        EXPECT_TRUE (row.getLocalBounds().contains (control->getBounds())) << control->getTitle();
        EXPECT_FALSE (control->getBounds().isEmpty()) << control->getTitle();
    }
}

TEST_F (MatrixPageTest, ARouteBuiltOnThePageGetsItsDepthFromTheBar)
{
    auto& row = page->getRow (2);
    auto& bar = row.getDepthBar();
    // The depth of slot 2's first target is the value the bar will edit.
    const auto depthId = targetDepthParamId (2, 1);

    // The row's own source menu and destination list, as a user picks from them.
    auto menu = row.buildSourceMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == juce::String (kModSources[(size_t) kLfo1].displayName))
            it.getItem().action();
    // Synchronous notification lets the row react before the next line runs.
    row.getDestinationDropdown().getComboBox().setSelectedItemIndex (kCutoff, juce::sendNotificationSync);
    // A route with zero depth is incomplete, but its bar must still show so the depth can be set.
    ASSERT_TRUE (pumpUntil ([&] { return bar.isVisible(); })) << "a route without a depth yet offers its bar";
    EXPECT_EQ (row.getRouteState(), ui::widgets::route_states::incomplete);
    EXPECT_NEAR (units (depthId), 0.0f, 1.0e-6f);

    // The bar is where a click lands: nothing of the page covers it.
    page->setVisible (true);
    const auto centre = bar.getLocalBounds().getCentre();
    // Hit-testing from page coordinates must land on the bar itself.
    ASSERT_EQ (page->getComponentAt (page->getLocalPoint (&bar, centre)), &bar);
    ASSERT_GE (bar.getWidth(), 104);

    skelda::widgets::test::SyntheticMouse mouse (bar);
    // The track's middle is depth 0 and its right end is +1, so moving a quarter of the track
    // width right gives 0.5 (tolerance 0.02).
    const auto middle = (float) bar.getTrackWidth() / 2.0f;
    mouse.dragFromTo ({ middle, (float) centre.y }, { middle * 1.5f, (float) centre.y });
    EXPECT_NEAR (units (depthId), 0.5f, 0.02f);
    EXPECT_TRUE (pumpUntil ([&] { return row.getRouteState() == ui::widgets::route_states::active; }));
    EXPECT_EQ (page->getHeader().getTag(), "1 ACTIVE ROUTE");

    // Back to nothing: the route is unfinished again, and the bar stays to finish it.
    mouse.dragFromTo ({ middle * 1.5f, (float) centre.y }, { middle, (float) centre.y });
    EXPECT_NEAR (units (depthId), 0.0f, 1.0e-6f);
    EXPECT_TRUE (pumpUntil ([&] { return row.getRouteState() == ui::widgets::route_states::incomplete; }));
    EXPECT_TRUE (bar.isVisible());
    // The bar stays fully opaque, not dimmed, while the route is incomplete.
    EXPECT_EQ (bar.getAlpha(), 1.0f);
}

TEST_F (MatrixPageTest, ShortColumnsShareTheirHeight)
{
    page->layoutRowGrid ({ 0, 0, 600, 200 });
    // (200 - 24) / 4 = 44 per row; the last row takes what remains.
    EXPECT_EQ (page->getRow (1).getBounds(), juce::Rectangle<int> (0, 0, 296, 44));
    EXPECT_EQ (page->getRow (3).getBounds(), juce::Rectangle<int> (0, 104, 296, 44));
    EXPECT_EQ (page->getRow (4).getBounds(), juce::Rectangle<int> (0, 156, 296, 44));
    EXPECT_EQ (page->getRow (8).getBounds(), juce::Rectangle<int> (304, 156, 296, 44));
}

TEST_F (MatrixPageTest, ContextSelectionSelectsOneRowAndNamesTheSlotDetail)
{
    // The page takes its selection from the context when it is built.
    EXPECT_TRUE (page->getRow (1).isSelected()) << "the context's slot at construction";

    context.setSelectedSlot (6);
    EXPECT_EQ (page->getSelectedSlot(), 6);
    for (int slot = 1; slot <= 8; ++slot)
        EXPECT_EQ (page->getRow (slot).isSelected(), slot == 6) << slot;
    EXPECT_EQ (page->getRow (6).getBounds().getPosition(), juce::Point<int> (672, 200))
        << "second row of the right column";
    EXPECT_EQ (page->getSlotDetail().getSlot(), 6);
    // The slot number is zero-padded to two digits.
    EXPECT_EQ (page->getSlotDetail().describe().label, "SELECTED ROUTE 06");

    // Selecting a row writes the slot back to the context.
    page->getRow (3).onSelect(); // a click or focus in row 3
    EXPECT_EQ (context.getSelectedSlot(), 3);
    EXPECT_TRUE (page->getRow (3).isSelected());
}

TEST_F (MatrixPageTest, RevealSelectsTheFirstSlotRoutingTheDestinationAndAlwaysOpensThePage)
{
    // Slots 3 and 5 both route kCutoff, and slot 2 routes 4.
    route ({ { 3, 1, 2, kCutoff, 0.5f }, { 5, kLfo1, 1, kCutoff, 0.3f }, { 2, kLfo1, 1, 4, 0.3f } });
    context.setSelectedSlot (7);

    // The lowest routing slot, 3, wins even though slot 7 is selected.
    context.revealInMatrix (kCutoff);
    EXPECT_EQ (page->getSelectedSlot(), 3);
    EXPECT_EQ (opened, std::vector<int> { kCutoff });

    context.revealInMatrix (9); // no slot routes it
    EXPECT_EQ (page->getSelectedSlot(), 3) << "the selection stays";
    EXPECT_EQ (opened, (std::vector<int> { kCutoff, 9 }));
}

TEST_F (MatrixPageTest, HoveringARowFlashesEveryKnobOfItsDestinationThenReportsIt)
{
    std::vector<std::unique_ptr<skelda::widgets::Knob>> knobs;
    // Two knobs watch kCutoff and one watches 4.
    for (int destination : { kCutoff, 4, kCutoff })
    {
        knobs.push_back (std::make_unique<skelda::widgets::Knob> (skelda::widgets::KnobSize::medium, false, true));
        context.registerKnob (*knobs.back(), destination);
    }
    std::vector<int> hovered;
    bool flashedBeforeReport = false;
    context.destinationHovered = [&] (int destination)
    {
        hovered.push_back (destination);
        // This check runs at the moment of the report, so it proves the flash started before the
        // report.
        flashedBeforeReport = knobs[0]->isFlashActive() && knobs[2]->isFlashActive();
    };

    auto& empty = page->getRow (2);
    // Slot 2 has no route.
    empty.getHoverRelay().mouseEnter (skelda::widgets::test::makeMouseEvent (empty, { { 20.0f, 20.0f } }));
    EXPECT_TRUE (hovered.empty()) << "a row without a destination reports nothing";

    route ({ { 1, kLfo1, 1, kCutoff, 0.5f } });
    settle();
    auto& row = page->getRow (1);
    row.getHoverRelay().mouseEnter (skelda::widgets::test::makeMouseEvent (row, { { 20.0f, 20.0f } }));

    EXPECT_EQ (hovered, std::vector<int> { kCutoff });
    EXPECT_TRUE (flashedBeforeReport);
    EXPECT_FALSE (knobs[1]->isFlashActive()) << "another destination's knob";
}

TEST_F (MatrixPageTest, SlotDetailDescribesTheSelectedSlot)
{
    struct Case
    {
        const char* name;
        std::vector<RouteSeed> routes;
        int mode, curve;
        const char* title;
        const char* depth;
        const char* modeText;
        const char* curveText;
    };
    const Case cases[] {
        // The row's words: the chip's label, the dropdown's capitals, the segments' labels.
        { "active", { { 3, kLfo1, 1, kCutoff, -0.426f } }, 2, 1, "LFO 1 \xe2\x80\xba CUTOFF", "43%", "\xc2\xb1", "EXP" },
        { "active through target 4 only", { { 3, 1, 4, kCutoff, 0.5f } }, 0, 0, "VEL \xe2\x80\xba OFF", "0%", "+", "LIN" },
        { "active, mode down", { { 3, kLfo1, 1, kCutoff, 0.5f } }, 1, 0, "LFO 1 \xe2\x80\xba CUTOFF", "50%", "-", "LIN" },
        { "active, mode abs", { { 3, kLfo1, 1, kCutoff, 0.5f } }, 3, 0, "LFO 1 \xe2\x80\xba CUTOFF", "50%", "ABS", "LIN" },
        { "incomplete", { { 3, kLfo1, 1, kCutoff, 0.0f } }, 3, 0, "INCOMPLETE ROUTE", "--", "--", "--" },
        { "empty", {}, 1, 1, "NO ROUTE SELECTED", "--", "--", "--" },
    };
    context.setSelectedSlot (3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearRouting();
        route (c.routes);
        setUnitsIn (processor, "matrix3Mode", (float) c.mode);
        setUnitsIn (processor, "matrix3Curve", (float) c.curve);

        const auto texts = page->getSlotDetail().describe();
        EXPECT_EQ (texts.label, "SELECTED ROUTE 03");
        EXPECT_EQ (texts.title, juce::String::fromUTF8 (c.title));
        EXPECT_EQ (texts.depth, c.depth);
        EXPECT_EQ (texts.mode, juce::String::fromUTF8 (c.modeText));
        EXPECT_EQ (texts.curve, c.curveText);
    }
}

TEST_F (MatrixPageTest, ContextCallbacksAfterThePageIsGoneDoNothing)
{
    route ({ { 4, kLfo1, 1, kCutoff, 0.5f } });
    // The page is destroyed before the context is used.
    page.reset();

    context.setSelectedSlot (5);
    context.revealInMatrix (kCutoff);
    EXPECT_EQ (context.getSelectedSlot(), 5) << "no reveal handler selects slot 4";
    // openMatrix still fires because the fixture, not the page, owns it.
    EXPECT_EQ (opened, std::vector<int> { kCutoff }) << "the page still opens";

    setUnitsIn (processor, slotSourceParamId (4), 2.0f);
    settle(); // a parameter change after the page is gone reaches no listener

    int heard = 0;
    context.setSlotListener ([&heard] (int) { ++heard; });
    // The new listener is called once when installed, which shows the slot was freed. Clearing it
    // afterwards keeps the context from holding a lambda that captures the local heard.
    EXPECT_EQ (heard, 1) << "a new page can install its listener";
    context.setSlotListener (nullptr);
}

// The page inside the editor: its real size, and the editor's reveal path.
class MatrixPageInEditorTest : public EditorTest
{
};

TEST_F (MatrixPageInEditorTest, PageFillsTheWorkspaceAndRevealOpensIt)
{
    auto& editor = openEditor();
    auto& page = editor.getWorkspaceHost()->getMatrixPage();
    EXPECT_EQ (page.getWidth(), 1336);
    // In the editor, slot 5 sits at the top of the right column, as at the design size.
    EXPECT_EQ (page.getRow (5).getBounds(), juce::Rectangle<int> (672, 96, 664, 96));
    EXPECT_EQ (page.getSlotDetail().getY(), 520);
    EXPECT_GT (page.getSlotDetail().getHeight(), 0);

    // Clears every source and target destination, so only slot 6 routes kCutoff.
    for (int slot = 1; slot <= 8; ++slot)
        for (int target = 1; target <= 8; ++target)
        {
            setUnitsIn (processor, targetDestParamId (slot, target), 0.0f);
            setUnitsIn (processor, slotSourceParamId (slot), 0.0f);
        }
    setUnitsIn (processor, slotSourceParamId (6), (float) kLfo1);
    setUnitsIn (processor, targetDestParamId (6, 2), (float) kCutoff);

    // A reveal through the editor's context switches the editor to the Matrix page and selects
    // slot 6.
    editor.getRoutingContext().revealInMatrix (kCutoff);
    EXPECT_EQ (editor.getActivePage(), ui::MainPage::matrix);
    EXPECT_EQ (page.getSelectedSlot(), 6);
    EXPECT_TRUE (page.getRow (6).isSelected());
}

TEST_F (MatrixPageInEditorTest, ClosingAnOlderEditorLeavesTheNewerPageReachable)
{
    for (int slot = 1; slot <= 8; ++slot)
        setUnitsIn (processor, slotSourceParamId (slot), 0.0f);
    setUnitsIn (processor, slotSourceParamId (4), (float) kLfo1);
    setUnitsIn (processor, targetDestParamId (4, 1), (float) kCutoff);

    openEditor();
    auto newer = std::make_unique<ui::Editor> (processor);
    // After the older editor closes, the newer editor's context must still reach its own page.
    closeEditor(); // the older one, while the newer context is active

    auto& context = newer->getRoutingContext();
    context.revealInMatrix (kCutoff);
    EXPECT_EQ (newer->getWorkspaceHost()->getMatrixPage().getSelectedSlot(), 4);
    context.setSelectedSlot (2);
    EXPECT_TRUE (newer->getWorkspaceHost()->getMatrixPage().getRow (2).isSelected());
}

// Every item a footer chip offers to assign names its destination as the
// Matrix page's destination list does, once per menu, so an item and the
// route it makes read the same.
TEST_F (MatrixPageInEditorTest, AssignMenusNameEachDestinationAsTheMatrixPageDoes)
{
    auto& editor = openEditor();
    // Row 1's destination dropdown serves as the reference for how each destination is named.
    auto& names = editor.getWorkspaceHost()->getMatrixPage().getRow (1).getDestinationDropdown().getComboBox();
    auto& footer = editor.getFooter();

    for (int i = 0; i < ui::widgets::StatusFooter::numSourceChips; ++i)
    {
        auto& chip = footer.getSourceChip (i);
        const auto destinations = collectDestinations (editor.getRoutingContext());
        const auto menu = buildSourceAssignmentMenu (chip.getSourceId(), chip.getTitle(), destinations);

        std::set<juce::String> seen;
        int count = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // Items below kFirstDestinationMenuItem are other menu entries and are skipped.
            const int index = item.itemID - kFirstDestinationMenuItem;
            if (index < 0)
                continue;
            ++count;
            ASSERT_LT (index, (int) destinations.size());
            const int destination = destinations[(size_t) index].first;
            // Dropdown item IDs are destination + 1, because JUCE combo boxes reserve ID 0.
            EXPECT_EQ (item.text, names.getItemText (names.indexOfItemId (destination + 1)))
                << chip.getSourceId() << " item " << index;
            // seen is rebuilt for each chip, so duplicates are checked within one menu only.
            EXPECT_TRUE (seen.insert (item.text).second) << chip.getSourceId() << ": " << item.text << " twice";
        }
        // Each menu must offer at least 30 destinations.
        EXPECT_GE (count, 30) << chip.getSourceId() << ": every wired control of the pages is offered";
    }
}

} // namespace
} // namespace velmora::test
