/*
 * Checks the code that writes and reads four sections of a PARAMS tree: macros, the step pattern,
 * MIDI-learn bindings and UI state. It works against the real parameter layout from LayoutHost,
 * with no processor. The fixture binds MidiLearn to that layout so parameter ids turn into table
 * indices. Each test either writes a section and reads it back, often through XML text, or hands a
 * reader hand-built trees with out-of-range, missing, non-numeric or duplicate attributes. Readers
 * are expected to start from defaults, clamp what they can and skip what they cannot use, and
 * writers to replace every older copy of their section.
 */
#include "processor/StateFormat.h"
#include "support/LayoutHost.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

using velmora::MacroAssignment;
using velmora::PatternStep;

namespace
{
using Attributes = std::vector<std::pair<const char*, juce::var>>;

// Sets each attribute in the order given, so a repeated name leaves the later value; the nullptr
// undo manager keeps these edits out of any undo history.
juce::ValueTree element (const char* type, const Attributes& attributes)
{
    juce::ValueTree tree (type);
    for (const auto& [name, value] : attributes)
        tree.setProperty (name, value, nullptr);
    return tree;
}

// A state tree with one section of the given children.
juce::ValueTree stateWith (const char* section, const Attributes& sectionAttributes, const char* childType,
                           const std::vector<Attributes>& children)
{
    juce::ValueTree state ("PARAMS");
    // The section holds sectionAttributes and gets one childType child per entry, kept in order,
    // so cases can check which of two children with the same index wins.
    auto s = element (section, sectionAttributes);
    for (const auto& child : children)
        s.appendChild (element (childType, child), nullptr);
    state.appendChild (s, nullptr);
    return state;
}

// The state's sections over the real parameter layout, without a processor.
class StateFormat : public ::testing::Test
{
protected:
    // Puts every host parameter and its raw value pointer at the same position, so index i in
    // table and raw names one parameter; bindParameters gets both, which lets MidiLearn turn ids
    // into those indices and check indices against the table size.
    StateFormat()
    {
        for (auto* parameter : host.getParameters())
        {
            // The result is used on the next line without a check, so every parameter of the
            // layout is taken to be ranged.
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            table.push_back (ranged);
            raw.push_back (host.tree.getRawParameterValue (ranged->getParameterID()));
        }
        midiLearn.bindParameters (table, raw);
    }

    // The table index that MidiLearn gives this id, the same number a MidiLearn::Map entry holds.
    int indexOf (const char* id) const { return midiLearn.parameterIndexFor (id); }

    // Compares all four slots field by field and tags each failure with the case and slot; depth
    // uses a float comparison that allows a few units of rounding.
    void expectAssignments (const std::array<MacroAssignment, 4>& expected, const char* what)
    {
        const auto actual = macros.getAssignments();
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (actual[i].name, expected[i].name) << what << ", macro " << i;
            EXPECT_EQ (actual[i].targetParameterId, expected[i].targetParameterId) << what << ", macro " << i;
            EXPECT_FLOAT_EQ (actual[i].depth, expected[i].depth) << what << ", macro " << i;
        }
    }

    // Members are built in declaration order, so the JUCE initialiser exists before the host, and
    // host.tree and dirty exist before macros is given them.
    juce::ScopedJuceInitialiser_GUI gui;
    velmora::test::LayoutHost host;
    std::atomic<bool> dirty { false };
    velmora::MacroBank macros { host.tree, [] {}, dirty };
    velmora::Pattern pattern;
    std::vector<juce::RangedAudioParameter*> table;
    std::vector<std::atomic<float>*> raw;
    // Bound in the constructor body, after table and raw are filled.
    velmora::MidiLearn midiLearn;
};

