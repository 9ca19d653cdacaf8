#pragma once

// Presses, moves and releases as a window's peer receives them from the
// system: the framework finds the component under the pointer itself, so
// only what a user could reach gets the events. Needs a window on a display.

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::test
{

class WindowMouse
{
public:
    // A press and release at the component's centre.
    void click (juce::Component& component, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        for (const auto mods : { juce::ModifierKeys(), button, juce::ModifierKeys() })
            send (component, centre, mods);
    }

    // Press at one point of the component, move in steps, release at another.
    void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps = 4)
    {
        const auto button = juce::ModifierKeys::leftButtonModifier;
        send (component, from, {});
        send (component, from, button);
        for (int i = 1; i <= steps; ++i)
            send (component, from + (to - from) * ((float) i / (float) steps), button);
        send (component, to, {});
    }

private:
    void send (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
    {
        auto* window = component.getTopLevelComponent();
        auto* peer = window->getPeer();
        jassert (peer != nullptr);
        if (peer == nullptr)
            return;
        time += 30;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                window->getLocalPoint (&component, position), mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        // The pace of a person's hand between events: part of the input, not
        // a wait for something (the caller waits for what the input does).
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace velmora::test
