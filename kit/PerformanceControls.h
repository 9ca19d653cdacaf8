#pragma once

#include "kit/ClosedHandCursor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// The shared behaviour of the three vertical performance controls: the value
// follows the pointer's height while pressed, arrow keys nudge it, and each
// kind decides its range, its spring-back and its body. They know nothing of
// MIDI: the owner turns values into bend, modulation or pressure.
class PerformanceControl : public juce::Component
{
public:
    std::function<void()> onDragStart;
    std::function<void (float)> onValueChange;
    std::function<void()> onDragEnd; // after a spring-back

    ~PerformanceControl() override;

    // The caption at the bottom; also the accessibility title and help text.
    void setLabel (const juce::String& text);
    const juce::String& getLabel() const noexcept { return caption; }

    // Text for the value strip; an empty function restores the whole-percent text.
    void setValueFormatter (std::function<juce::String (float)> formatter);

    // Clamped to the range; callbacks only when notify is set and the value moves.
    void setValue (float value, bool notify);
    void applyValue (float value, bool notify);
    float getValue() const noexcept { return value; }

    float getMinimum() const noexcept { return bipolar ? -1.0f : 0.0f; }
    float getMaximum() const noexcept { return 1.0f; }

    bool isDragging() const noexcept { return dragging; }
    bool isHovering() const noexcept { return hovering; }

    // The text shown in the value strip.
    juce::String valueText() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

protected:
    struct Behaviour
    {
        bool bipolar;
        bool springsBack;
        bool doubleClickResets;
    };

    PerformanceControl (Behaviour behaviour, const juce::String& caption, const juce::String& title,
                        const juce::MouseCursor& cursor, int width);

    // Height of the value strip at the top and the caption strip at the bottom.
    float stripHeight() const noexcept { return juce::jmin ((float) getHeight(), 24.0f); }

    virtual void paintBody (juce::Graphics& g) = 0;

private:
    void setFromPointer (float y);

    const bool bipolar;
    const bool springsBack;
    const bool doubleClickResets;
    juce::String caption;
    std::function<juce::String (float)> formatter;
    float value = 0.0f;
    bool hovering = false;
    bool dragging = false;
};

// A unipolar fader that stays where it is left.
class PerformanceSlider final : public PerformanceControl
{
public:
    PerformanceSlider();

private:
    void paintBody (juce::Graphics& g) override;
};

// A bipolar wheel that springs back to the centre on release.
class PerformanceWheel final : public PerformanceControl
{
public:
    PerformanceWheel();

private:
    void paintBody (juce::Graphics& g) override;
};

// A pad whose level follows the height of the press and springs back to 0.
class PressurePad final : public PerformanceControl
{
public:
    PressurePad();

private:
    void paintBody (juce::Graphics& g) override;

    ClosedHandCursor closedHand;
};

} // namespace skelda::widgets