//==============================================================================
TEST_F (StateFormat, MacrosRoundTrip)
{
    // Slot 1's name is built with fromUTF8 from escaped bytes and also holds & and <, which the
    // XML text has to escape and restore. Slot 2 is fully empty, to check that an empty slot
    // survives the round trip too.
    const std::array<MacroAssignment, 4> custom { { { "BITE", "filterReso", 0.25f },
                                                    { juce::String::fromUTF8 ("S\xc3\xbc\xc3\x9f & <co>"), "lfo1Rate", -1.0f },
                                                    { "", "", 0.0f },
                                                    { "AIR", "noiseLevel", 0.55f } } };
    macros.setAssignments (custom);
    juce::ValueTree tree ("PARAMS");
    // The section gets one MACRO child per slot, the empty one included, each carrying its slot as
    // index and its target id as dest.
    velmora::writeMacros (tree, macros);

    const auto section = tree.getChildWithName ("MACROS");
    ASSERT_EQ (countChildren (section, "MACRO"), 4);
    EXPECT_EQ ((int) section.getChild (1).getProperty ("index"), 1);
    EXPECT_EQ (section.getChild (1).getProperty ("dest").toString(), "lfo1Rate");

    // Through XML text and back, as a saved state travels.
    const auto reread = juce::ValueTree::fromXml (*juce::parseXML (tree.createXml()->toString()));
    // Resetting to the defaults first means the check below can pass only if readMacros restored
    // every slot from the text.
    macros.setAssignments (velmora::defaultMacroAssignments());
    velmora::readMacros (reread, macros);
    expectAssignments (custom, "round trip");
}

TEST_F (StateFormat, MacroReaderStartsFromTheDefaultsAndSkipsWhatItCannotUse)
{
    const auto defaults = velmora::defaultMacroAssignments();
    // A copy of the defaults with slot i replaced, so each case states only the slot it expects to
    // change.
    auto with = [&] (int i, MacroAssignment changed) { auto a = defaults; a[(size_t) i] = changed; return a; };

    struct Case { const char* what; std::vector<Attributes> macros; std::array<MacroAssignment, 4> expected; };
    // Worked cases: a depth of 3.0 is clamped to 1.0 while the given name and dest are taken. In
    // the last case the second index-1 macro brings only a name, so the first one's depth 0.2
    // stays beside the default dest, giving second, oscDrift, 0.2.
    const Case cases[] = {
        { "depth above 1 clamps", { { { "index", 1 }, { "name", "M" }, { "dest", "drive" }, { "depth", 3.0 } } },
          with (1, { "M", "drive", 1.0f }) },
        { "depth below -1 clamps", { { { "index", 2 }, { "depth", -3.0 } } }, with (2, { "WEIGHT", "filterCutoff", -1.0f }) },
        { "missing name and dest keep the default's", { { { "index", 0 }, { "depth", 0.1 } } }, with (0, { "GROW", "drive", 0.1f }) },
        { "a depth that is not a number keeps the default's", { { { "index", 3 }, { "name", "X" }, { "depth", notANumber } } },
          with (3, { "X", "noiseLevel", 0.55f }) },
        { "\"nan\" as text too", { { { "index", 3 }, { "depth", "nan" } } }, defaults },
        { "indices outside 0..3 or missing are skipped",
          { { { "index", 4 }, { "name", "A" } }, { { "index", -1 }, { "name", "B" } }, { { "name", "C" } },
            { { "index", "4294967296" }, { "name", "D" } } },
          defaults },
        { "a later macro with the same index wins, on top of the earlier one",
          { { { "index", 1 }, { "name", "first" }, { "depth", 0.2 } }, { { "index", 1 }, { "name", "second" } } },
          with (1, { "second", "oscDrift", 0.2f }) },
    };

    for (const auto& c : cases)
    {
        // Emptying the bank before each read shows that readMacros begins from the defaults, not
        // from what the bank held.
        macros.setAssignments ({});
        velmora::readMacros (stateWith ("MACROS", {}, "MACRO", c.macros), macros);
        expectAssignments (c.expected, c.what);
    }

    macros.setAssignments ({});
    // A tree with no MACROS section still resets every slot to its default.
    velmora::readMacros (juce::ValueTree ("PARAMS"), macros);
    expectAssignments (defaults, "no MACROS at all");
}

