#include "processor/LearnedMoveReport.h"

namespace velmora
{

void reportLearnedMove (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter, float normalised,
                        float value, juce::CriticalSection& stateLock)
{
    {
        const juce::ScopedLock lock (stateLock);

        // The tree binds each parameter to the last child with its ID. Written
        // without the undo manager; the adapter finds the raw value equal.
        for (int i = tree.state.getNumChildren(); --i >= 0;)
        {
            if (auto child = tree.state.getChild (i); child.getProperty ("id").toString() == parameter.getParameterID())
            {
                child.setProperty ("value", value, nullptr);
                break;
            }
        }
    }

    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (parameter.getValue());
}

} // namespace velmora
