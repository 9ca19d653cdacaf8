/*
 * Tests how wireKnob and wireScrubField install modulation hooks on a control for a matrix
 * destination, and how those hooks read and write the processor's routes, depth parameters, macro
 * targets and MIDI learn. ProbeKnob and ProbeField expose the installed hooks, so tests can call
 * them the way the widget kit would. The fixture keeps wired knobs alive in a vector. A
 * parameterised suite runs the MIDI-learn cases once with a knob and once with a scrub field.
 */
#include "support/RoutingFixture.h"
#include "support/MatrixIndices.h"

#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/ModSources.h"

#include <cmath>
#include <memory>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;
using skelda::widgets::ModulationHooks;
namespace menu_ids = skelda::widgets::modulation::menu_ids;

// The kit keeps its hooks to itself; tests call them as the kit would.
struct ProbeKnob : skelda::widgets::Knob
{
    ProbeKnob() : Knob (skelda::widgets::KnobSize::small, false, false) {}
    // Returns the hooks the kit holds, by reference, so a test sees what the latest wiring
    // installed.
    const ModulationHooks& installed() const { return hooks; }
};

struct ProbeField : skelda::widgets::ScrubField
{
    ProbeField() : ScrubField (0, false) {}
    const ModulationHooks& installed() const { return hooks; }
};

class ControlWiringTest : public RoutingFixture
{
protected:
    // Each knob is owned by the fixture's vector of unique_ptr, so the returned reference stays
    // valid as more knobs are added and for the rest of the test.
    ProbeKnob& wiredKnob (int destination, const juce::String& paramId = "filterCutoff")
    {
        knobs.push_back (std::make_unique<ProbeKnob>());
        wireKnob (*knobs.back(), processor, paramId, destination);
        return *knobs.back();
    }

    // The modulation summaries separate a source's name from its depth with this character.
    static juce::String middleDot() { return juce::String::fromUTF8 ("\xc2\xb7"); }

    void setMacro (int macro, float value)
    {
        // Macro numbers here count from 1, while setMacroValue takes them from 0. The same value
        // is set for each of the third arguments 0, 1 and 2.
        processor.setMacroValue (macro - 1, value, 0);
        processor.setMacroValue (macro - 1, value, 1);
        processor.setMacroValue (macro - 1, value, 2);
    }

    std::vector<std::unique_ptr<ProbeKnob>> knobs;
};

TEST_F (ControlWiringTest, WiringAgainKeepsOneEntryAndTheLatestDestinationsHooks)
{
    auto& knob = wiredKnob (kCutoff);
    // Wiring the same knob again replaces its entry in knobTargets instead of adding one, and its
    // hooks now serve drive.
    wireKnob (knob, processor, "drive", kDrive);
    ASSERT_EQ (context.knobTargets.size(), 1u);
    EXPECT_EQ (context.knobTargets[0].destination, kDrive);

    // The menu choice routes through the latest wiring only, so drive gets slot 1 and cutoff gets
    // no slot.
    knob.handleMenuResult (menu_ids::firstSource + 4); // LFO 1 from the "Modulate from" menu
    EXPECT_EQ (findSlotForDestination (processor, kDrive), 1);
    EXPECT_EQ (findSlotForDestination (processor, kCutoff), 0) << "the first wiring's hooks are gone";
}

TEST_F (ControlWiringTest, ADroppedSourceRoutesTheKnobAndTheSummaryNamesIt)
{
    auto& knob = wiredKnob (kCutoff);
    EXPECT_FALSE (knob.isModulated());
    EXPECT_EQ (modulationTooltip (processor, kCutoff), "");

    const juce::DragAndDropTarget::SourceDetails lfo { "lfo1", nullptr, {} };
    ASSERT_TRUE (knob.isInterestedInDragSource (lfo));
    knob.itemDropped (lfo);
    knobs.clear(); // before the loop turns: the assignment menu cannot open off-screen

    // The drop fills slot 1: source choice 5 (LFO 1), target 1 aimed at cutoff, and a default
    // depth of 0.35, which the tooltip shows as +35%.
    EXPECT_EQ (choiceIndex (processor.parameters, slotSourceParamId (1)), 5);
    EXPECT_EQ (choiceIndex (processor.parameters, targetDestParamId (1, 1)), kCutoff);
    EXPECT_NEAR (units (targetDepthParamId (1, 1)), 0.35f, 1e-4f);
    EXPECT_EQ (modulationTooltip (processor, kCutoff), "Modulating: LFO 1 " + middleDot() + " +35%");
}