//==============================================================================
TEST_F (StateFormat, PatternRoundTripWritesOnlyStepsWithNotes)
{
    // Two steps with notes, at indices 0 and 5, under a 24-step count; every other step stays
    // empty, so the writer should emit just two STEP children.
    pattern.setStep (0, 36, PatternStep::tieFlag, 0.5f);
    pattern.setStep (5, 127, PatternStep::accentFlag | PatternStep::tieFlag, 1.0f);
    pattern.setStepCount (24);

    juce::ValueTree tree ("PARAMS");
    velmora::writePattern (tree, pattern);
    const auto section = tree.getChildWithName ("PATTERN");
    EXPECT_EQ ((int) section.getProperty ("stepCount"), 24);
    ASSERT_EQ (countChildren (section, "STEP"), 2);
    EXPECT_EQ ((int) section.getChild (0).getProperty ("index"), 0);
    EXPECT_EQ ((int) section.getChild (1).getProperty ("index"), 5);

    velmora::Pattern reread;
    // The target pattern has a step that the source lacks, so the read must clear it.
    reread.setStep (9, 60, 0, 0.3f);
    velmora::readPattern (juce::ValueTree::fromXml (*juce::parseXML (tree.createXml()->toString())), reread);
    EXPECT_EQ (reread.stepCount(), 24);
    // Compares all maxSteps steps, not only the first 24, so steps past the count must match as
    // well.
    for (int i = 0; i < velmora::Pattern::maxSteps; ++i)
        EXPECT_EQ (reread.step (i), pattern.step (i)) << i;
}

TEST_F (StateFormat, PatternReaderLimitsAndSkipsWhatItCannotUse)
{
    struct Case
    {
        const char* what;
        Attributes section;
        std::vector<Attributes> steps;
        int expectedCount;
        std::vector<std::pair<int, PatternStep>> expectedSteps; // every other step is empty
    };
    // Rules these cases show: a missing or non-numeric count gives 16, a count is held within
    // 1..128, a missing or non-numeric velocity reads as 0.72, and a note above 127 is stored as
    // 127 rather than skipped.
    const Case cases[] = {
        { "step count 0 gives 1", { { "stepCount", 0 } }, {}, 1, {} },
        { "step count 300 gives 128", { { "stepCount", 300 } }, {}, 128, {} },
        { "a missing step count gives 16", {}, {}, 16, {} },
        { "a step count that is not a number gives 16", { { "stepCount", "inf" } }, {}, 16, {} },
        { "a note above 127 is stored as 127", {}, { { { "index", 3 }, { "note", 200 } } }, 16, { { 3, { 127, 0, 0.72f } } } },
        { "tie, accent and velocity",
          {}, { { { "index", 1 }, { "note", 40 }, { "tie", true }, { "accent", "1" }, { "vel", 0.25 } } },
          16, { { 1, { 40, 3, 0.25f } } } },
        { "velocity clamps; one that is not a number takes 0.72",
          {}, { { { "index", 0 }, { "note", 40 }, { "vel", 4.0 } }, { { "index", 1 }, { "note", 41 }, { "vel", notANumber } },
                { { "index", 2 }, { "note", 42 }, { "vel", "-inf" } } },
          16, { { 0, { 40, 0, 1.0f } }, { 1, { 41, 0, 0.72f } }, { 2, { 42, 0, 0.72f } } } },
        { "steps outside 0..127, without a note or with a negative note are skipped",
          {}, { { { "index", 128 }, { "note", 60 } }, { { "index", -1 }, { "note", 60 } }, { { "note", 60 } },
                { { "index", 4 } }, { { "index", 5 }, { "note", -3 } }, { { "index", "1e12" }, { "note", 60 } } },
          16, {} },
        { "a later step with the same index wins", {}, { { { "index", 7 }, { "note", 50 } }, { { "index", 7 }, { "note", 52 } } },
          16, { { 7, { 52, 0, 0.72f } } } },
    };

    for (const auto& c : cases)
    {
        for (int i = 0; i < velmora::Pattern::maxSteps; ++i)
            pattern.setStep (i, 60, PatternStep::accentFlag, 0.1f); // nothing of this survives a read
        // Each case reads over a fully filled pattern, so an expected empty step shows that the
        // reader clears steps its section does not name.
        velmora::readPattern (stateWith ("PATTERN", c.section, "STEP", c.steps), pattern);

        EXPECT_EQ (pattern.stepCount(), c.expectedCount) << c.what;
        std::array<PatternStep, velmora::Pattern::maxSteps> expected {};
        for (const auto& [index, step] : c.expectedSteps)
            expected[(size_t) index] = step;
        for (int i = 0; i < velmora::Pattern::maxSteps; ++i)
            EXPECT_EQ (pattern.step (i), expected[(size_t) i]) << c.what << ", step " << i;
    }

    // A step and a count of 40 give the read below something to undo.
    pattern.setStep (0, 60, 0, 0.5f);
    pattern.setStepCount (40);
    velmora::readPattern (juce::ValueTree ("PARAMS"), pattern);
    EXPECT_EQ (pattern.stepCount(), 16) << "no PATTERN: an empty 16-step pattern";
    EXPECT_TRUE (pattern.step (0).isEmpty());
}

