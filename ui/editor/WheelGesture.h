#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{

// Follows the mouse-wheel gestures inside a scrolling area, so that a control
// in it can tell a wheel turned over it from a scroll of the area that only
// passes beneath the pointer. A gesture is a run of wheel events with no
// pause longer than gapMilliseconds; it belongs to the component it started
// over. Message thread only.
class WheelGesture final : private juce::MouseListener
{
public:
    static constexpr int gapMilliseconds = 300;

    // Hears every wheel event inside the area for the area's life (or its own).
    explicit WheelGesture (juce::Component& area);
    ~WheelGesture() override;

    // For a wheel event that has reached the component and not yet the area's
    // listeners: true when it starts a new gesture or continues one that
    // started over the component.
    bool belongsTo (const juce::Component& component, const juce::MouseEvent& event) const;

private:
    bool startsGesture (const juce::MouseEvent& event) const;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::Component::SafePointer<juce::Component> area;
    juce::Component::SafePointer<juce::Component> startedOver;
    juce::Time lastEvent;
};

} // namespace velmora::ui