TEST_F (ControlWiringTest, DepthAccessShowsAndWritesMagnitudes)
{
    route ({ { 1, 5, 1, kCutoff, -0.5f } });
    auto& hooks = wiredKnob (kCutoff).installed();
    // The route's depth of −0.5 reads back as 0.5: the hook shows magnitudes, and the summary
    // shows +50%.
    EXPECT_NEAR (hooks.getModulationDepth(), 0.5f, 1e-4f);
    EXPECT_EQ (hooks.modulationSummary(), "Modulating: LFO 1 " + middleDot() + " +50%");

    skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter (targetDepthParamId (1, 1)));
    hooks.beginDepthGesture();
    // Each write stores the magnitude capped at 1: 0.25 gives 0.25, −0.75 gives 0.75, and 1.5
    // gives 1. All three writes fall inside one gesture, counted as one begin and one end.
    for (float dragged : { 0.25f, -0.75f, 1.5f })
    {
        hooks.setModulationDepth (dragged);
        EXPECT_NEAR (units (targetDepthParamId (1, 1)), std::min (1.0f, std::abs (dragged)), 1e-4f) << dragged;
    }
    hooks.endDepthGesture();
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (ControlWiringTest, WithoutARouteTheProvidersShowNothingAndDepthWritesNothing)
{
    auto& knob = wiredKnob (kCutoff);
    // With no route to cutoff, a depth gesture writes nothing and the depth reads 0.
    const auto before = units (targetDepthParamId (1, 1));
    knob.installed().beginDepthGesture();
    knob.installed().setModulationDepth (0.8f);
    knob.installed().endDepthGesture();
    EXPECT_EQ (units (targetDepthParamId (1, 1)), before);
    EXPECT_EQ (knob.installed().getModulationDepth(), 0.0f);
    EXPECT_TRUE (modulationOverlays (processor, kCutoff).empty());
    EXPECT_TRUE (sourceDots (processor, kCutoff).empty());
    EXPECT_EQ (overlayColour (processor, kCutoff), juce::Colours::transparentBlack);
}

TEST_F (ControlWiringTest, ProvidersListMatrixRoutesInSlotOrderThenMacroTargets)
{
    // Slots 1 and 3 reach cutoff and slot 2 reaches drive. Macro 2 aims at cutoff twice and macro
    // 3 aims at drive. Macro 2 is set to 0.5, which scales its targets below.
    route ({ { 1, 5, 2, kCutoff, 0.4f }, { 2, 7, 1, kDrive, 0.9f }, { 3, 1, 1, kCutoff, -0.2f } });
    aimMacro (2, 4, kCutoff, -0.6f);
    aimMacro (2, 6, kCutoff, 0.5f);
    aimMacro (3, 1, kDrive, 1.0f);
    setMacro (2, 0.5f);

    EXPECT_EQ (modulationTooltip (processor, kCutoff), "Modulating: LFO 1 " + middleDot() + " +40%")
        << "only the first slot counts";
    EXPECT_EQ (overlayColour (processor, kCutoff), sourceColour (5));

    struct Ring
    {
        int colourOf;
        float depth;
        bool fromMacro;
    };
    // Matrix slots come first in slot order, as magnitudes (0.4, and 0.2 from −0.2). Then come
    // macro 2's targets, scaled by its value of 0.5: −0.6 × 0.5 = −0.3 and 0.5 × 0.5 = 0.25, both
    // coloured as source 14.
    const Ring expected[] { { 5, 0.4f, false }, { 1, 0.2f, false }, { 14, -0.3f, true }, { 14, 0.25f, true } };
    const auto overlays = modulationOverlays (processor, kCutoff);
    ASSERT_EQ (overlays.size(), std::size (expected));
    for (size_t i = 0; i < overlays.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (overlays[i].colour, sourceColour (expected[i].colourOf));
        EXPECT_NEAR (overlays[i].depth, expected[i].depth, 1e-4f);
        EXPECT_EQ (overlays[i].fromMacro, expected[i].fromMacro);
    }

    std::vector<int> dotSources;
    for (const auto& dot : sourceDots (processor, kCutoff))
    {
        dotSources.push_back (dot.source);
        EXPECT_EQ (dot.colour, sourceColour (dot.source));
    }
    // Macro 2 has two targets on cutoff but gives a single dot.
    EXPECT_EQ (dotSources, (std::vector<int> { 5, 1, 14 })) << "one dot per macro, however many targets";

    auto& knob = wiredKnob (kCutoff);
    const auto state = knob.paintState();
    EXPECT_TRUE (state.modulated);
    // A knob wired after the routes exist paints the same overlays and three dots.
    EXPECT_EQ (state.overlays.size(), overlays.size());
    EXPECT_EQ (state.sourceDots.size(), 3u);
}

