#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// The row of a value control's context menu that shows and drags the depth
// of the route the control shows, -1..1 from the centre of its track. It
// holds its own copies of the depth hooks, so the control may replace its
// hooks while the menu is open. Releasing the mouse on it closes the menu
// with the row's result; a release without a press on the row does not
// count as the end of a drag.
class DepthSliderItem final : public juce::PopupMenu::CustomComponent
{
public:
    DepthSliderItem (juce::Colour colour, float depth, std::function<void()> onDragStart,
                     std::function<void (float)> onChange, std::function<void()> onDragEnd);

    float getDepth() const noexcept { return depth; }
    juce::Colour getColour() const noexcept { return colour; }
    bool isDragging() const noexcept { return dragging; }

    // The depth as the row labels it: a whole percentage with its sign,
    // "+0%" for anything that rounds to zero.
    static juce::String labelFor (float depth);

    struct Track
    {
        float left, width, half, centreX, centreY;
    };
    Track track() const;
    // Where the label goes: right of the track, which ends short of it so
    // that the thumb at +100% never sits on its text.
    juce::Rectangle<float> labelArea() const;

    // Sets the depth under a horizontal position and reports it.
    void setDepthFromX (float x);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::Colour colour;
    float depth = 0.0f;
    bool dragging = false;
    std::function<void()> onDragStart;
    std::function<void (float)> onChange;
    std::function<void()> onDragEnd;
};

} // namespace skelda::widgets
