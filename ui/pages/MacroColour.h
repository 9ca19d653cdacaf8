#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::ui::widgets
{

// Macro 1 to 4 in ember, mod ring, display and live; the index is clamped to 0..3.
juce::Colour macroColour (int macro);

} // namespace velmora::ui::widgets
