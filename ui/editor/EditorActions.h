#pragma once

#include "processor/Macros.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <random>

class VelmoraAudioProcessor;

namespace velmora::ui
{

// The editor's state-changing actions that belong to no widget: the A/B
// compare snapshots and their morph, the section randomiser, undo and redo,
// and the user preset folder with its files. Callers refresh the header's
// preset display after a successful recall, morph, randomise, undo or redo.
class EditorActions
{
public:
    explicit EditorActions (VelmoraAudioProcessor& processor);

    // A compare snapshot: the parameter state with the macro names and
    // assignments that belong to it (the pattern is not part of the sound),
    // and the name, source and catalogue position of the preset that state
    // belonged to when it was captured (position 0: the editor's own, taken
    // from the source, as for the snapshots made when the editor opens).
    struct Snapshot
    {
        juce::ValueTree state;
        std::array<MacroAssignment, MacroBank::numMacros> macroAssignments;
        juce::String presetName;
        juce::String presetSource;
        int presetPosition = 0;
    };

    // `a` picks snapshot A (true) or B (false).
    void captureSnapshot (bool a, int presetPosition = 0);
    // False when the snapshot holds no state. Clears the undo history. The
    // recalled sound takes back its macro names and assignments and its
    // preset's name and source; the values that differ arrive as changes, so
    // the preset counts as modified. The caller moves to the snapshot's position.
    bool recallSnapshot (bool a);
    // Sets every parameter both snapshots name to A + (B - A) * x, x in 0..1;
    // the macro names stay.
    bool morphSnapshots (float x);

    // "osc", "filter", "drive", "movement" or "full"; false for anything else.
    bool randomise (const juce::String& section);

    bool canUndo() const;
    bool canRedo() const;
    // True when there was a step to take.
    bool undo();
    bool redo();

    static juce::File userPresetFolder();
    // Creates the folder when missing and shows it in the system's file browser.
    void revealUserPresetFolder();

    // "Themes" beside the user presets. When the folder is missing it is
    // created with "custom-theme-template.json" holding the text (whole, or
    // not at all); an existing folder is left as the user keeps it. Returns
    // the folder.
    static juce::File themesFolder();
    static juce::File writeThemeTemplate (const juce::String& templateText);

    // The file-name stem for a preset name: letters, digits, space, '-', '.'
    // and '_' kept, anything else '_', the same in every process locale, and
    // safe as a file name on every desktop system.
    static juce::String sanitisePresetFileName (const juce::String& name);
    // The file in the user preset folder that a preset of that name is saved
    // to. Names that sanitise alike share it.
    static juce::File userPresetFileFor (const juce::String& name);
    // Writes the current state as a user preset and makes it the current
    // preset. Replaces whatever file of that name is there: asking first is
    // the caller's part. A failure leaves the old file and the current
    // preset as they were, and says why.
    juce::Result saveUserPreset (const juce::String& name);
    // The same into a file of the user's own naming (the one the preset was
    // loaded from), which then stays the preset's source.
    juce::Result saveUserPreset (const juce::String& name, const juce::File& file);

    const Snapshot& getSnapshot (bool a) const noexcept { return a ? snapshotA : snapshotB; }

private:
    void randomiseSection (const juce::String& section);
    void setRandomUnits (const char* parameterId, float low, float span);
    void setRandomChoice (const char* parameterId);
    void setUnits (const juce::String& parameterId, float value);

    VelmoraAudioProcessor& processor;
    Snapshot snapshotA, snapshotB;
    std::mt19937 generator;
};

} // namespace velmora::ui
