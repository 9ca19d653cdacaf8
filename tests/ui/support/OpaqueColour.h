#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace velmora::test
{

// An opaque colour from its 0xRRGGBB value, as theme tables write it.
inline juce::Colour rgb (std::uint32_t value) { return juce::Colour (0xff000000u | value); }

} // namespace velmora::test
