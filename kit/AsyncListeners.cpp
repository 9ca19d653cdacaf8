/*
 * Forwards parameter and broadcaster changes to callbacks, and fills popup menus from choice
 * parameters. AsyncParamListener registers with the value tree for every ID and, through a
 * ParameterRoute, with each parameter the tree can find. Both paths only mark the ID's flag in a
 * shared DirtyFlagNotifier, whose callback maps the flag's index back to the ID and calls the user
 * callback. The destructor removes the routes first and then the tree listeners.
 * AsyncChangeListener stays registered with its broadcaster for exactly its own lifetime.
 */
#include "kit/AsyncListeners.h"

#include <cmath>

namespace skelda::widgets
{

// Marks one ID's flag whenever its parameter tells its listeners.
class AsyncParamListener::ParameterRoute final : public juce::AudioProcessorParameter::Listener
{
public:
    // The index is the ID's position in parameterIds, so the notifier's callback can map it back
    // to the ID.
    ParameterRoute (juce::AudioProcessorParameter& p, DirtyFlagNotifier& n, int i) : parameter (p), notifier (n), index (i)
    {
        parameter.addListener (this);
    }

    ~ParameterRoute() override { parameter.removeListener (this); }

    // The new value is dropped; only the index reaches the notifier.
    void parameterValueChanged (int, float) override { notifier.markDirty (index); }
    void parameterGestureChanged (int, bool) override {}

private:
    juce::AudioProcessorParameter& parameter;
    DirtyFlagNotifier& notifier;
    const int index;
};

// The notifier's lambda reads parameterIds and callback, which are declared before notifier and so
// are already built when it is.
AsyncParamListener::AsyncParamListener (juce::AudioProcessorValueTreeState& s, juce::StringArray ids,
                                        std::function<void (const juce::String&)> cb)
    : state (s),
      parameterIds (std::move (ids)),
      callback (std::move (cb)),
      notifier (parameterIds.size(),
                [this] (int index)
                {
                    // Copies: the callback may destroy this listener.
                    if (const auto cb = callback)
                        cb (juce::String (parameterIds[index]));
                })
{
    // The tree listener is added for every ID, but a route only for IDs the tree returns a
    // parameter for, so an unknown ID gets no route.
    for (int i = 0; i < parameterIds.size(); ++i)
    {
        state.addParameterListener (parameterIds[i], this);
        if (auto* parameter = state.getParameter (parameterIds[i]))
            parameterRoutes.push_back (std::make_unique<ParameterRoute> (*parameter, notifier, i));
    }
}

AsyncParamListener::AsyncParamListener (juce::AudioProcessorValueTreeState& s, juce::StringArray ids,
                                        std::function<void()> onChange)
    : AsyncParamListener (s, std::move (ids),
                          [fn = std::move (onChange)] (const juce::String&)
                          {
                              // An empty onChange still yields a working listener whose calls do
                              // nothing.
                              if (fn != nullptr)
                                  fn();
                          })
{
}

AsyncParamListener::~AsyncParamListener()
{
    // Once removed, neither the tree nor a parameter calls any more: both
    // call their listeners under a lock.
    parameterRoutes.clear();
    for (const auto& id : parameterIds)
        state.removeParameterListener (id, this);
}

void AsyncParamListener::parameterChanged (const juce::String& parameterId, float)
{
    // Any thread: a comparison and a flag, nothing that allocates or locks.
    notifier.markDirty (parameterIds.indexOf (parameterId));
}

//==============================================================================
AsyncChangeListener::AsyncChangeListener (juce::ChangeBroadcaster& b, std::function<void()> fn)
    : broadcaster (b), onChange (std::move (fn))
{
    broadcaster.addChangeListener (this);
}

AsyncChangeListener::~AsyncChangeListener()
{
    broadcaster.removeChangeListener (this);
}

void AsyncChangeListener::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (onChange != nullptr)
        onChange();
}

} // namespace skelda::widgets

namespace skelda::apvts
{

void populateChoiceMenu (juce::PopupMenu& menu, juce::AudioProcessorValueTreeState& state,
                         const juce::String& parameterId, const juce::StringArray& labels)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterId));
    if (choice == nullptr)
        return;

    const auto count = choice->choices.size();
    // Empty labels fall back to the parameter's own choice names; any other length must match the
    // choice count exactly.
    if (! labels.isEmpty() && labels.size() != count)
        return;

    const auto current = choice->getIndex();
    for (int i = 0; i < count; ++i)
    {
        juce::PopupMenu::Item item (labels.isEmpty() ? choice->choices[i] : labels[i]);
        item.setTicked (i == current);
        // Looked up again when chosen: the menu may outlive a state change.
        item.setAction ([&state, parameterId, i]
                        {
                            auto* p = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterId));
                            if (p == nullptr)
                                return;
                            const auto n = p->choices.size();
                            // With fewer than two choices, n - 1 would be zero in the division
                            // below; picking the index already set changes nothing.
                            if (n < 2 || p->getIndex() == i)
                                return;

                            p->beginChangeGesture();
                            // Maps index i to the normalised position i / (n - 1): with four
                            // choices, item 2 sets 2/3 and item 3 sets 1.0.
                            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, static_cast<float> (i) / static_cast<float> (n - 1)));
                            p->endChangeGesture();
                        });
        menu.addItem (std::move (item));
    }
}

} // namespace skelda::apvts
