#pragma once

#include "dsp/SynthEngine.h"
#include "processor/AuditionSnapshot.h"
#include "processor/CurrentPreset.h"
#include "processor/HeldNotes.h"
#include "processor/HostBypass.h"
#include "processor/Macros.h"
#include "processor/MidiLearn.h"
#include "processor/PerformEngine.h"
#include "processor/PresetCatalogue.h"
#include "processor/StateFormat.h"
#include "processor/UiEventQueue.h"
#include "processor/UndoRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Marks the audio callback as real-time for clang's RealtimeSanitizer, which
// then aborts on any allocation, lock or blocking call made inside it (see
// scripts/rtsan.sh). Empty for every other build.
#if defined(__clang__) && defined(__has_feature)
    #if __has_feature(realtime_sanitizer)
        #define VELMORA_NONBLOCKING [[clang::nonblocking]]
    #endif
#endif
#ifndef VELMORA_NONBLOCKING
    #define VELMORA_NONBLOCKING
#endif

// The plug-in processor: owns the parameters, the engine and all audio-side
// state, and conducts one audio block through them.
//
// Threads. processBlock runs on the audio thread and never waits. A host
// calls setCurrentProgram, setStateInformation and getStateInformation (and
// the program queries) on whichever thread it likes: the message thread, or
// one of its own while the framework's message thread runs every timer (the
// parameter tree's flush, this processor's report of learned moves, the
// editor's). Everything else is the editor's, on the message thread.
//
// What those host calls share with the timers is guarded by stateLock: the
// parameter tree's state object and its replacement, the sections read from
// and written into it, and the learned moves written into it. Locks are
// taken in one order: stateLock, then the tree's own lock (inside its state
// operations), then the macro or the preset lock. Nothing that holds
// stateLock waits for the message thread: the undo history, which only the
// message thread touches, is cleared there after a load on another thread
// (UndoRecorder::clearHistory), and change messages are posted.
class VelmoraAudioProcessor : public juce::AudioProcessor,
                              private juce::Timer
{
public:
    using UiEvent = velmora::UiEvent;
    using UiEventQueue = velmora::UiEventQueue;

    VelmoraAudioProcessor();
    ~VelmoraAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override { return "Velmora"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) VELMORA_NONBLOCKING override;
    using juce::AudioProcessor::processBlock;
    // A host's bypass (the VST3's own "Bypass" parameter) fades the sound
    // out, flushes the notes and plays silence; notes are dropped while it
    // lasts, every other message and editor event still applies. No delay
    // matches the latency: a bypassed instrument has nothing to pass on.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) VELMORA_NONBLOCKING override;
    using juce::AudioProcessor::processBlockBypassed;
    // A host's reset (CLAP's, or the VST3's end of processing) flushes the
    // notes at the next block, on whatever thread it comes.
    void reset() override { resetRequested.store (true); }

    double getTailLengthSeconds() const override { return 8.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The host's programs are the available factory presets in catalogue order.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    // The available factory presets, copied from a freshly read catalogue.
    static std::vector<velmora::presets::PresetEntry> allFactoryPresets();

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Message-thread services for the editor and the pages.
    void syncParametersFromRaw();
    int pullScopeSamples (float* destination, int maxCount) noexcept;

    // Macros, numbered 0 to 3. Names are read and written under the macro lock;
    // the audio thread never takes it.
    juce::String getMacroName (int macro) const;
    void setMacroName (int macro, const juce::String& name);
    // The macro's value as last stored, by the audio thread's read of its
    // parameter or by setMacroValue (0 outside 0..3).
    float getMacroValue (int macro) const noexcept;
    // Phase 0 opens a host change gesture, 1 moves within it, 2 closes it.
    void setMacroValue (int macro, float value, int phase);
    velmora::MacroTarget getMacroTarget (int macro, int target) const;
    std::array<velmora::MacroTarget, 8> getMacroTargets (int macro) const;
    bool macroHasTargets (int macro) const;
    void randomiseMacro (int macro, float amount);
    void randomiseMacros (float amount);
    void resetMacros();

    // Names and carried targets, values and their reload flags: for state and preset loads.
    velmora::MacroBank& getMacroBank() noexcept { return macros; }

    // Playing from the editor: each call queues one event for the next block
    // (dropped when the queue is full). Notes are clamped to 0..127.
    void enqueueNoteOn (int note, float velocity) noexcept;
    void enqueueNoteOff (int note) noexcept;
    void enqueueDirectNoteOn (int note, float velocity) noexcept;
    void enqueueDirectNoteOff (int note) noexcept;
    void enqueuePitchBend (float bend) noexcept;
    void enqueueModWheel (float value) noexcept;
    void enqueuePressure (float value) noexcept;
    void enqueueAllNotesOff() noexcept;
    // While latched, note-offs are ignored; unlatching flushes every note.
    void setLatchNotes (bool on) noexcept;

    // The step pattern (steps 0..127). Edits mark the preset modified.
    int getSeqStepCount() const noexcept;
    int getSeqStepNote (int index) const noexcept;
    int getSeqStepFlags (int index) const noexcept;
    float getSeqStepVelocity (int index) const noexcept;
    void setSeqStep (int index, int note, bool tie, bool accent, float velocity) noexcept;
    void setSeqStepCount (int count) noexcept;
    void clearPattern() noexcept;

    // What the performance engine plays now: the pattern step and the note, -1 for none.
    int getSeqPlayStep() const noexcept;
    int currentPerformNote() const noexcept;

    // Plays the pattern even with the perform mode off and no key held.
    void setPreviewLoop (bool on) noexcept;
    bool isPreviewLoopOn() const noexcept;

    static int maskForScale (int scaleIndex) noexcept;
    static double beatsForDivision (int divisionIndex) noexcept;

    // MIDI learn, by parameter ID. An ID that names no parameter disarms.
    int paramIndexForId (const juce::String& parameterId) const;
    int beginMidiLearn (const juce::String& parameterId);
    void cancelMidiLearn() noexcept;
    bool isMidiLearnArmedFor (const juce::String& parameterId) const;

    // The 30 Hz tick (message thread): reports MIDI-learned moves to the host.
    void timerCallback() override;

    // The current preset's display name and source, under the preset lock.
    juce::String getPresetName() const { return currentPreset.getName(); }
    juce::String getPresetSource() const { return currentPreset.getSource(); }
    // Tells the message thread that the name or source was set, by anyone.
    juce::ChangeBroadcaster& getPresetChangeBroadcaster() noexcept { return currentPreset.getChangeBroadcaster(); }
    // Whether the name and source came with a loaded state, no preset having
    // been chosen since. The host's program came with them, stored before
    // they were announced.
    bool isPresetFromState() const { return currentPreset.isFromState(); }

    // The host's tempo as the last audio block gave it to the engine (held to
    // the engine's ceiling), for the message thread: the play head itself is
    // only valid inside processBlock. Zero or less, or a non-finite value,
    // publishes "no host tempo".
    void publishHostTempo (double bpm) noexcept
    {
        const bool valid = std::isfinite (bpm) && bpm > 0.0;
        publishedHostTempo.store (valid ? bpm : 0.0, std::memory_order_relaxed);
        hostTempoPublished.store (valid, std::memory_order_release);
    }
    std::optional<double> getHostTempo() const noexcept
    {
        if (! hostTempoPublished.load (std::memory_order_acquire))
            return std::nullopt;
        return publishedHostTempo.load (std::memory_order_relaxed);
    }
    void setPresetName (const juce::String& name) { currentPreset.setName (name); }

    // The editor's undo history: one step per change gesture or action.
    velmora::UndoRecorder& getUndoRecorder() noexcept { return *undoRecorder; }
    // One undo step for an editor action that knows only the parameter tree
    // (an inert action when the tree belongs to another processor).
    static velmora::UndoRecorder::Action beginUndoStep (juce::AudioProcessorValueTreeState& tree,
                                                        const juce::String& name);
    // A newly chosen preset counts as unmodified. A factory preset becomes
    // the host's program, and the host is told (message thread).
    void setPresetNameAndSource (const juce::String& name, const juce::String& source);
    // The host's program of a source naming an available factory preset.
    static std::optional<int> programForSource (const juce::String& source);
    // The source of the factory preset a program names; empty when none does.
    static juce::String sourceForProgram (int program);

    // Applying a state or preset tree (the message thread, or a host's thread
    // through the state and program calls). The tree is upgraded to the
    // current version and every value forced into its range first; then it
    // replaces the parameter state without marking the preset modified and
    // the undo history is cleared. Parameters a state gives no value keep
    // their current one (replaceParameterState); those a preset leaves out
    // take their default (loadPresetXml).
    void sanitiseStateTree (juce::ValueTree& tree) const;
    // A stored state or preset as this instance's own "PARAMS" tree, whatever
    // its root is called, sanitised; invalid when the XML is no value tree.
    juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml) const;
    // The values in exactValues play and stay exactly as given.
    void replaceParameterState (juce::ValueTree tree, const std::map<juce::String, juce::var>& exactValues);
    // Replaces the parameters and the macro names and assignments by a
    // snapshot of them, together for anyone who saves meanwhile, as an edit:
    // every value that differs marks the preset modified. The undo history
    // is cleared and the macro controls are told.
    void recallSnapshot (const juce::ValueTree& parameterState,
                         const std::array<velmora::MacroAssignment, velmora::MacroBank::numMacros>& macroAssignments);
    // Sets each parameter that a sanitised tree gives a value to that value by
    // writing it into the current state's PARAM child in place, without
    // marking the preset modified and, unlike a replaced state, keeping the
    // undo history (an audition plays a preset and then puts the user's
    // values back); parameters the tree does not name keep their value.
    // Each raw value lands where a replaced state would put it, one float
    // step off on some ranges, as a preset load leaves it; those given in
    // exactValues are put right to exactly that value.
    // Message thread only.
    void writeParameterValuesInPlace (const juce::ValueTree& tree,
                                      const std::map<juce::String, juce::var>& exactValues);
    // A copy of the parameter state holding every parameter's raw value, the
    // value that plays: the state itself may trail a learned controller by
    // one report, and a loaded value by a float step (see takeExactRawValues).
    // What saves, snapshots and auditions take.
    juce::ValueTree copyParameterState();

    // The user's sound while the editor auditions a preset in its place.
    // While the snapshot is held, a saved state carries it (its parameters,
    // macros, pattern and modified flag) instead of what plays. A state load,
    // a program change or a preset load drops it, on whatever thread they
    // run, so the audition's end finds nothing to put back and the new state
    // stands. All of them take the state lock; the audition holds that lock
    // over its whole begin and end.
    //
    // Takes the snapshot of the sound as it is now, unless one is held.
    void holdAuditionSnapshot();
    // The held snapshot (its tree shared: read it, never change it); none
    // when there is none.
    std::optional<velmora::AuditionSnapshot::Sound> getAuditionSnapshot();
    void dropAuditionSnapshot();
    // Guards the parameter state and what a save reads (see the class comment).
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

    // Presets (message thread; a host's program change applies one on its own
    // thread, under the state lock). A preset is the parameters, the macros and
    // the pattern, without MIDI learn or UI state. Applying one gives the
    // parameters it does not name their defaults, leaves the preset name and
    // source to the caller (setPresetNameAndSource), clears the modified
    // flag and the undo history and starts the macros at 0.
    // With keepPattern the pattern, its root, its sync division and a
    // running preview loop stay as they are.
    std::unique_ptr<juce::XmlElement> createPresetXml();
    void loadPresetXml (const juce::XmlElement& xml, bool keepPattern);
    void loadPreset (const juce::XmlElement& xml) { loadPresetXml (xml, false); }
    // Applies the factory preset "init_clean.xml" and names it; nothing
    // happens when it is not embedded or does not parse.
    void loadInitPreset();

    velmora::dsp::SynthEngine& getEngine() noexcept { return engine; }
    const velmora::PerformEngine& getPerformEngine() const noexcept { return performEngine; }
    // For the state and preset readers, which write steps without marking the preset modified.
    velmora::Pattern& getPattern() noexcept { return performEngine.pattern(); }
    const velmora::MidiLearn& getMidiLearn() const noexcept { return midiLearn; }

    //==============================================================================
    // Filled only by the undo recorder: the parameter tree has no undo manager.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState parameters;
    juce::ChangeBroadcaster macrosChangedBroadcaster;
    juce::ChangeBroadcaster stateLoadedBroadcaster;

    // Written by the audio thread, read by the editor as plain values.
    std::atomic<float> cpuLoad { 0.0f };
    std::atomic<int> lastNote { -1 };
    std::array<std::atomic<std::uint64_t>, 2> heldNoteMask {};
    std::atomic<bool> latchNotes { false };

    // Message thread only.
    bool patternLock = false;
    // Whatever the editor keeps between its windows (what it read of the
    // preset library): a host destroys the editor whenever its window closes,
    // and the next one should find it. Opaque here; set by the editor with
    // the message manager locked.
    std::shared_ptr<void> editorKeepAlive;
    // Written by the editor, and by a state load on whatever thread the host calls it.
    std::atomic<bool> presetDirty { false };
    std::atomic<int> activeView { 0 };
    std::atomic<int> canvasDisclosure { 0 };

private:
    // Marks the preset modified whenever a parameter moves outside a preset or
    // state load. Runs on whichever thread sets the parameter: one store only.
    class DirtyTracker final : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit DirtyTracker (VelmoraAudioProcessor& p) : owner (p) {}
        void parameterChanged (const juce::String&, float) override { owner.markPresetModified(); }

    private:
        VelmoraAudioProcessor& owner;
    };

    // Spends the tree's special first notification of each parameter (construction only).
    void settleParameterListeners();
    velmora::UiState currentUiState() const;
    // Values that must play exactly as given (a state, a snapshot, the values
    // an audition puts back, the defaults a preset leaves out; the values a
    // preset names keep the tree's own rounding, which the factory sounds
    // were tuned with). applyParameterValues gives every value of a tree to
    // its parameter before the tree replaces the parameter state, and writes
    // into the tree what then plays; takeExactRawValues puts right, once the
    // tree has told the parameters their values, what it moved after all.
    void applyParameterValues (juce::ValueTree& tree, const std::map<juce::String, juce::var>& exactValues);
    void takeExactRawValues (const std::map<juce::String, juce::var>& values);
    // Message thread: each PARAM child of the state takes its parameter's raw value.
    void writeRawValuesIntoState();
    void applyUiState (const velmora::UiState& state);

    void markPresetModified() noexcept;
    void enqueue (std::uint8_t kind, int note, float value) noexcept;

    // The pieces of one audio block.
    void playBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, velmora::HostBypass::Block block) noexcept;
    void flushNotes() noexcept;
    void drainEventQueue() noexcept;
    void applyUiEvent (const UiEvent& event) noexcept;
    void handleNoteOn (int note, float velocity) noexcept;
    void handleNoteOff (int note) noexcept;
    void playCommand (const velmora::HeldNotes::VoiceCommand& command) noexcept;
    bool drivenByPerformEngine() const noexcept;
    void renderWithEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;
    void applyPerformEvent (const velmora::PerformEvent& event) noexcept;
    void handleMidiMessage (const std::uint8_t* data, int numBytes) noexcept;
    void updateCpuLoad (std::int64_t startTicks, int numSamples) noexcept;

    // The engine's voice reads the macro values, so the macros come first.
    velmora::MacroBank macros;
    velmora::dsp::SynthEngine engine;
    velmora::PerformEngine performEngine;

    std::vector<juce::RangedAudioParameter*> parameterTable;
    std::vector<std::atomic<float>*> rawValues;
    std::atomic<float>* tempoParameter = nullptr;
    std::atomic<double> publishedHostTempo { 0.0 };
    std::atomic<bool> hostTempoPublished { false };
    std::atomic<float>* legatoValue = nullptr;
    velmora::PerformParameters performParameters;

    velmora::HeldNotes heldNotes { lastNote, heldNoteMask };
    velmora::MidiLearn midiLearn;
    UiEventQueue eventQueue;
    velmora::CurrentPreset currentPreset;

    // See the class comment: held by the host's state and program calls, by
    // preset loads and saves and while a learned move is written into the
    // parameter state. Never taken on the audio thread.
    juce::CriticalSection stateLock;
    // Under stateLock.
    velmora::AuditionSnapshot auditionSnapshot;

    std::atomic<bool> resetRequested { false };
    velmora::HostBypass hostBypass;
    // While a host bypasses the plug-in, keys from anywhere are dropped (audio thread).
    bool notesDropped = false;
    std::atomic<bool> suppressDirty { false };
    DirtyTracker dirtyTracker { *this };

    // The factory preset that plays, or, while something else plays, the one
    // the host was last told of: VST3 has no "no program".
    std::atomic<int> currentProgram { 0 };
    std::optional<velmora::UndoRecorder> undoRecorder;
};
