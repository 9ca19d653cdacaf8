#include "kit/ClosedHandCursor.h"

#include <array>

namespace skelda::widgets
{
namespace
{
// One row a line: '#' outline, '-' fill, ' ' clear. Four knuckles on top, the
// thumb folded in on the left, the cuff at the bottom.
constexpr std::array<const char*, ClosedHandCursor::size> hand {
    "                ",
    "                ",
    "                ",
    "    ## ## ##    ",
    "   #--#--#--##  ",
    "   #--#--#--#-# ",
    "    #---------# ",
    "   ##---------# ",
    "  #-#---------# ",
    "  #-----------# ",
    "  #----------#  ",
    "   #---------#  ",
    "    #-------#   ",
    "     #------#   ",
    "     #------#   ",
    "     ########   ",
};
} // namespace

juce::Image ClosedHandCursor::drawImage()
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const auto pixel = hand[(size_t) y][x];
            if (pixel != ' ')
                image.setPixelAt (x, y, pixel == '#' ? juce::Colours::black : juce::Colours::white);
        }
    return image;
}

} // namespace skelda::widgets
