/*
 * Finds the items of shown popup menus through the accessibility tree of every desktop window. It
 * also closes all menus and waits until no modal component remains.
 */
#include "support/ShownMenus.h"

#include "support/MessageLoop.h"

namespace velmora::test
{
namespace
{
juce::Component* findMenuItem (juce::Component& root, const juce::String& text)
{
    // Matches by the menu item role and an exact title, searching depth first; the first match
    // wins.
    if (auto* handler = root.getAccessibilityHandler();
        handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findMenuItem (*child, text))
            return found;
    return nullptr;
}
} // namespace

juce::Component* shownMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* item = findMenuItem (*desktop.getComponent (i), text))
            return item;
    return nullptr;
}

bool closeShownMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing is asynchronous, so messages are pumped until no modal component is left.
    return pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
}

} // namespace velmora::test
