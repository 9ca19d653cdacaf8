#pragma once

#include "kit/DirtyFlagNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace skelda::widgets
{

// Brings parameter changes to the message thread. The tree calls
// parameterChanged on whatever thread set the value, the audio thread under
// host automation included; there it only marks the ID's flag. The tree
// stays silent when the raw value already holds the new value (a learned
// controller writes it before the parameter is told), so the listener also
// hears each parameter itself; a change heard both ways marks one flag. The shared
// poll then calls back once per changed ID, in the order of the IDs, with
// changes made in between folded into one call. Callbacks read the current
// value themselves. Nothing is called after destruction.
// Construct and destroy on the message thread.
class AsyncParamListener : public juce::AudioProcessorValueTreeState::Listener
{
public:
    AsyncParamListener (juce::AudioProcessorValueTreeState& state, juce::StringArray parameterIds,
                        std::function<void (const juce::String& parameterId)> callback);
    AsyncParamListener (juce::AudioProcessorValueTreeState& state, juce::StringArray parameterIds,
                        std::function<void()> onChange);
    ~AsyncParamListener() override;

    void parameterChanged (const juce::String& parameterId, float newValue) override;

    // fn (component) runs only while the component still exists.
    template <typename C, typename Fn>
    static std::unique_ptr<AsyncParamListener> forComponent (juce::AudioProcessorValueTreeState& state,
                                                             juce::StringArray parameterIds, C& component, Fn fn)
    {
        juce::WeakReference<juce::Component> weak (&component);
        return std::make_unique<AsyncParamListener> (state, std::move (parameterIds),
                                                     [weak, fn] (const juce::String&) mutable
                                                     {
                                                         if (auto* c = dynamic_cast<C*> (weak.get()))
                                                             fn (*c);
                                                     });
    }

    // fn (component, parameterId) runs only while the component still exists.
    template <typename C, typename Fn>
    static std::unique_ptr<AsyncParamListener> forComponentWithParameterId (juce::AudioProcessorValueTreeState& state,
                                                                            juce::StringArray parameterIds,
                                                                            C& component, Fn fn)
    {
        juce::WeakReference<juce::Component> weak (&component);
        return std::make_unique<AsyncParamListener> (state, std::move (parameterIds),
                                                     [weak, fn] (const juce::String& id) mutable
                                                     {
                                                         if (auto* c = dynamic_cast<C*> (weak.get()))
                                                             fn (*c, id);
                                                     });
    }

private:
    class ParameterRoute;

    juce::AudioProcessorValueTreeState& state;
    juce::StringArray parameterIds;
    std::function<void (const juce::String&)> callback;
    DirtyFlagNotifier notifier;
    std::vector<std::unique_ptr<ParameterRoute>> parameterRoutes;

    JUCE_DECLARE_NON_COPYABLE (AsyncParamListener)
};

// Calls a function for every change message of a broadcaster (which already
// delivers on the message thread).
class AsyncChangeListener : public juce::ChangeListener
{
public:
    AsyncChangeListener (juce::ChangeBroadcaster& broadcaster, std::function<void()> onChange);
    ~AsyncChangeListener() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // fn (component) runs only while the component still exists.
    template <typename C, typename Fn>
    static std::unique_ptr<AsyncChangeListener> forComponent (juce::ChangeBroadcaster& broadcaster, C& component, Fn fn)
    {
        juce::WeakReference<juce::Component> weak (&component);
        return std::make_unique<AsyncChangeListener> (broadcaster,
                                                      [weak, fn]() mutable
                                                      {
                                                          if (auto* c = dynamic_cast<C*> (weak.get()))
                                                              fn (*c);
                                                      });
    }

private:
    juce::ChangeBroadcaster& broadcaster;
    std::function<void()> onChange;

    JUCE_DECLARE_NON_COPYABLE (AsyncChangeListener)
};

} // namespace skelda::widgets

namespace skelda::apvts
{
// Adds one item per choice of a choice parameter, ticked at the current
// index; choosing item i sets index i inside one change gesture. Labels, when
// given, must name every choice, or nothing is added.
void populateChoiceMenu (juce::PopupMenu& menu, juce::AudioProcessorValueTreeState& state,
                         const juce::String& parameterId, const juce::StringArray& labels);
} // namespace skelda::apvts
