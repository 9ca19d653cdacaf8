#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::test
{

// The item with this text of a popup menu shown on the desktop, or null.
juce::Component* shownMenuItem (const juce::String& text);

// Dismisses every shown menu; true once none is left open.
[[nodiscard]] bool closeShownMenus();

} // namespace velmora::test