TEST_F (ControlWiringTest, RemoveModulationClearsEveryRouteToTheDestination)
{
    // Slot 1 and slot 2's third target both reach cutoff, and removal clears both. Slot 2's first
    // target still reaches drive, so drive is found in slot 2.
    route ({ { 1, 5, 1, kCutoff, 0.4f }, { 2, 1, 3, kCutoff, 0.6f }, { 2, 1, 1, kDrive, 0.6f } });
    auto& knob = wiredKnob (kCutoff);
    knob.installed().onRemoveModulation();
    EXPECT_EQ (findSlotForDestination (processor, kCutoff), 0);
    EXPECT_EQ (findSlotForDestination (processor, kDrive), 2);
}

// A knob and a scrub field learn alike; each case wires one kind.
enum class LearnControl { knob, field };

class MidiLearnWiringTest : public ControlWiringTest, public ::testing::WithParamInterface<LearnControl>
{
protected:
    // processBlock in sendController needs a prepared processor, and the destructor releases it
    // again.
    MidiLearnWiringTest() { processor.prepareToPlay (48000.0, 256); }
    ~MidiLearnWiringTest() override { processor.releaseResources(); }

    // Both kinds are returned as their shared base. Fields, like knobs, are owned by a fixture
    // vector so the reference stays valid.
    skelda::widgets::ModulationTarget<bool>& wired (const juce::String& paramId)
    {
        if (GetParam() == LearnControl::knob)
            return wiredKnob (modDestinationForParamId (paramId), paramId);
        fields.push_back (std::make_unique<ProbeField>());
        wireScrubField (*fields.back(), processor, paramId, modDestinationForParamId (paramId));
        return *fields.back();
    }

    // The MIDI-learn item of the control's context menu as it would open now.
    static std::pair<int, juce::String> learnItem (skelda::widgets::ModulationTarget<bool>& control)
    {
        const auto menu = control.buildContextMenu();
        // Searches submenus too and returns the first item whose text mentions MIDI learn, or id 0
        // and empty text when none does.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text.contains ("MIDI learn"))
                return { it.getItem().itemID, it.getItem().text };
        return { 0, {} };
    }

    static void chooseLearnItem (skelda::widgets::ModulationTarget<bool>& control, const juce::String& expectedText)
    {
        const auto [id, text] = learnItem (control);
        ASSERT_EQ (text, expectedText);
        control.handleMenuResult (id);
    }

    // A controller reaches the processor in a block, as from a keyboard.
    void sendController (int controller)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // Sends controller value 64 on channel 1 at sample 0.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 64), 0);
        processor.processBlock (buffer, midi);
    }

    std::vector<int> controllersFor (const juce::String& paramId) const
    {
        const auto& learn = processor.getMidiLearn();
        std::vector<int> controllers;
        // Scans every controller number and collects those mapped to paramId's parameter index.
        for (int controller = 0; controller < velmora::MidiLearn::numControllers; ++controller)
            if (learn.parameterForController (controller) == learn.parameterIndexFor (paramId))
                controllers.push_back (controller);
        return controllers;
    }

    std::vector<std::unique_ptr<ProbeField>> fields;
};

TEST_P (MidiLearnWiringTest, ALearnedControllerEndsTheWaitAndTheNextUseArmsAgain)
{
    const juce::String paramId = "filterCutoff";
    auto& control = wired (paramId);

    chooseLearnItem (control, "MIDI learn");
    ASSERT_TRUE (processor.isMidiLearnArmedFor (paramId));
    ASSERT_TRUE (control.isMidiLearnPending());

    sendController (75);
    ASSERT_EQ (controllersFor (paramId), std::vector<int> { 75 });
    // The control's pending flag clears on the message loop after the processor learns, so the
    // loop is pumped until it does.
    ASSERT_TRUE (pumpUntil ([&] { return ! control.isMidiLearnPending(); })) << "the control still waits for a controller";
    EXPECT_EQ (learnItem (control).second, "MIDI learn");

    sendController (76);
    // A learned controller spends the arm, so 76 maps to nothing.
    EXPECT_EQ (controllersFor (paramId), std::vector<int> { 75 }) << "a second controller is not learned without asking";

    chooseLearnItem (control, "MIDI learn");
    EXPECT_TRUE (processor.isMidiLearnArmedFor (paramId)) << "the next use arms again";
    EXPECT_TRUE (control.isMidiLearnPending());

    // While pending, the same item reads "Cancel MIDI learn", and choosing it disarms both the
    // processor and the control.
    chooseLearnItem (control, "Cancel MIDI learn");
    EXPECT_FALSE (processor.isMidiLearnArmedFor (paramId));
    EXPECT_FALSE (control.isMidiLearnPending());
}

