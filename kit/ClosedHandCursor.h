#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// The cursor of a control that is grabbed and moved (a source chip, the
// pressure pad): a closed hand drawn by the kit. The framework's own
// DraggingHandCursor decodes a GIF on Linux each time a control is given it,
// and its GIF reader indexes outside its table. Every control that holds one
// of these shows the same cursor, made once while any of them exists.
class ClosedHandCursor
{
public:
    static constexpr int size = 16;
    // In the palm, where the hand closes on what it holds.
    static constexpr int hotspotX = 8, hotspotY = 7;

    // The hand: a black outline round a white fist on transparency.
    static juce::Image drawImage();

    const juce::MouseCursor& cursor() const noexcept { return shared->cursor; }

private:
    struct Shared
    {
        juce::MouseCursor cursor { drawImage(), hotspotX, hotspotY };
    };
    juce::SharedResourcePointer<Shared> shared;
};

} // namespace skelda::widgets
