/*
 * Checks a dropdown that wraps a combo box in two modes. When bound to a choice parameter, the
 * parameter's choices become upper-cased items and selections write the parameter. When filled by
 * its owner, items keep their given text. Static helpers flatten the combo box items and the popup
 * menu, submenus included, into plain vectors so whole lists compare at once. Further tests cover
 * ideal widths under the compact and header styles, the popup options taken from the box, and how
 * popup results are applied through the message loop.
 */
#include "kit/ChoiceDropdown.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{

class ChoiceDropdownTest : public ParameterKitTest
{
protected:
    // Reads items by index, pairing each id with its shown text.
    static std::vector<std::pair<int, juce::String>> items (const juce::ComboBox& box)
    {
        std::vector<std::pair<int, juce::String>> result;
        for (int i = 0; i < box.getNumItems(); ++i)
            result.emplace_back (box.getItemId (i), box.getItemText (i));
        return result;
    }

    // One entry of a built popup menu, reduced to what the tick and placeholder checks need.
    struct MenuItem
    {
        int id;
        bool enabled;
        bool ticked;
    };

    static std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> result;
        // The true argument makes the iterator descend into submenus; entries with id 0, such as
        // separators and headers, are skipped.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID != 0)
                result.push_back ({ it.getItem().itemID, it.getItem().isEnabled, it.getItem().isTicked });
        return result;
    }
};

TEST_F (ChoiceDropdownTest, ParameterChoicesBecomeUpperCaseItemsAndFollowTheParameter)
{
    ChoiceDropdown dropdown (tree, ids::mode, "Wave");
    // Item ids are the choice index plus one.
    const std::vector<std::pair<int, juce::String>> expected { { 1, "SAW" }, { 2, "SQUARE" }, { 3, "PULSE" }, { 4, "SINE" } };
    EXPECT_EQ (items (dropdown.getComboBox()), expected);
    EXPECT_EQ (dropdown.getSelectedId(), 1);

    auto& mode = processor.parameter (ids::mode);
    dropdown.setSelectedId (3, juce::sendNotificationSync);
    // Id 3 is choice index 2; convertFrom0to1 turns the stored 0..1 value back into that index.
    EXPECT_NEAR (mode.convertFrom0to1 (mode.getValue()), 2.0f, 1e-6f);

    // The wheel never changes the choice.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    for (int i = 0; i < 3; ++i)
        dropdown.getComboBox().mouseWheelMove (makeMouseEvent (dropdown.getComboBox(), {}), wheel);
    pump (20); // a change that must NOT come: a fixed time on purpose
    EXPECT_EQ (dropdown.getSelectedId(), 3);

    // Not a choice parameter: no items.
    ChoiceDropdown wrong (tree, ids::amount, "Amount");
    // amount is not a choice parameter, so the box stays empty.
    EXPECT_EQ (wrong.getComboBox().getNumItems(), 0);
}

TEST_F (ChoiceDropdownTest, RenamingAnItemShowsTheNewTextWhereItIsSelected)
{
    // Choice index 2 is item id 3, shown as PULSE.
    processor.parameter (ids::mode).setValueNotifyingHost (processor.parameter (ids::mode).convertTo0to1 (2.0f));
    ChoiceDropdown dropdown (tree, ids::mode, "Wave");
    auto& box = dropdown.getComboBox();
    ASSERT_EQ (box.getText(), "PULSE");

    // Items are addressed by id: id 3 sits at index 2.
    dropdown.setItemText (3, "NARROW");
    EXPECT_EQ (box.getItemText (2), "NARROW");
    EXPECT_EQ (box.getText(), "NARROW") << "the selected item's new text is shown";

    dropdown.setItemText (1, "RAMP");
    EXPECT_EQ (box.getItemText (0), "RAMP");
    EXPECT_EQ (box.getText(), "NARROW") << "another item's rename leaves the shown text";
    EXPECT_EQ (dropdown.getSelectedId(), 3);

    dropdown.setItemText (9, "NONE"); // no such item: nothing changes
    EXPECT_EQ (box.getNumItems(), 4);
}