TEST_P (MidiLearnWiringTest, ArmingAnotherControlEndsTheFirstsWait)
{
    auto& first = wired ("filterCutoff");
    auto& second = wired ("filterReso");

    chooseLearnItem (first, "MIDI learn");
    chooseLearnItem (second, "MIDI learn");
    EXPECT_TRUE (processor.isMidiLearnArmedFor ("filterReso"));
    // Arming the second control takes the processor's single arm, and the first control's wait
    // ends on the next loop turn.
    ASSERT_TRUE (pumpUntil ([&] { return ! first.isMidiLearnPending(); })) << "the first control still waits";
    EXPECT_TRUE (second.isMidiLearnPending());

    chooseLearnItem (first, "MIDI learn");
    EXPECT_TRUE (processor.isMidiLearnArmedFor ("filterCutoff"));
    ASSERT_TRUE (pumpUntil ([&] { return ! second.isMidiLearnPending(); })) << "the second control still waits";
}

TEST_P (MidiLearnWiringTest, ACancelChosenAfterAControllerLandedArmsNothing)
{
    // The controller lands while the menu is open: before or after the
    // control's pulse has noticed.
    for (const bool pulseNoticed : { false, true })
    {
        SCOPED_TRACE (pulseNoticed ? "pulse noticed" : "pulse not yet");
        auto& control = wired ("filterCutoff");
        chooseLearnItem (control, "MIDI learn");

        const auto [cancelId, cancelText] = learnItem (control);
        ASSERT_EQ (cancelText, "Cancel MIDI learn");
        sendController (pulseNoticed ? 80 : 81);
        if (pulseNoticed)
        {
            ASSERT_TRUE (pumpUntil ([&] { return ! control.isMidiLearnPending(); }));
        }
        // cancelId was read while the control was still waiting. Choosing it after the controller
        // landed must not arm the parameter again.
        control.handleMenuResult (cancelId);

        EXPECT_FALSE (processor.isMidiLearnArmedFor ("filterCutoff"));
        // An armedParameter of −1 means no parameter is armed.
        EXPECT_EQ (processor.getMidiLearn().armedParameter(), -1) << "nothing is armed";
        EXPECT_FALSE (control.isMidiLearnPending());
    }
}

TEST_P (MidiLearnWiringTest, AControlBuiltWhileItsParameterIsArmedWaits)
{
    processor.beginMidiLearn ("filterCutoff");
    auto& control = wired ("filterCutoff");
    // The parameter is armed before the control exists, so wiring it reads the processor's state
    // and starts it waiting.
    EXPECT_TRUE (control.isMidiLearnPending());
    EXPECT_EQ (learnItem (control).second, "Cancel MIDI learn");
    EXPECT_FALSE (wired ("filterReso").isMidiLearnPending());
}

// The name generator gives each instance a readable suffix, Knob or ScrubField.
INSTANTIATE_TEST_SUITE_P (Controls, MidiLearnWiringTest, ::testing::Values (LearnControl::knob, LearnControl::field),
                          [] (const auto& info) { return info.param == LearnControl::knob ? "Knob" : "ScrubField"; });

TEST_F (ControlWiringTest, RevealSelectsThroughTheActiveContext)
{
    std::vector<int> revealed, opened;
    // Reveal hands the destination both to the context's reveal handler and to openMatrix, each of
    // which records it.
    context.setRevealHandler ([&revealed] (int d) { revealed.push_back (d); return true; });
    context.openMatrix = [&opened] (int d) { opened.push_back (d); };
    wiredKnob (kDrive).installed().onRevealInMatrix();
    EXPECT_EQ (revealed, std::vector<int> { kDrive });
    EXPECT_EQ (opened, std::vector<int> { kDrive });
}