//==============================================================================
TEST_F (StateFormat, MidiLearnRoundTripAndReaderRules)
{
    velmora::MidiLearn::Map map;
    // -1 marks a controller with no parameter. Controllers 74 and 1 are both bound to
    // filterCutoff, so one parameter may have several controllers.
    map.fill (-1);
    map[74] = indexOf ("filterCutoff");
    map[1] = indexOf ("filterCutoff");
    map[20] = indexOf ("osc1Wave");
    midiLearn.setMap (map);

    juce::ValueTree tree ("PARAMS");
    velmora::writeMidiLearn (tree, midiLearn);
    const auto section = tree.getChildWithName ("MIDILEARN");
    // Three bound controllers give three MAP children in ascending order (1, 20, 74), so child 2
    // is controller 74.
    ASSERT_EQ (countChildren (section, "MAP"), 3);
    EXPECT_EQ ((int) section.getChild (0).getProperty ("cc"), 1) << "controllers in ascending order";
    EXPECT_EQ (section.getChild (2).getProperty ("param").toString(), "filterCutoff");

    velmora::MidiLearn::Map cleared;
    cleared.fill (-1);
    midiLearn.setMap (cleared);
    // Reading into a cleared map must rebuild exactly the map that was written.
    velmora::readMidiLearn (tree, midiLearn);
    EXPECT_EQ (midiLearn.getMap(), map);

    // Only the second controller-12 entry should count. Controllers 128, -1, missing and inf are
    // out of range, an unknown or missing param binds nothing, and a later valid entry replaces an
    // earlier one.
    velmora::readMidiLearn (stateWith ("MIDILEARN", {}, "MAP",
                                       { { { "cc", 128 }, { "param", "drive" } },
                                         { { "cc", -1 }, { "param", "drive" } },
                                         { { "param", "drive" } },
                                         { { "cc", 10 }, { "param", "noSuchParameter" } },
                                         { { "cc", 11 } },
                                         { { "cc", 12 }, { "param", "drive" } },
                                         { { "cc", 12 }, { "param", "legato" } },
                                         { { "cc", "inf" }, { "param", "drive" } } }),
                            midiLearn);
    // The round trip's bindings on 1, 20 and 74 are expected to be gone as well, so the reader
    // clears the whole map before applying entries.
    map.fill (-1);
    map[12] = indexOf ("legato");
    EXPECT_EQ (midiLearn.getMap(), map) << "only the last valid entry for controller 12 is left";

    velmora::readMidiLearn (juce::ValueTree ("PARAMS"), midiLearn);
    map.fill (-1);
    EXPECT_EQ (midiLearn.getMap(), map) << "no MIDILEARN: every controller unbound";

    // setMap itself checks each index against the parameter table.
    map[5] = 100000;
    map[6] = -7;
    midiLearn.setMap (map);
    EXPECT_EQ (midiLearn.getMap()[5], -1) << "an index outside the parameter table unbinds";
    EXPECT_EQ (midiLearn.getMap()[6], -1);

    // Nothing is bound after the lines above, so writeMidiLearn adds no MIDILEARN section.
    juce::ValueTree unbound ("PARAMS");
    velmora::writeMidiLearn (unbound, midiLearn);
    EXPECT_EQ (unbound.getNumChildren(), 0) << "nothing bound, no section";
}

