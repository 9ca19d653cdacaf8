/*
 * Builds the shared kit test fixture. It holds a dummy processor whose value-tree state carries a
 * plain float, a skewed hertz float, a four-way choice, a one-entry choice and a bool. A listener
 * tallies one parameter's gesture begins and ends and logs its values, and the KitTest base resets
 * theme, ambient light and clipboard access around each test. Its message-loop helpers hand off to
 * the shared test loop, while pumpPendingWork chains a drain of posted messages with two probes of
 * the DirtyFlagNotifier poll and a final drain.
 */
#include "kit/support/KitFixture.h"

#include "kit/Clipboard.h"
#include "kit/DirtyFlagNotifier.h"
#include "kit/FloatingPanel.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"

namespace skelda::widgets::test
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout dummyLayout()
{
    juce::NormalisableRange<float> hertz (20.0f, 20000.0f);
    // Normalised 0.5 maps to 1000 Hz, so the default sits at the middle of a control's travel.
    hertz.setSkewForCentre (1000.0f);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ids::amount, 1 }, "Amount",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { ids::cutoff, 1 }, "Cutoff", hertz, 1000.0f,
        juce::AudioParameterFloatAttributes().withLabel ("Hz")));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { ids::mode, 1 }, "Mode", juce::StringArray { "saw", "square", "pulse", "sine" }, 0));
    // A choice list with one entry, leaving a control nothing to step to.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ids::single, 1 }, "Single",
                                                              juce::StringArray { "only" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::power, 1 }, "Power", false));
    return layout;
}

void resetKitGlobals()
{
    // Called from both the constructor and the destructor, so a global changed by one test never
    // reaches the next, whatever order the tests run in.
    currentTheme() = makeDefaultTheme();
    ambientLight() = {};
    // Empty accessors leave the system clipboard in use, as the header promises.
    clipboard::setAccess ({}, {});
}
} // namespace

// The tree has no undo manager, and its state is typed "KIT".
DummyProcessor::DummyProcessor() : tree (*this, nullptr, "KIT", dummyLayout()) {}

juce::RangedAudioParameter& DummyProcessor::parameter (const juce::String& id)
{
    auto* found = tree.getParameter (id);
    // The id must be one of the ids constants; this is checked only in debug builds.
    jassert (found != nullptr);
    return *found;
}

GestureCounter::GestureCounter (juce::AudioProcessorParameter& p) : parameter (p)
{
    // Registered for the counter's whole life, so the parameter must outlive the counter.
    parameter.addListener (this);
}

GestureCounter::~GestureCounter()
{
    parameter.removeListener (this);
}

void GestureCounter::parameterValueChanged (int, float newValue)
{
    values.push_back (newValue);
    // A change counts as outside a gesture whenever begins <= ends, e.g. begins 1 and ends 1 after
    // a finished drag.
    if (! inGesture())
        ++changesOutsideGesture;
}

void GestureCounter::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting)
        ++begins;
    else
        ++ends;
}

KitTest::KitTest()
{
    resetKitGlobals();
}

KitTest::~KitTest()
{
    resetKitGlobals();
}

bool floatingPanelsAtRest (juce::Component& root)
{
    // A panel that is translucent or still moved by the desktop animator fails at once, and a
    // failure anywhere in the depth-first walk below it ends the walk.
    if (auto* panel = dynamic_cast<FloatingPanel*> (&root))
        if (panel->getAlpha() < 1.0f || juce::Desktop::getInstance().getAnimator().isAnimating (panel))
            return false;
    for (auto* child : root.getChildren())
        if (! floatingPanelsAtRest (*child))
            return false;
    return true;
}

void KitTest::pump (int milliseconds)
{
    velmora::test::pumpMessages (milliseconds);
}

bool KitTest::pumpPendingWork()
{
    // Posted messages go first, so what they mark dirty is already queued for the poll the probes
    // wait on.
    if (! pumpPostedMessages())
        return false;
    // The poll delivers every notifier in the order they were made, so a
    // probe made now is delivered after everything marked before it.
    for (int poll = 0; poll < 2; ++poll)
    {
        // The first probe proves the poll carried what was marked before it, and the second proves
        // it carried what those deliveries marked in turn.
        bool delivered = false;
        DirtyFlagNotifier probe (1, [&delivered] (int) { delivered = true; });
        probe.markDirty (0);
        // Uses the default deadline; false when the poll never ran.
        if (! pumpUntil ([&delivered] { return delivered; }))
            return false;
    }
    // Drains what the deliveries posted.
    return pumpPostedMessages();
}

bool KitTest::pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return velmora::test::pumpMessagesUntil (condition, timeoutMilliseconds);
}

} // namespace skelda::widgets::test