TEST_F (ControlWiringTest, ControlsWithoutADestinationKeepOnlyMidiLearn)
{
    // The default velocity route would otherwise match every unused target.
    route ({ { 1, 1, 1, modDestinationForParamId ("outputGain"), 0.5f } });
    auto& knob = wiredKnob (kCutoff, "noiseHpf");
    route ({ { 2, 5, 1, kCutoff, 0.5f } });
    // Wiring again with destination 0 replaces the knob's cutoff hooks, even though a route to
    // cutoff now exists.
    wireKnob (knob, processor, "noiseHpf", 0);

    ProbeField field;
    wireScrubField (field, processor, "lfo1Phase", 0);

    // With destination 0, every modulation hook is left empty and only the MIDI-learn toggle is
    // installed, for both a knob and a field.
    for (const ModulationHooks* hooks : { &knob.installed(), &field.installed() })
    {
        EXPECT_TRUE (hooks->modulationSourceNames.isEmpty());
        EXPECT_FALSE (hooks->onModulationSourceChosen);
        EXPECT_FALSE (hooks->modulationSummary);
        EXPECT_FALSE (hooks->onRemoveModulation);
        EXPECT_FALSE (hooks->getModulationDepth);
        EXPECT_FALSE (hooks->setModulationDepth);
        EXPECT_FALSE (hooks->modulationColour);
        EXPECT_FALSE (hooks->sourceDots);
        EXPECT_FALSE (hooks->onRevealInMatrix);
        EXPECT_TRUE (hooks->onToggleMidiLearn);
    }

    const juce::DragAndDropTarget::SourceDetails lfo { "lfo1", nullptr, {} };
    EXPECT_FALSE (knob.isInterestedInDragSource (lfo));
    EXPECT_FALSE (field.isInterestedInDragSource (lfo));
    const auto state = knob.paintState();
    EXPECT_FALSE (state.modulated);
    EXPECT_TRUE (state.overlays.empty());
    EXPECT_TRUE (state.sourceDots.empty());

    // No "Modulate from" submenu in the context menu.
    const auto menu = knob.buildContextMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        EXPECT_FALSE (it.getItem().text.startsWith ("Modulate")) << it.getItem().text;

    knob.installed().onToggleMidiLearn();
    EXPECT_TRUE (processor.isMidiLearnArmedFor ("noiseHpf"));
    processor.cancelMidiLearn();

    // After pruning, neither registry keeps an entry for these controls wired with destination 0.
    pruneKnobTargetRegistry();
    pruneScrubTargetRegistry();
    EXPECT_TRUE (context.knobTargets.empty());
    EXPECT_TRUE (context.scrubTargets.empty());
}

TEST_F (ControlWiringTest, ScrubFieldsRouteFromTheirMenuAndShowDotsButNoSign)
{
    ProbeField field;
    wireScrubField (field, processor, "drive", kDrive);
    ASSERT_EQ (context.scrubTargets.size(), 1u);
    // The field's menu lists 16 sources, the last being Macro 4.
    EXPECT_EQ (field.installed().modulationSourceNames.size(), 16) << "the menu offers every source";
    EXPECT_EQ (field.installed().modulationSourceNames[15], "Macro 4");

    // Menu entry firstSource + 12 is Macro 1, source 13, which takes slot 1 for drive.
    field.handleMenuResult (menu_ids::firstSource + 12); // Macro 1: past what a drop accepts
    EXPECT_EQ (findSlotForRoute (processor, 13, kDrive), 1);
    // A stored depth of −0.7 reads back as the magnitude 0.7.
    setUnits (targetDepthParamId (1, 1), -0.7f);
    EXPECT_NEAR (field.installed().getModulationDepth(), 0.7f, 1e-4f);

    const auto dots = field.installed().sourceDots();
    ASSERT_EQ (dots.size(), 1u);
    EXPECT_EQ (dots[0].source, 13);
    EXPECT_EQ (field.installed().modulationColour(), sourceColour (13));

    // The toggle arms drive and starts the field waiting; a second use disarms both.
    field.installed().onToggleMidiLearn();
    EXPECT_TRUE (processor.isMidiLearnArmedFor ("drive"));
    EXPECT_TRUE (field.isMidiLearnPending());
    field.installed().onToggleMidiLearn();
    EXPECT_FALSE (processor.isMidiLearnArmedFor ("drive"));
    EXPECT_FALSE (field.isMidiLearnPending());
}

} // namespace
} // namespace velmora::test