TEST_F (StateFormat, UiStateRoundTripAndDefaults)
{
    // The values follow UiState's member order; after the round trip the read struct must compare
    // equal.
    const velmora::UiState state { "Deep Sub", "factory:deep_sub.xml", true, 3, 7, 41 };
    juce::ValueTree tree ("PARAMS");
    velmora::writeUiState (tree, state);
    EXPECT_EQ (velmora::readUiState (tree), state);

    juce::ValueTree unnamed ("PARAMS");
    // A default UiState has empty strings, yet presetDirty is still written.
    velmora::writeUiState (unnamed, {});
    const auto section = unnamed.getChildWithName ("UISTATE");
    EXPECT_FALSE (section.hasProperty ("presetName")) << "empty strings are not written";
    EXPECT_FALSE (section.hasProperty ("presetSource"));
    EXPECT_TRUE (section.hasProperty ("presetDirty"));
    EXPECT_FALSE (section.hasProperty ("hostProgram")) << "no number, no attribute";

    EXPECT_EQ (velmora::readUiState (juce::ValueTree ("PARAMS")), velmora::UiState {}) << "no UISTATE";
    // A UISTATE section with a non-numeric activeView, a canvasDisclosure of 1e30 and one
    // unrelated child X.
    const auto odd = stateWith ("UISTATE", { { "activeView", "nan" }, { "canvasDisclosure", 1.0e30 } }, "X", {});
    EXPECT_EQ (velmora::readUiState (odd).activeView, 0);
    EXPECT_EQ (velmora::readUiState (odd).canvasDisclosure, 1000000000) << "huge numbers stay huge, without wrapping";
}

// A tree that arrived with stale duplicates of a section leaves with exactly
// one fresh section of each kind, appended in the order written.
TEST_F (StateFormat, WritersReplaceEveryCopyOfTheirSection)
{
    juce::ValueTree tree ("PARAMS");
    // Each section type appears twice with a stale mark, all ahead of the PARAM child.
    for (const char* type : { "UISTATE", "PATTERN", "MACROS", "MIDILEARN", "PATTERN", "MACROS", "UISTATE", "MIDILEARN" })
        tree.appendChild (element (type, { { "stale", true } }), nullptr);
    tree.appendChild (element ("PARAM", { { "id", "drive" }, { "value", 0.5 } }), nullptr);

    velmora::MidiLearn::Map map;
    map.fill (-1);
    // A binding is needed here, since writeMidiLearn adds no section when nothing is bound.
    map[3] = indexOf ("drive");
    midiLearn.setMap (map);

    velmora::writeMacros (tree, macros);
    velmora::writePattern (tree, pattern);
    velmora::writeMidiLearn (tree, midiLearn);
    velmora::writeUiState (tree, {});

    std::vector<juce::String> types;
    for (const auto& child : tree)
    {
        types.push_back (child.getType().toString());
        EXPECT_FALSE (child.hasProperty ("stale")) << child.getType().toString();
    }
    // PARAM ends up first because every stale section ahead of it is removed and each fresh one is
    // appended at the end, in the order the writers ran.
    EXPECT_EQ (types, (std::vector<juce::String> { "PARAM", "MACROS", "PATTERN", "MIDILEARN", "UISTATE" }));
}
} // namespace
