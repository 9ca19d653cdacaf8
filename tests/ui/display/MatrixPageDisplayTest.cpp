/*
 * Checks, on a shown editor, that the matrix page keeps the routing context's selected slot in
 * step with its rows. A click on a source chip, keyboard focus entering a row, and a reveal from
 * another page each select a slot, and a destroyed row must stay silent. The fixture switches to
 * the matrix page and settles before each test, so rows are showing and can take clicks and focus.
 */
#include "kit/support/MouseEvents.h"
#include "support/EditorFixture.h"
#include "support/MatrixIndices.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/MatrixPage.h"

#include <memory>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;

class MatrixPageDisplayTest : public ShownEditorTest
{
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        editor->setActivePage (ui::MainPage::matrix);
        settle();
    }

    ui::widgets::MatrixPage& page() { return editor->getWorkspaceHost()->getMatrixPage(); }
    RoutingContext& context() { return editor->getRoutingContext(); }

    // Takes a value in the parameter's own units, converts it to the 0..1 range and notifies the
    // host so listeners hear the write; the ASSERT ends only this helper, not the calling test.
    void setUnits (const juce::String& id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }
};

TEST_F (MatrixPageDisplayTest, ChipClickSelectsItsSlotAndOpensTheSourceMenu)
{
    ASSERT_TRUE (page().isShowing());
    auto& chip = page().getRow (4).getSourceChip();
    skelda::widgets::test::SyntheticMouse (chip).click (chip.getLocalBounds().getCentre().toFloat());

    EXPECT_EQ (context().getSelectedSlot(), 4);
    EXPECT_TRUE (page().getRow (4).isSelected());
    // Dismissing reports whether a menu was open; it also leaves none behind.
    EXPECT_TRUE (pumpUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }));
}

TEST_F (MatrixPageDisplayTest, FocusMovingIntoARowSelectsItsSlot)
{
    page().getRow (6).getDestinationDropdown().getComboBox().grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([this] { return context().getSelectedSlot() == 6; }));

    page().getRow (2).getSourceChip().grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([this] { return context().getSelectedSlot() == 2; }));
}

TEST_F (MatrixPageDisplayTest, RevealKeepsTheRevealedSlotWhenThePageTakesFocus)
{
    // Every slot's source goes to 0 first, leaving slot 3 the only one given a source, and that
    // source is routed to kCutoff.
    for (int slot = 1; slot <= 8; ++slot)
        setUnits (slotSourceParamId (slot), 0.0f);
    setUnits (slotSourceParamId (3), 2.0f);
    setUnits (targetDestParamId (3, 1), (float) kCutoff);
    // Leaving the matrix page means the reveal has to switch pages itself.
    editor->setActivePage (ui::MainPage::sound);
    settle();

    context().revealInMatrix (kCutoff);
    EXPECT_TRUE (pumpUntil ([&] { return editor->getActivePage() == ui::MainPage::matrix && context().getSelectedSlot() == 3; }))
        << "the reveal never showed the slot on the matrix page";
    EXPECT_EQ (editor->getActivePage(), ui::MainPage::matrix);
    EXPECT_EQ (context().getSelectedSlot(), 3);
    EXPECT_TRUE (page().getRow (3).isSelected());
}

TEST_F (MatrixPageDisplayTest, DestroyedRowHearsNoMoreFocusChanges)
{
    int selections = 0;
    {
        // The row is destroyed at the end of this block; if it still heard focus changes, focusing
        // row 7 below would raise selections above 0.
        ui::widgets::RoutingRow row (processor.parameters, 1);
        row.onSelect = [&selections] { ++selections; };
    }
    page().getRow (7).getSourceChip().grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([this] { return context().getSelectedSlot() == 7; }));
    EXPECT_EQ (selections, 0);
}

} // namespace
} // namespace velmora::test