TEST_F (ChoiceDropdownTest, OwnerItemsStayAsGivenAndIdealWidthsHaveFloors)
{
    ChoiceDropdown dropdown ("LFO shape");
    auto& box = dropdown.getComboBox();
    // The help text lower-cases the name into "Choose lfo shape.", while the title and tooltip
    // keep it as given.
    EXPECT_EQ (box.getHelpText(), "Choose lfo shape.");
    EXPECT_EQ (box.getTitle(), "LFO shape");
    EXPECT_EQ (box.getTooltip(), "LFO shape");
    EXPECT_TRUE (box.getWantsKeyboardFocus());
    EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::centredLeft);

    // Floors that hold with short items: 88 normal, 56 compact, 52 in header style.
    EXPECT_EQ (dropdown.getIdealWidth(), 88);
    dropdown.setCompact (true);
    // Compact sets both properties together.
    EXPECT_TRUE ((bool) box.getProperties()[ChoiceDropdown::compactProperty]);
    EXPECT_TRUE ((bool) box.getProperties()[ChoiceDropdown::productCompactProperty]);
    EXPECT_EQ (dropdown.getIdealWidth(), 56);
    dropdown.setStyle (1);
    EXPECT_TRUE ((bool) box.getProperties()[ChoiceDropdown::headerProperty]);
    EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::centredRight);
    EXPECT_EQ (dropdown.getIdealWidth(), 52);

    // Back to normal keeps the right justification but clears the header flag.
    dropdown.setStyle (0);
    EXPECT_FALSE ((bool) box.getProperties()[ChoiceDropdown::headerProperty]);
    EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::centredRight);

    // Owner-added items are not upper-cased.
    dropdown.addItem ("a much longer item text", 7);
    EXPECT_EQ (box.getItemText (0), "a much longer item text");
    dropdown.setCompact (false);
    const auto long_ = dropdown.getIdealWidth();
    EXPECT_GT (long_, 88);
    dropdown.setCompact (true);
    // The compact margin is 28 against 42, so a width above the floor shrinks by 14.
    EXPECT_EQ (dropdown.getIdealWidth(), long_ - 14); // widest + 28 against widest + 42
}

TEST_F (ChoiceDropdownTest, PopupOptionsMatchTheBox)
{
    ChoiceDropdown dropdown (tree, ids::mode, "Wave");
    dropdown.setBounds (0, 0, 120, 32);
    dropdown.setSelectedId (2, juce::dontSendNotification);
    // The options mirror the box: selected id 2 is both kept visible and preselected, minimum
    // width and item height copy the box's 120 × 32, and the menu has one column.
    const auto options = dropdown.popupOptions();
    EXPECT_EQ (options.getTargetComponent(), &dropdown.getComboBox());
    EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    EXPECT_EQ (options.getMinimumWidth(), 120);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 32);
}

TEST_F (ChoiceDropdownTest, PopupMenuTicksTheSelectionOrOffersADisabledPlaceholder)
{
    ChoiceDropdown empty ("Routes");
    // An empty box still yields one entry, id 1, disabled and unticked, rather than an empty menu.
    empty.getComboBox().setTextWhenNoChoicesAvailable ("(none)");
    const auto placeholder = itemsOf (empty.getComboBox().menuForPopup());
    ASSERT_EQ (placeholder.size(), 1u);
    EXPECT_EQ (placeholder[0].id, 1);
    EXPECT_FALSE (placeholder[0].enabled);
    EXPECT_FALSE (placeholder[0].ticked);

    ChoiceDropdown dropdown ("Curve");
    dropdown.addItem ("Linear", 1);
    juce::PopupMenu sub;
    sub.addItem (5, "Deep");
    // Id 5 lives only in a submenu, so the recursive iterator is needed to find its tick.
    dropdown.getComboBox().getRootMenu()->addSubMenu ("More", sub);
    dropdown.setSelectedId (5, juce::dontSendNotification);
    // Only the selected id is ticked, wherever it sits.
    for (const auto& item : itemsOf (dropdown.getComboBox().menuForPopup()))
        EXPECT_EQ (item.ticked, item.id == 5) << item.id;
}

TEST_F (ChoiceDropdownTest, PopupResultsSelectAsynchronouslyAndNothingChosenChangesNothing)
{
    ChoiceDropdown dropdown ("Curve");
    dropdown.addItem ("Linear", 1);
    dropdown.addItem ("Exp", 2);
    dropdown.setSelectedId (2, juce::dontSendNotification);
    int changes = 0;
    dropdown.getComboBox().onChange = [&] { ++changes; };

    // A result of 0 means the menu closed with nothing chosen.
    dropdown.getComboBox().handlePopupResult (0);
    pump (50); // a change that must NOT come: a fixed time on purpose
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (dropdown.getSelectedId(), 2);

    dropdown.getComboBox().handlePopupResult (2); // the current item again: still selected
    pump (50); // a change that must NOT come: a fixed time on purpose
    EXPECT_EQ (dropdown.getSelectedId(), 2);

    dropdown.getComboBox().handlePopupResult (1);
    // The selection is posted, so onChange has not run yet.
    EXPECT_EQ (changes, 0); // asynchronous
    EXPECT_TRUE (pumpUntil ([&] { return changes == 1; }));
    EXPECT_EQ (dropdown.getSelectedId(), 1);
}

} // namespace skelda::widgets::test
