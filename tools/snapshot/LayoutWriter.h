#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::snapshot
{

// Every component under `root`, depth first: its type, title (or name),
// bounds in root coordinates, visibility and alpha, as a JSON array.
juce::String describeLayout (juce::Component& root);

} // namespace velmora::snapshot
