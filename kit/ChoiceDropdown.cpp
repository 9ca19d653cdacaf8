/*
 * Wraps one framework combo box as the kit's drop-down, optionally bound to a choice parameter
 * through a ComboBoxAttachment. The nested ContainedComboBox replaces the stock popup: it rebuilds
 * the menu with the selected id ticked and shows it asynchronously with options taken from its
 * owner. When the popup closes it applies the chosen id and returns accessibility focus to the
 * box. The outer component forwards item and selection calls, stores the compact and header flags
 * as properties on the box and sizes the box to its own bounds.
 */
#include "kit/ChoiceDropdown.h"

#include "kit/Typography.h"

namespace skelda::widgets
{
namespace
{
// Ticks the items whose id is the selected one, sub-menus included.
juce::PopupMenu withTicks (const juce::PopupMenu& source, int selectedId)
{
    juce::PopupMenu result;
    for (juce::PopupMenu::MenuItemIterator it (source); it.next();)
    {
        auto item = it.getItem();
        // Sub-menus are rebuilt recursively so nested items get ticks too; items with id 0 keep
        // their tick state as it was.
        if (item.subMenu != nullptr)
            item.subMenu = std::make_unique<juce::PopupMenu> (withTicks (*item.subMenu, selectedId));
        else if (item.itemID != 0)
            item.isTicked = item.itemID == selectedId;
        result.addItem (std::move (item));
    }
    return result;
}
} // namespace

ChoiceDropdown::ContainedComboBox::ContainedComboBox (ChoiceDropdown& owner) : juce::ComboBox (juce::String()), dropdown (owner)
{
}

juce::PopupMenu ChoiceDropdown::ContainedComboBox::menuForPopup() const
{
    const auto* current = getRootMenu();
    // An empty box still opens a menu: one disabled, unticked item with the no-choices text.
    if (current->getNumItems() == 0)
    {
        juce::PopupMenu empty;
        empty.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
        return empty;
    }
    return withTicks (*current, getSelectedId());
}

void ChoiceDropdown::ContainedComboBox::handlePopupResult (int result)
{
    hidePopup();
    // Result 0 means dismissed, and the selection stays. A real choice notifies listeners and the
    // attachment asynchronously.
    if (result != 0)
        setSelectedId (result, juce::sendNotificationAsync);
    // Focus goes back to the box after the menu closes.
    if (auto* handler = getAccessibilityHandler())
        handler->grabFocus();
}

void ChoiceDropdown::ContainedComboBox::showPopup()
{
    // A disabled box opens nothing.
    if (! isEnabled())
        return;

    auto menu = menuForPopup();
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu closes later, so the callback checks the box still exists before touching it.
    juce::Component::SafePointer<ContainedComboBox> safe (this);
    menu.showMenuAsync (dropdown.popupOptions(), [safe] (int result)
    {
        if (safe != nullptr)
            safe->handlePopupResult (result);
    });
}

//==============================================================================
ChoiceDropdown::ChoiceDropdown (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                const juce::String& label)
    : comboBox (*this)
{
    applyLabel (label);
    // A missing or non-choice parameter leaves the box empty, yet the attachment below is still
    // made.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterId)))
    {
        // Ids run 1..n in choice order: choices "low" and "high" become "LOW" with id 1 and "HIGH"
        // with id 2.
        int id = 1;
        for (const auto& text : choice->choices)
            comboBox.addItem (text.toUpperCase(), id++);
    }
    addAndMakeVisible (comboBox);
    // Made after the items exist, so it can select the parameter's current choice.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterId, comboBox);
}

ChoiceDropdown::ChoiceDropdown (const juce::String& label) : comboBox (*this)
{
    applyLabel (label);
    addAndMakeVisible (comboBox);
}

ChoiceDropdown::~ChoiceDropdown()
{
    // Detaches from the parameter before the box it refers to goes away.
    attachment.reset();
}

void ChoiceDropdown::applyLabel (const juce::String& label)
{
    comboBox.setWantsKeyboardFocus (true);
    comboBox.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    comboBox.setTitle (label);
    comboBox.setTooltip (label);
    // A label "Mode" gives the help text "Choose mode.".
    comboBox.setHelpText ("Choose " + label.toLowerCase() + ".");
    comboBox.setJustificationType (juce::Justification::centredLeft);
    // Keeps scrolling past the box from changing its value.
    comboBox.setScrollWheelEnabled (false);
}

void ChoiceDropdown::addItem (const juce::String& text, int itemId)
{
    comboBox.addItem (text, itemId);
}

void ChoiceDropdown::setItemText (int itemId, const juce::String& text)
{
    // Unknown ids are ignored.
    if (comboBox.indexOfItemId (itemId) < 0)
        return;

    // Asked after the rename, the box would report no selection: it matches
    // the shown text against the item's.
    const auto shown = comboBox.getSelectedId() == itemId;
    comboBox.changeItemText (itemId, text);
    if (shown)
        comboBox.setSelectedId (itemId, juce::dontSendNotification);
}

void ChoiceDropdown::clearItems()
{
    // Listeners hear of the cleared selection asynchronously.
    comboBox.clear (juce::sendNotificationAsync);
}

int ChoiceDropdown::getSelectedId() const
{
    return comboBox.getSelectedId();
}

void ChoiceDropdown::setSelectedId (int id, juce::NotificationType notification)
{
    comboBox.setSelectedId (id, notification);
}

void ChoiceDropdown::setJustificationType (juce::Justification justification)
{
    comboBox.setJustificationType (justification);
}

void ChoiceDropdown::setCompact (bool compact)
{
    comboBox.getProperties().set (compactProperty, compact);
    // Both property keys always carry the same value.
    comboBox.getProperties().set (productCompactProperty, compact);
    resized();
    repaint();
}

void ChoiceDropdown::setStyle (int newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    // Leaving style 1 clears the flag but keeps the right justification.
    comboBox.getProperties().set (headerProperty, style == 1);
    if (style == 1)
        comboBox.setJustificationType (juce::Justification::centredRight);
    resized();
    repaint();
}

int ChoiceDropdown::getIdealWidth() const
{
    const auto compact = (bool) comboBox.getProperties().getWithDefault (compactProperty, false);
    const auto font = fontFor (style == 1 ? 2 : 6);

    int widest = 0;
    for (int i = 0; i < comboBox.getNumItems(); ++i)
        widest = std::max (widest, textWidth (font, comboBox.getItemText (i)));

    // Header style needs widest + 28, at least 52; compact needs widest + 28, at least 56;
    // otherwise widest + 42, at least 88. Widest 40 gives 68, 68 and 88.
    if (style == 1)
        return std::max (widest + 28, 52);
    return compact ? std::max (56, widest + 28) : std::max (88, widest + 42);
}

juce::PopupMenu::Options ChoiceDropdown::popupOptions() const
{
    const auto selected = comboBox.getSelectedId();
    // The popup opens on the selected item, at least as wide as the box, in one column, with rows
    // as tall as the box.
    return juce::PopupMenu::Options()
        .withTargetComponent (const_cast<ContainedComboBox*> (&comboBox))
        .withItemThatMustBeVisible (selected)
        .withInitiallySelectedItem (selected)
        .withMinimumWidth (comboBox.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (comboBox.getHeight());
}

void ChoiceDropdown::resized()
{
    comboBox.setBounds (getLocalBounds());
}

} // namespace skelda::widgets
