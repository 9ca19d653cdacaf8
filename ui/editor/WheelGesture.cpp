/*
 * Records, from every wheel event inside one area, the component each gesture started over and the
 * time of its last event, so belongsTo can compare a component with the gesture's start.
 */
#include "ui/editor/WheelGesture.h"

namespace velmora::ui
{

WheelGesture::WheelGesture (juce::Component& scrollingArea) : area (&scrollingArea)
{
    scrollingArea.addMouseListener (this, true);
}

WheelGesture::~WheelGesture()
{
    if (area != nullptr)
        area->removeMouseListener (this);
}

bool WheelGesture::startsGesture (const juce::MouseEvent& event) const
{
    // A new gesture starts when none has yet, after a pause longer than the gap, or when event
    // time runs backwards.
    return startedOver == nullptr || (event.eventTime - lastEvent).inMilliseconds() > gapMilliseconds
           || event.eventTime < lastEvent;
}

bool WheelGesture::belongsTo (const juce::Component& component, const juce::MouseEvent& event) const
{
    return startsGesture (event) || startedOver == &component;
}

void WheelGesture::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails&)
{
    if (startsGesture (event))
        startedOver = event.eventComponent;
    lastEvent = event.eventTime;
}

} // namespace velmora::ui
