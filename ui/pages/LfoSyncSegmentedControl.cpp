/*
 * Keeps a two-cell SYNC/RATE switch and lfo1Sync in step. A click goes through cellClicked, which
 * turns the display index into lfo1Sync's reversed index and sets it inside a change gesture. Any
 * change of lfo1Sync, from any thread, only marks the notifier, and the notifier's callback runs
 * syncFromParameter, which sets both cells and the display parameter.
 */
#include "ui/pages/LfoSyncSegmentedControl.h"

namespace velmora::ui::widgets
{
namespace
{
constexpr int syncedIndex = 1; // lfo1Sync: "free", "sync"
constexpr int switchHeight = 44;

int indexOf (const juce::AudioParameterChoice& parameter)
{
    return parameter.getIndex();
}
} // namespace

LfoSyncSegmentedControl::LfoSyncSegmentedControl (juce::AudioParameterChoice& sync)
    : syncParameter (sync),
      displayParameter (juce::ParameterID { "lfo1SyncDisplay", 1 }, "lfo 1 sync display",
                        juce::StringArray { "SYNC", "RATE" }, indexOf (sync) == syncedIndex ? 0 : 1),
      segments (displayParameter, { "SYNC", "RATE" }),
      notifier (1, [this] (int) { syncFromParameter(); })
{
    segments.setGap (1);
    segments.onChange = [this] (int index) { cellClicked (index); };
    addAndMakeVisible (segments);
    syncParameter.addListener (this);
    // Sets the cells right away instead of waiting for a notification.
    syncFromParameter();
    setSize (segments.getPreferredWidth(), switchHeight);
}

LfoSyncSegmentedControl::~LfoSyncSegmentedControl()
{
    syncParameter.removeListener (this);
}

void LfoSyncSegmentedControl::cellClicked (int displayIndex)
{
    // Display 0 (SYNC) becomes lfo1Sync 1, and display 1 (RATE) becomes 0.
    const int target = 1 - displayIndex;
    // A click on the cell already in force sends nothing to the host.
    if (indexOf (syncParameter) == target)
        return;

    syncParameter.beginChangeGesture();
    syncParameter.setValueNotifyingHost (syncParameter.convertTo0to1 ((float) target));
    syncParameter.endChangeGesture();
}

void LfoSyncSegmentedControl::parameterValueChanged (int, float)
{
    notifier.markDirty (0);
}

void LfoSyncSegmentedControl::syncFromParameter()
{
    const bool synced = indexOf (syncParameter) == syncedIndex;
    if (auto* cell = segments.getCell (0))
        cell->setToggleState (synced, juce::dontSendNotification);
    if (auto* cell = segments.getCell (1))
        cell->setToggleState (! synced, juce::dontSendNotification);

    const int displayIndex = synced ? 0 : 1;
    // The display parameter is written only when it differs, so mirroring an unchanged index
    // causes no write.
    if (displayParameter.getIndex() != displayIndex)
        displayParameter = displayIndex;
}

void LfoSyncSegmentedControl::resized()
{
    segments.setBounds (getLocalBounds());
}

} // namespace velmora::ui::widgets
