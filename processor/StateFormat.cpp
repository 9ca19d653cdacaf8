/*
 * Writes the macro bank, step pattern, MIDI learn map and UI state into child sections of a value
 * tree, and reads them back. Each writer clears every child of its kind with removeEveryChild,
 * builds a fresh section and appends it last. Each reader starts from defaults, overlays what
 * valid entries supply and then hands the model one finished value in a single setter call.
 * Property reads go through the read*Property helpers, which supply the given default for anything
 * missing or unusable.
 */
#include "processor/StateFormat.h"

#include "processor/StateValues.h"

#include <initializer_list>
#include <map>

namespace velmora
{

namespace
{
namespace ids
{
// isStateChildName compares tag names against these identifiers, so a section tag left out of its
// list is not reported as one of the state's own children.
const juce::Identifier macros { "MACROS" }, macro { "MACRO" };
const juce::Identifier pattern { "PATTERN" }, step { "STEP" };
const juce::Identifier midiLearn { "MIDILEARN" }, map { "MAP" };
const juce::Identifier uiState { "UISTATE" };
const juce::Identifier parameter { "PARAM" };

// "index" is shared by MACRO and STEP entries, and each reader uses it to put an entry back in its
// slot.
const juce::Identifier index { "index" }, name { "name" }, dest { "dest" }, depth { "depth" };
const juce::Identifier stepCount { "stepCount" }, note { "note" }, tie { "tie" }, accent { "accent" }, vel { "vel" };
const juce::Identifier cc { "cc" }, param { "param" };
const juce::Identifier presetName { "presetName" }, presetSource { "presetSource" }, presetDirty { "presetDirty" },
    activeView { "activeView" }, canvasDisclosure { "canvasDisclosure" }, hostProgram { "hostProgram" };
} // namespace ids

void removeEveryChild (juce::ValueTree& tree, const juce::Identifier& type)
{
    // Counting down keeps the indices still to be visited stable as children are removed: with two
    // MACROS at 0 and 1, child 1 goes first, then child 0.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (type))
            tree.removeChild (i, nullptr);
}
} // namespace

//==============================================================================
void writeMacros (juce::ValueTree& tree, const MacroBank& macros)
{
    removeEveryChild (tree, ids::macros);

    juce::ValueTree section (ids::macros);
    // The index written is the assignment's position, which readMacros uses to put it back in the
    // same slot.
    const auto assignments = macros.getAssignments();
    for (int i = 0; i < (int) assignments.size(); ++i)
    {
        const auto& assignment = assignments[(size_t) i];
        juce::ValueTree macro (ids::macro);
        macro.setProperty (ids::index, i, nullptr);
        macro.setProperty (ids::name, assignment.name, nullptr);
        macro.setProperty (ids::dest, assignment.targetParameterId, nullptr);
        macro.setProperty (ids::depth, assignment.depth, nullptr);
        section.appendChild (macro, nullptr);
    }
    tree.appendChild (section, nullptr);
}

void readMacros (const juce::ValueTree& tree, MacroBank& macros)
{
    // An index that is missing (read as -1) or outside 0..size-1 is skipped, so that slot keeps
    // its default assignment.
    auto assignments = defaultMacroAssignments();

    for (const auto& macro : tree.getChildWithName (ids::macros))
    {
        if (! macro.hasType (ids::macro))
            continue;
        const int i = readIntProperty (macro, ids::index, -1);
        if (! juce::isPositiveAndBelow (i, (int) assignments.size()))
            continue;

        auto& assignment = assignments[(size_t) i];
        assignment.name = readStringProperty (macro, ids::name, assignment.name);
        assignment.targetParameterId = readStringProperty (macro, ids::dest, assignment.targetParameterId);
        // Depth is clamped after reading, so a stored 1.7 becomes 1.0; a non-finite value falls
        // back to the slot's current depth.
        assignment.depth = (float) juce::jlimit (-1.0, 1.0, readFiniteProperty (macro, ids::depth, assignment.depth));
    }

    macros.setAssignments (assignments);
}

//==============================================================================
void writePattern (juce::ValueTree& tree, const Pattern& pattern)
{
    removeEveryChild (tree, ids::pattern);

    juce::ValueTree section (ids::pattern);
    // stepCount is stored on its own because steps are sparse, and a non-empty step beyond the
    // count is still written.
    section.setProperty (ids::stepCount, pattern.stepCount(), nullptr);
    for (int i = 0; i < Pattern::maxSteps; ++i)
    {
        const auto s = pattern.step (i);
        // Empty steps are not written; the reader leaves their slots value-initialised.
        if (s.isEmpty())
            continue;
        juce::ValueTree step (ids::step);
        step.setProperty (ids::index, i, nullptr);
        step.setProperty (ids::note, s.note, nullptr);
        step.setProperty (ids::tie, s.isTied(), nullptr);
        step.setProperty (ids::accent, s.isAccented(), nullptr);
        step.setProperty (ids::vel, s.velocity, nullptr);
        section.appendChild (step, nullptr);
    }
    tree.appendChild (section, nullptr);
}

void readPattern (const juce::ValueTree& tree, Pattern& pattern)
{
    // These locals collect the whole pattern first, so the model is written only after every entry
    // has been read.
    std::array<PatternStep, Pattern::maxSteps> steps {};
    int count = Pattern::defaultStepCount;

    if (const auto section = tree.getChildWithName (ids::pattern); section.isValid())
    {
        // The count is clamped, so a stored 0 becomes 1 and 500 becomes maxSteps.
        count = juce::jlimit (1, Pattern::maxSteps, readIntProperty (section, ids::stepCount, Pattern::defaultStepCount));

        for (const auto& step : section)
        {
            if (! step.hasType (ids::step))
                continue;
            const int index = readIntProperty (step, ids::index, -1);
            const int note = readIntProperty (step, ids::note, -1);
            // An entry needs an in-range index and a note of at least 0; a later entry with the
            // same index overwrites an earlier one.
            if (! juce::isPositiveAndBelow (index, Pattern::maxSteps) || note < 0)
                continue;

            // Tie and accent each become one bit of flags, and missing booleans count as false.
            const auto flags = (readBoolProperty (step, ids::tie, false) ? PatternStep::tieFlag : 0)
                             | (readBoolProperty (step, ids::accent, false) ? PatternStep::accentFlag : 0);
            steps[(size_t) index] = { note, flags,
                                      (float) readFiniteProperty (step, ids::vel, PatternStep::defaultVelocity) };
        }
    }

    // The step setter limits notes to 127 and velocities to 0..1.
    for (int i = 0; i < Pattern::maxSteps; ++i)
        pattern.setStep (i, steps[(size_t) i].note, steps[(size_t) i].flags, steps[(size_t) i].velocity);
    // The count is set only after every step has been written.
    pattern.setStepCount (count);
}

//==============================================================================
void writeMidiLearn (juce::ValueTree& tree, const MidiLearn& midiLearn)
{
    removeEveryChild (tree, ids::midiLearn);

    juce::ValueTree section (ids::midiLearn);
    // The map holds a parameter index for each controller; a controller is saved only when
    // parameterAt resolves its index to a parameter.
    const auto map = midiLearn.getMap();
    for (int c = 0; c < MidiLearn::numControllers; ++c)
    {
        if (const auto* parameter = midiLearn.parameterAt (map[(size_t) c]))
        {
            juce::ValueTree entry (ids::map);
            entry.setProperty (ids::cc, c, nullptr);
            // The binding is stored by parameter ID, and the reader maps that ID back to an index.
            entry.setProperty (ids::param, parameter->getParameterID(), nullptr);
            section.appendChild (entry, nullptr);
        }
    }

    // A map with nothing bound writes no section, and reading that tree again gives an all-unbound
    // map.
    if (section.getNumChildren() > 0)
        tree.appendChild (section, nullptr);
}

void readMidiLearn (const juce::ValueTree& tree, MidiLearn& midiLearn)
{
    // First entry per ID, as the processor's own lookup finds it; built once
    // because a state from outside may hold any number of entries.
    std::map<juce::String, int> indexForId;
    // emplace does not replace an existing key, so for a duplicated ID the lower index stays.
    for (int i = 0; i < midiLearn.numParameters(); ++i)
        if (const auto* parameter = midiLearn.parameterAt (i))
            indexForId.emplace (parameter->getParameterID(), i);

    MidiLearn::Map map;
    // -1 marks a controller as unbound until a valid MAP sets it.
    map.fill (-1);

    for (const auto& entry : tree.getChildWithName (ids::midiLearn))
    {
        if (! entry.hasType (ids::map))
            continue;
        const int controller = readIntProperty (entry, ids::cc, -1);
        const auto found = indexForId.find (readStringProperty (entry, ids::param, {}));
        // Entries whose controller is outside 0..numControllers-1, or whose ID names no parameter,
        // are dropped.
        if (juce::isPositiveAndBelow (controller, MidiLearn::numControllers) && found != indexForId.end())
            map[(size_t) controller] = found->second;
    }

    midiLearn.setMap (map);
}

//==============================================================================
void writeUiState (juce::ValueTree& tree, const UiState& state)
{
    removeEveryChild (tree, ids::uiState);

    juce::ValueTree section (ids::uiState);
    // Empty names are omitted, and the reader's empty default brings them back unchanged.
    if (state.presetName.isNotEmpty())
        section.setProperty (ids::presetName, state.presetName, nullptr);
    if (state.presetSource.isNotEmpty())
        section.setProperty (ids::presetSource, state.presetSource, nullptr);
    section.setProperty (ids::presetDirty, state.presetDirty, nullptr);
    section.setProperty (ids::activeView, state.activeView, nullptr);
    section.setProperty (ids::canvasDisclosure, state.canvasDisclosure, nullptr);
    // Leaving hostProgram out, rather than writing 0, lets the reader tell an absent program from
    // program 0.
    if (state.hostProgram.has_value())
        section.setProperty (ids::hostProgram, *state.hostProgram, nullptr);
    tree.appendChild (section, nullptr);
}

UiState readUiState (const juce::ValueTree& tree)
{
    // Without a UISTATE child this is an invalid tree with no properties, so every field takes its
    // default and hostProgram stays empty.
    const auto section = tree.getChildWithName (ids::uiState);
    UiState state;
    state.presetName = readStringProperty (section, ids::presetName, {});
    state.presetSource = readStringProperty (section, ids::presetSource, {});
    state.presetDirty = readBoolProperty (section, ids::presetDirty, false);
    state.activeView = readIntProperty (section, ids::activeView, 0);
    state.canvasDisclosure = readIntProperty (section, ids::canvasDisclosure, 0);
    if (section.hasProperty (ids::hostProgram))
        state.hostProgram = readIntProperty (section, ids::hostProgram, 0);
    return state;
}

void removeProjectSections (juce::ValueTree& tree)
{
    // MACROS and PATTERN are kept because they describe the sound itself.
    removeEveryChild (tree, ids::midiLearn);
    removeEveryChild (tree, ids::uiState);
}

bool isStateChildName (const juce::String& tagName)
{
    // The comparison is exact and case-sensitive, so "param" does not match PARAM.
    for (const auto* id : { &ids::parameter, &ids::macros, &ids::pattern, &ids::midiLearn, &ids::uiState })
        if (tagName == id->toString())
            return true;
    return false;
}

} // namespace velmora
