/*
 * Listens to every non-null parameter and, on the message thread, gathers the parameters whose
 * gestures start into a pending list that holds each one's raw value before its first gesture.
 * When no gesture and no Action is left open, commitIfClosed reads the values after, drops those
 * that did not move and gives the rest to the undo manager as one Step. Undo and redo run through
 * apply, whose own gestures are kept out of recording by the applying flag. A clear request from
 * any thread sets an atomic flag, which gesture handling, action opening and the undo calls serve
 * before they touch the history.
 */
#include "processor/UndoRecorder.h"

#include <algorithm>
#include <utility>

namespace velmora
{

// One undo step: the values are already in place when it is recorded, so
// its first perform does nothing; later ones are redos.
class UndoRecorder::Step final : public juce::UndoableAction
{
public:
    Step (UndoRecorder& r, std::vector<Change> c) : recorder (r), changes (std::move (c)) {}

    bool perform() override
    {
        // The first call finds recorded true and skips the apply, because the edit has already set
        // the values; every later call is a redo.
        if (! std::exchange (recorded, false))
            recorder.apply (changes, true);
        return true;
    }

    bool undo() override
    {
        recorder.apply (changes, false);
        return true;
    }

    // One unit for the step and one per changed parameter, so the undo manager's size limit weighs
    // a step by how much it touched.
    int getSizeInUnits() override { return 1 + (int) changes.size(); }

private:
    UndoRecorder& recorder;
    std::vector<Change> changes;
    bool recorded = true;
};

//==============================================================================
UndoRecorder::UndoRecorder (juce::UndoManager& manager, std::span<juce::RangedAudioParameter* const> parameterTable,
                            std::span<std::atomic<float>* const> rawValueTable)
    : undoManager (manager), parameters (parameterTable), rawValues (rawValueTable)
{
    // Null entries are allowed in the table and get no listener.
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->addListener (this);
}

UndoRecorder::~UndoRecorder()
{
    // No async clear may run once the recorder is gone.
    cancelPendingUpdate();
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->removeListener (this);
}

//==============================================================================
UndoRecorder::Action::Action (UndoRecorder& r, const juce::String& name)
{
    // Off the message thread the Action stays empty, so it never opens a step and its close does
    // nothing.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    recorder = &r;
    recorder->openAction (name);
}

UndoRecorder::Action::Action (Action&& other) noexcept : recorder (std::exchange (other.recorder, nullptr)) {}

// The action this one held is closed before it takes over the other's.
UndoRecorder::Action& UndoRecorder::Action::operator= (Action&& other) noexcept
{
    if (this != &other)
    {
        close();
        recorder = std::exchange (other.recorder, nullptr);
    }
    return *this;
}

UndoRecorder::Action::~Action() { close(); }

void UndoRecorder::Action::close()
{
    if (auto* r = std::exchange (recorder, nullptr))
        r->closeAction();
}

// While the depth is above zero and no Action is open, gestures are ignored.
UndoRecorder::Following::Following (UndoRecorder& r) : recorder (r) { ++recorder.followingDepth; }
UndoRecorder::Following::~Following() { --recorder.followingDepth; }

//==============================================================================
bool UndoRecorder::isRecording() const noexcept
{
    // Gestures from any other thread are not the editor's, and undo's own
    // gestures are not new edits.
    return ! applying && juce::MessageManager::existsAndIsCurrentThread();
}

void UndoRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Indexes outside the table, or without a raw value, cannot be recorded or applied later.
    if (! isRecording() || parameterIndex < 0 || (size_t) parameterIndex >= parameters.size()
        || rawValues[(size_t) parameterIndex] == nullptr)
        return;
    if (followingDepth > 0 && actionDepth == 0)
        return;

    // Served first, so a clear that follows a load drops the old pending list before this gesture
    // joins it.
    serveClearRequest();

    if (! gestureIsStarting)
    {
        // Kept at zero so that an end whose start was not counted cannot close a later step early.
        openGestures = std::max (0, openGestures - 1);
        commitIfClosed();
        return;
    }

    ++openGestures;
    // Only the first gesture on a parameter records its before value: if A starts at 0.2, ends at
    // 0.5 while B is still held, then starts again, the step still undoes A to 0.2.
    const bool known = std::any_of (pending.begin(), pending.end(),
                                    [parameterIndex] (const Change& c) { return c.index == parameterIndex; });
    if (! known)
    {
        const float now = rawValues[(size_t) parameterIndex]->load();
        pending.push_back ({ parameterIndex, now, now });
    }
}

void UndoRecorder::openAction (const juce::String& name)
{
    serveClearRequest();
    // Nested actions only count depth; the outermost one names the step.
    if (actionDepth++ == 0)
        pendingName = name;
}

void UndoRecorder::closeAction()
{
    // A close with no open action is ignored.
    if (actionDepth > 0 && --actionDepth == 0)
        commitIfClosed();
}

void UndoRecorder::commitIfClosed()
{
    if (openGestures > 0 || actionDepth > 0)
        return;

    std::vector<Change> changes;
    for (auto change : pending)
    {
        // A value that returns to where it started (0.3 before, 0.3 after) is no change; if
        // nothing changed, no transaction is opened.
        change.after = rawValues[(size_t) change.index]->load();
        if (change.after != change.before)
            changes.push_back (change);
    }
    pending.clear();
    const auto name = std::exchange (pendingName, {});
    if (changes.empty())
        return;

    // Without an action name, the step takes the first changed parameter's name, up to 64
    // characters.
    undoManager.beginNewTransaction (name.isNotEmpty() ? name : parameters[(size_t) changes.front().index]->getName (64));
    undoManager.perform (new Step (*this, std::move (changes)));
}

void UndoRecorder::apply (const std::vector<Change>& changes, bool forward)
{
    // While applying is set, isRecording is false, so the gestures below make no new step; the
    // setter restores it on exit.
    const juce::ScopedValueSetter<bool> quiet (applying, true);
    for (const auto& change : changes)
    {
        auto& parameter = *parameters[(size_t) change.index];
        const float value = forward ? change.after : change.before;
        parameter.beginChangeGesture();
        // The normalised value is clamped into 0..1 before it reaches the host.
        parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter.convertTo0to1 (value)));
        parameter.endChangeGesture();
        // The normalised form can land a float step away on a skewed range.
        rawValues[(size_t) change.index]->store (value);
    }
}

//==============================================================================
bool UndoRecorder::canUndo()
{
    serveClearRequest();
    return undoManager.canUndo();
}

bool UndoRecorder::canRedo()
{
    serveClearRequest();
    return undoManager.canRedo();
}

bool UndoRecorder::undo()
{
    serveClearRequest();
    // The undo is attempted only when the manager has a step to undo.
    return undoManager.canUndo() && undoManager.undo();
}

bool UndoRecorder::redo()
{
    serveClearRequest();
    return undoManager.canRedo() && undoManager.redo();
}

void UndoRecorder::clearHistory()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        clearRequested.store (true);
        serveClearRequest();
        return;
    }

    // The undo manager is not to be touched here while the message thread
    // may be recording into it; the request is served there first thing.
    clearRequested.store (true);
    triggerAsyncUpdate();
}

void UndoRecorder::handleAsyncUpdate() { serveClearRequest(); }

void UndoRecorder::serveClearRequest()
{
    // The exchange serves each request once, and requests made before it is served collapse into
    // one clear.
    if (! clearRequested.exchange (false))
        return;
    undoManager.clearUndoHistory();
    // What was recorded so far belongs to the parameters before the load.
    pending.clear();
    pendingName = {};
}

} // namespace velmora
