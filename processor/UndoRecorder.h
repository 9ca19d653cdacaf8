#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <span>
#include <vector>

namespace velmora
{

// Turns the editor's change gestures into undo steps. The parameter tree
// records nothing itself, so what arrives without a gesture (a host's
// automation or program change, a learned controller, a load) never becomes
// a step and never joins one.
//
// A step holds every parameter that its gestures touched, with the raw value
// it had before the first gesture and the one it has when the step closes.
// A step closes when its last open gesture ends, so gestures that overlap (a
// curve point that moves two envelope times) make one step. An Action keeps
// the step open for the length of one editor action that sets several
// parameters (clearing a matrix slot, randomising a section) and names it.
//
// Undo and redo set the values back like an edit, inside gestures, so a host
// records them, and exactly: the raw value returns to the very float it held.
//
// Message thread only, except clearHistory, which any thread may call.
class UndoRecorder final : private juce::AudioProcessorParameter::Listener,
                           private juce::AsyncUpdater
{
public:
    // Both tables are in the processor's parameter order (null entries
    // allowed) and must outlive the recorder.
    UndoRecorder (juce::UndoManager& undoManager, std::span<juce::RangedAudioParameter* const> parameters,
                  std::span<std::atomic<float>* const> rawValues);
    ~UndoRecorder() override;

    // One named step for every gesture made while it lives (nested actions
    // join the outermost one). Movable, so a drag can hold it from its start
    // to its end.
    class Action
    {
    public:
        Action() = default;
        Action (UndoRecorder& recorder, const juce::String& name);
        Action (Action&& other) noexcept;
        Action& operator= (Action&& other) noexcept;
        ~Action();

    private:
        void close();
        UndoRecorder* recorder = nullptr;
    };

    // Gestures made while it lives only follow another change (one oscillator
    // mirroring the other) and make no step of their own; inside an Action
    // they still belong to it.
    class Following
    {
    public:
        explicit Following (UndoRecorder& recorder);
        ~Following();

    private:
        UndoRecorder& recorder;
        JUCE_DECLARE_NON_COPYABLE (Following)
    };

    Action beginAction (const juce::String& name) { return Action (*this, name); }

    bool canUndo();
    bool canRedo();
    bool undo();
    bool redo();

    // Forgets every step, as a load that replaces the parameters must. From
    // another thread the undo manager is left to the message thread: the
    // history is cleared before anything there reads or writes it again.
    void clearHistory();

private:
    struct Change
    {
        int index;
        float before;
        float after;
    };
    class Step;

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override;

    bool isRecording() const noexcept;
    void serveClearRequest();
    void openAction (const juce::String& name);
    void closeAction();
    void commitIfClosed();
    void apply (const std::vector<Change>& changes, bool forward);

    juce::UndoManager& undoManager;
    std::span<juce::RangedAudioParameter* const> parameters;
    std::span<std::atomic<float>* const> rawValues;

    // The step being recorded: its parameters with their values before it.
    std::vector<Change> pending;
    juce::String pendingName;
    int openGestures = 0;
    int actionDepth = 0;
    int followingDepth = 0;
    bool applying = false;

    std::atomic<bool> clearRequested { false };

    JUCE_DECLARE_NON_COPYABLE (UndoRecorder)
};

} // namespace velmora
