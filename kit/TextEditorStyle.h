#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// Gives a single-line text field the kit's look from the current theme:
// metrics (border 1 px top and bottom, 8 px left and right; indent 8 left),
// colours, and by style a justification and font: styles 0, 1 and 3 are
// centred-left in text style 4, style 2 centred-right in text style 6; any
// other style keeps the editor's justification and font.
void styleTextEditor (juce::TextEditor& editor, int style);

} // namespace skelda::widgets
