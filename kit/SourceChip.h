#pragma once

#include "kit/ClosedHandCursor.h"
#include "kit/SurfaceState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// One modulation source as a pill: its colour dot, its name and, while
// draggable, a dotted grip. Dragging it (inside a DragAndDropContainer)
// starts a drag whose description is the source id; a click without
// movement, Return, Space or the accessibility press activate it.
class SourceChip : public juce::Component, public juce::TooltipClient
{
public:
    SourceChip (const juce::String& sourceId, const juce::String& label);
    ~SourceChip() override;

    void setSource (juce::String newSourceId, juce::String newLabel, juce::String newDescription, juce::Colour newColour,
                    bool isInactive);
    void setOnActivate (std::function<void()> callback);
    void setCallbacks (std::function<void (const juce::String&, juce::Colour)> dragStart,
                       std::function<void()> activate);
    void setDraggable (bool shouldBeDraggable);
    void setCompact (bool shouldBeCompact);

    // Assigned by the owner; called on mouse-up after a drag.
    std::function<void (const juce::MouseEvent&)> onDragEnd;

    const juce::String& getSourceId() const noexcept { return sourceId; }
    const juce::String& getLabel() const noexcept { return label; }
    juce::Colour getColour() const noexcept { return colour; }
    bool isDraggable() const noexcept { return draggable; }
    bool isCompact() const noexcept { return compact; }
    bool isInactive() const noexcept { return inactive; }
    bool isDragging() const noexcept { return dragging; }

    // The image shown under the pointer during a drag.
    juce::Image createDragImage() const;

    juce::String getTooltip() override { return tooltip; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void rebuildTooltip();
    void activate();

    juce::String sourceId, label, description;
    juce::Colour colour { juce::Colours::transparentBlack };
    bool inactive = false;
    bool draggable = true;
    bool compact = false;
    bool dragging = false;
    bool hovered = false;
    bool pressed = false;
    std::function<void()> onActivate;
    std::function<void (const juce::String&, juce::Colour)> onDragStart;
    juce::String tooltip;
    ClosedHandCursor closedHand; // while draggable

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceChip)
};

} // namespace skelda::widgets
