/*
 * Drives the perform page (MacrosSlideOut) at the workspace size, using the processor that
 * RoutingFixture provides. Buttons are found by their accessible titles and clicked, parameters
 * are written in their own units, and settle() is called between a change and the checks that
 * follow it. The tests cover the amount and dice buttons, the exact pixel layout with and without
 * target editing, the control rows, the menus, and the mode tabs and the gestures they send. They
 * also cover the octave and glide text, and macro names reaching both the cards and the target
 * editor.
 */
#include "support/RoutingFixture.h"

#include "kit/support/ComponentSearch.h"
#include "ui/pages/MacrosSlideOut.h"

namespace velmora::test
{
namespace
{
using skelda::widgets::test::findByTitle;
using skelda::widgets::test::GestureCounter;
using ui::widgets::MacrosSlideOut;
using ui::widgets::PerformControls;

// The page at the workspace's size, 1336 x 776.
class PerformPageTest : public RoutingFixture
{
protected:
    // Sizing in the constructor lays the page out before each test body runs, so the bounds checks
    // need no extra resize.
    PerformPageTest() { page.setSize (1336, 776); }

    void click (const juce::String& title)
    {
        // The cast gives null when the component found under the title is not a juce::Button.
        auto* button = dynamic_cast<juce::Button*> (findByTitle (page, title));
        // An ASSERT in a void helper returns from the helper only; the test records the failure
        // and carries on.
        ASSERT_NE (button, nullptr) << title;
        button->triggerClick();
        settle();
    }

    // The id must name a parameter in the processor's tree, as every id these tests pass does.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    // Mode values as the retrigger test reads them: 0 is Off, 1 is Seq and 2 is Arp.
    void setMode (int mode) { setUnits ("performMode", (float) mode); }

    // page is declared before controls, so page is built first and controls can bind to its
    // PerformControls during member initialisation.
    MacrosSlideOut page { processor };
    PerformControls& controls = page.getPerformControls();
};

TEST_F (PerformPageTest, TheAmountButtonCyclesAndEveryCardTakesTheAmount)
{
    // Step 0 reads the starting state without a click. After that, each click moves 30 → 60 → 15
    // and back to 30, and every card takes the button's amount as a fraction.
    const char* texts[] { "30%", "60%", "15%", "30%", "60%" };
    const float amounts[] { 0.3f, 0.6f, 0.15f, 0.3f, 0.6f };
    for (size_t step = 0; step < std::size (texts); ++step)
    {
        if (step > 0)
            page.getAmountButton().triggerClick();
        settle();
        EXPECT_EQ (page.getAmountButton().getButtonText(), texts[step]) << step;
        for (int m = 0; m < 4; ++m)
            EXPECT_FLOAT_EQ (page.getCard (m).getVariationAmount(), amounts[step]) << step << " card " << m;
    }
}

TEST_F (PerformPageTest, DiceMovesEveryMacroByAtMostTheAmountAndResetZeroesThem)
{
    // Two clicks from the starting 30 % reach 15 %, the bound the dice is then held to.
    page.getAmountButton().triggerClick();
    page.getAmountButton().triggerClick();
    settle();
    ASSERT_EQ (page.getAmountButton().getButtonText(), "15%");

    for (int m = 0; m < 4; ++m)
    {
        processor.setMacroValue (m, 0.5f, 0);
        processor.setMacroValue (m, 0.5f, 2);
    }
    bool anyMoved = false;
    // Each roll is measured from the values just before it, so the 0.15 bound applies per roll,
    // not across all eight rolls. anyMoved needs only one change among them.
    for (int roll = 0; roll < 8; ++roll)
    {
        std::array<float, 4> before {};
        for (int m = 0; m < 4; ++m)
            before[(size_t) m] = processor.getMacroValue (m);
        click ("Variate all macros");
        for (int m = 0; m < 4; ++m)
        {
            const float moved = std::abs (processor.getMacroValue (m) - before[(size_t) m]);
            // The 1e-5 slack covers float error on a move of exactly 0.15.
            EXPECT_LE (moved, 0.15f + 1.0e-5f) << m;
            anyMoved = anyMoved || moved > 0.0f;
        }
    }
    EXPECT_TRUE (anyMoved);

    click ("Reset macro values");
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ (processor.getMacroValue (m), 0.0f) << m;
}

TEST_F (PerformPageTest, LayoutGivesTheScopeAndTheCardsTheRestUnlessEditingTargets)
{
    auto* toggle = dynamic_cast<skelda::widgets::CommandButton*> (findByTitle (page, "Show macro target editing"));
    auto* reset = findByTitle (page, "Reset macro values");
    ASSERT_NE (toggle, nullptr);
    ASSERT_NE (reset, nullptr);

    // Everything 16 px inside the page's frame, under the header and its actions.
    EXPECT_EQ (page.getHeader().getBounds(), juce::Rectangle<int> (16, 16, 1304, 48));
    EXPECT_EQ (toggle->getParentComponent(), &page.getHeader());
    // The toggle lives in the header, so its bounds are mapped into page coordinates. The two
    // actions end at 1208 and 1320 with an 8 px gap between them, and 1320 is the header's right
    // edge.
    EXPECT_EQ (page.getLocalArea (toggle, toggle->getLocalBounds()), juce::Rectangle<int> (1104, 16, 104, 48));
    EXPECT_EQ (page.getLocalArea (reset, reset->getLocalBounds()), juce::Rectangle<int> (1216, 16, 104, 48));
    // Blocks are 16 px apart: header 16 to 64, controls 80 to 240, scope 256 to 472, and the
    // macros row 488 to 536. The cards then run from 544 to 760, which is 776 - 16.
    EXPECT_EQ (controls.getBounds(), juce::Rectangle<int> (16, 80, 1304, 160));
    EXPECT_EQ (page.getScopeFrame().getBounds(), juce::Rectangle<int> (16, 256, 1304, 216));
    EXPECT_EQ (page.getAmountButton().getBounds(), juce::Rectangle<int> (1272, 488, 48, 48));
    // The dice sits 8 px left of the amount button (1216 + 48 + 8 = 1272). The caption fills 16 to
    // 1208, leaving an 8 px gap before the dice.
    EXPECT_EQ (page.getDiceButton().getBounds(), juce::Rectangle<int> (1216, 488, 48, 48));
    EXPECT_EQ (page.getMacrosCaption().getBounds(), juce::Rectangle<int> (16, 488, 1192, 48));
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ (page.getCard (m).getBounds(), juce::Rectangle<int> (16 + m * 328, 544, 320, 216)) << m;
    EXPECT_TRUE (page.getScopeFrame().isVisible());
    EXPECT_FALSE (page.getTargetsCaption().isVisible());
    EXPECT_FALSE (page.getTargetEditor().isVisible());

    click ("Show macro target editing");
    ASSERT_TRUE (page.isEditingTargets());
    EXPECT_EQ (toggle->getButtonText(), "HIDE EDIT");
    EXPECT_EQ (toggle->getVariant(), 1);
    EXPECT_FALSE (page.getScopeFrame().isVisible());
    EXPECT_TRUE (page.getTargetsCaption().isVisible());
    EXPECT_TRUE (page.getTargetEditor().isVisible());
    // Hidden, the scope keeps no height in the layout.
    EXPECT_EQ (page.getScopeFrame().getHeight(), 0);
    // No room for the header: its actions join the macros row, left of the dice.
    EXPECT_EQ (page.getHeader().getHeight(), 0);
    // The controls move up to the top inset, and the macros row follows at 16 + 160 + 16 = 192.
    EXPECT_EQ (controls.getBounds(), juce::Rectangle<int> (16, 16, 1304, 160));
    EXPECT_EQ (page.getAmountButton().getBounds(), juce::Rectangle<int> (1272, 192, 48, 48));
    EXPECT_EQ (page.getDiceButton().getBounds(), juce::Rectangle<int> (1216, 192, 48, 48));
    EXPECT_EQ (toggle->getParentComponent(), &page);
    EXPECT_EQ (reset->getBounds(), juce::Rectangle<int> (1104, 192, 104, 48));
    // Out of the header, the actions line up from right to left. Reset ends at 1208, 8 px before
    // the dice, and the toggle sits 8 px before reset, at 992. The caption shrinks to 968 px so
    // that it ends 8 px before the toggle.
    EXPECT_EQ (toggle->getBounds(), juce::Rectangle<int> (992, 192, 104, 48));
    EXPECT_EQ (page.getMacrosCaption().getBounds(), juce::Rectangle<int> (16, 192, 968, 48));
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ (page.getCard (m).getBounds(), juce::Rectangle<int> (16 + m * 328, 248, 320, 164)) << m;
    EXPECT_EQ (page.getTargetsCaption().getBounds(), juce::Rectangle<int> (16, 428, 1304, 24));
    // The target editor ends 16 px inside the page's frame, as the cards do when not editing.
    EXPECT_EQ (page.getTargetEditor().getBounds(), juce::Rectangle<int> (16, 460, 1304, 300));

    click ("Show macro target editing");
    EXPECT_FALSE (page.isEditingTargets());
    EXPECT_EQ (toggle->getButtonText(), "EDIT TARGETS");
    EXPECT_EQ (toggle->getVariant(), 0);
    EXPECT_TRUE (page.getScopeFrame().isVisible());
    EXPECT_EQ (page.getScopeFrame().getBounds(), juce::Rectangle<int> (16, 256, 1304, 216));
    // Leaving editing gives the scope its first bounds back and collapses the target editor to an
    // empty rectangle.
    EXPECT_TRUE (page.getTargetEditor().getBounds().isEmpty());
    EXPECT_EQ (toggle->getParentComponent(), &page.getHeader()) << "back in the header";
    EXPECT_EQ (page.getLocalArea (reset, reset->getLocalBounds()), juce::Rectangle<int> (1216, 16, 104, 48));
}

TEST_F (PerformPageTest, ControlRowsPlaceCaptionsAndControlsInTheirGroups)
{
    using A = PerformControls::Area;
    struct Case
    {
        juce::Rectangle<int> actual, expected;
        const char* name;
    };
    // Coordinates are relative to the controls. Groups are 16 px apart, and items within a group
    // are 8 px apart. VOICE holds three 104 px buttons, 3 × 104 + 2 × 8 = 328, and PLAYBACK holds
    // three 48 px tabs, 3 × 48 + 2 × 8 = 160. Each row is a 24 px caption, a 4 px gap and 48 px
    // controls, and the second row's caption starts at 28 + 48 + 8 = 84.
    const Case cases[] {
        { controls.getArea (A::voiceCaption), { 0, 0, 328, 24 }, "VOICE" },
        { controls.getArea (A::phraseCaption), { 344, 0, 216, 24 }, "PHRASE" },
        { controls.getArea (A::playbackCaption), { 576, 0, 160, 24 }, "PLAYBACK MODE" },
        { controls.getArea (A::releaseCaption), { 752, 0, 336, 24 }, "ON RELEASE" },
        { controls.getArea (A::statusLine), { 1088, 0, 216, 24 }, "status" },
        { controls.getOctave().getBounds(), { 0, 28, 104, 48 }, "OCT" },
        { controls.getGlide().getBounds(), { 112, 28, 104, 48 }, "GLIDE" },
        { controls.getLegato().getBounds(), { 224, 28, 104, 48 }, "LEGATO" },
        { controls.getPreviewLoop().getBounds(), { 344, 28, 104, 48 }, "PREVIEW LOOP" },
        { controls.getLatch().getBounds(), { 456, 28, 104, 48 }, "LATCH NOTES" },
        { controls.getModeTab (0).getBounds(), { 576, 28, 48, 48 }, "OFF" },
        { controls.getModeTab (1).getBounds(), { 632, 28, 48, 48 }, "SEQ" },
        { controls.getModeTab (2).getBounds(), { 688, 28, 48, 48 }, "ARP" },
        { controls.getRetrigger().getBounds(), { 752, 28, 104, 48 }, "RETRIG" },
        { controls.getReleaseMenu().getBounds(), { 864, 28, 160, 48 }, "release" },
        { controls.getArea (A::keyCaption), { 0, 84, 272, 24 }, "KEY" },
        { controls.getArea (A::arpCaption), { 288, 84, 1016, 24 }, "ARP caption" },
        { controls.getKeyRootMenu().getBounds(), { 0, 112, 104, 48 }, "key root" },
        { controls.getScaleMenu().getBounds(), { 112, 112, 160, 48 }, "scale" },
        { controls.getArpModeMenu().getBounds(), { 288, 112, 160, 48 }, "arp mode" },
        { controls.getArpRateMenu().getBounds(), { 456, 112, 104, 48 }, "arp rate" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;

    // Squeezed: nothing reaches past the controls' right edge.
    controls.setSize (500, 160);
    for (auto* child : controls.getChildren())
        EXPECT_LE (child->getRight(), 500) << child->getTitle();
}

TEST_F (PerformPageTest, MenusAreBoundToTheirChoices)
{
    struct Case
    {
        skelda::widgets::ComboBox& menu;
        const char* id;
        int items, index;
        const char* text;
    };
    // Each case sets a choice parameter by index and expects the menu to show that item's text.
    // For example, index 6 of the twelve key roots reads "F#".
    const Case cases[] { { controls.getKeyRootMenu(), "keyRoot", 12, 6, "F#" },
                         { controls.getScaleMenu(), "keyScale", 12, 9, "pent major" },
                         { controls.getArpModeMenu(), "arpMode", 5, 4, "as played" },
                         { controls.getArpRateMenu(), "arpRate", 7, 1, "1/4t" },
                         { controls.getReleaseMenu(), "holdReleaseMode", 3, 2, "latch" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.menu.getNumItems(), c.items) << c.id;
        setUnits (c.id, (float) c.index);
        settle();
        EXPECT_EQ (c.menu.getText(), c.text) << c.id;
    }
}

TEST_F (PerformPageTest, RetriggerIsOnlyEnabledInSequencerModeAndSaysWhyOtherwise)
{
    struct Case
    {
        int mode;
        bool enabled;
        const char* tooltip;
        const char* status;
    };
    // Only mode 1 enables retrigger. The other modes keep it disabled and add the reason to its
    // tooltip, and the status text names the mode in every case.
    const Case cases[] {
        { 0, false, "Restart sequencer on new held note (requires sequencer mode)", "Off - play the synth directly" },
        { 1, true, "Restart sequencer on new held note", "Seq - pattern follows held notes" },
        { 2, false, "Restart sequencer on new held note (requires sequencer mode)", "Arp - arpeggiates held notes" },
    };
    for (const auto& c : cases)
    {
        setMode (c.mode);
        controls.refresh();
        EXPECT_EQ (controls.getRetrigger().isEnabled(), c.enabled) << c.mode;
        EXPECT_EQ (controls.getRetrigger().getTooltip(), c.tooltip) << c.mode;
        EXPECT_EQ (controls.statusText(), c.status) << c.mode;
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ (controls.getModeTab (m).getToggleState(), m == c.mode) << c.mode;
    }
}

TEST_F (PerformPageTest, ModeTabsWriteOnlyAChangeInOneGesture)
{
    setMode (1);
    controls.refresh();
    GestureCounter gestures (parameter ("performMode"));

    controls.getModeTab (1).triggerClick();
    settle();
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty()) << "clicking SEQ while in Seq writes nothing";
    EXPECT_TRUE (controls.getModeTab (1).getToggleState()) << "and the refresh puts the tab back on";

    controls.getModeTab (2).triggerClick();
    settle();
    // Switching to Arp writes 2 inside exactly one begin/end gesture, with no value sent outside
    // it. It also disables retrigger, because the mode has left Seq.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_EQ (units ("performMode"), 2.0f);
    EXPECT_TRUE (controls.getModeTab (2).getToggleState());
    EXPECT_FALSE (controls.getModeTab (1).getToggleState());
    EXPECT_FALSE (controls.getRetrigger().isEnabled());
}

TEST_F (PerformPageTest, RetriggerWritesItsStateInOneGesture)
{
    setMode (1);
    setUnits ("seqRetrigger", 0.0f);
    controls.refresh();
    GestureCounter gestures (parameter ("seqRetrigger"));

    controls.getRetrigger().triggerClick();
    settle();
    // Each click flips the stored value between 0 and 1 and adds one more gesture.
    EXPECT_EQ (units ("seqRetrigger"), 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_TRUE (controls.getRetrigger().getToggleState());

    controls.getRetrigger().triggerClick();
    settle();
    EXPECT_EQ (units ("seqRetrigger"), 0.0f);
    EXPECT_EQ (gestures.begins, 2);
}

TEST_F (PerformPageTest, PreviewLoopAndLatchTabsDriveTheProcessorAndFollowIt)
{
    controls.getPreviewLoop().triggerClick();
    settle();
    EXPECT_TRUE (processor.isPreviewLoopOn());
    EXPECT_EQ (controls.getPreviewLoop().getButtonText(), "STOP LOOP");
    EXPECT_EQ (controls.getPreviewLoop().getTitle(), "Stop preview loop");
    EXPECT_EQ (controls.statusText(), "Preview loop running");

    controls.getLatch().triggerClick();
    settle();
    EXPECT_TRUE (processor.latchNotes.load());

    // The audio thread clears both when it flushes notes; the refresh follows.
    processor.setPreviewLoop (false);
    processor.latchNotes.store (false);
    // Here refresh() is what brings both buttons back to the processor's state. With the loop
    // stopped, the status line shows the mode again, which is Off.
    controls.refresh();
    EXPECT_FALSE (controls.getPreviewLoop().getToggleState());
    EXPECT_EQ (controls.getPreviewLoop().getButtonText(), "PREVIEW LOOP");
    EXPECT_EQ (controls.getPreviewLoop().getTitle(), "Preview loop");
    EXPECT_FALSE (controls.getLatch().getToggleState());
    EXPECT_EQ (controls.statusText(), "Off - play the synth directly");
}

TEST_F (PerformPageTest, OctaveShowsItsChoiceAndReadsTypedOctaves)
{
    // Indices 0 to 4 show -2 to +2, so index is octave + 2.
    const char* shown[] { "-2", "-1", "0", "+1", "+2" };
    for (int index = 0; index < 5; ++index)
    {
        setUnits ("octave", (float) index);
        EXPECT_EQ (controls.getOctave().getValueText(), shown[index]) << index;
    }

    struct Case
    {
        const char* typed;
        int index;
    };
    // Starting from "0" each time; text without a value leaves it there.
    const Case cases[] { { "oct +1", 3 }, { "+1", 3 }, { "3", 4 }, { "-7", 0 }, { "OCT -1", 1 }, { " oct  2 ", 4 },
                         { "1.4", 3 },    { "abc", 2 }, { "", 2 },   { "oct", 2 } };
    // Typed text is read as an octave and held to the range. "3" becomes +2 at index 4, "-7"
    // becomes -2 at index 0, and "1.4" lands on +1 at index 3. An "oct" prefix in either case and
    // extra spaces make no difference.
    for (const auto& c : cases)
    {
        setUnits ("octave", 2.0f);
        controls.getOctave().commitText (c.typed);
        EXPECT_EQ (units ("octave"), (float) c.index) << '"' << c.typed << '"';
    }
}

// A number typed on OCT means what it means in a host's text entry on the
// octave: "1" is "+1" in both.
TEST_F (PerformPageTest, OctaveReadsATypedNumberAsAHostDoes)
{
    // getValueForText gives the parameter's own normalised reading of the text, and
    // convertFrom0to1 turns that into units. So each expected value is whatever the parameter
    // itself parses.
    auto& octave = parameter ("octave");
    for (const auto* typed : { "1", "+1", "2", "-1", "0", "-2", "7", "-7", "1.4", "-1.6", "1,0" })
    {
        setUnits ("octave", 2.0f);
        controls.getOctave().commitText (typed);
        EXPECT_EQ (units ("octave"), octave.convertFrom0to1 (octave.getValueForText (typed))) << '"' << typed << '"';
    }
}

TEST_F (PerformPageTest, GlideShowsMillisecondsBelowASecondAndSecondsAbove)
{
    struct Case
    {
        float seconds;
        const char* text;
    };
    auto* glide = processor.parameters.getParameter ("glideTime");
    // Below one second the text is in milliseconds: one decimal under 1 ms (0.0004 s reads 0.4 ms)
    // and whole numbers above that (0.0123 s reads 12 ms). From one second on, it shows seconds
    // with two decimals. The parameter's own text is checked as well, so the slider and the host
    // agree.
    for (const auto c : { Case { 0.0f, "0.0 ms" }, Case { 0.0004f, "0.4 ms" }, Case { 0.25f, "250 ms" },
                          Case { 0.0123f, "12 ms" }, Case { 1.5f, "1.50 s" }, Case { 2.0f, "2.00 s" } })
    {
        setUnits ("glideTime", c.seconds);
        EXPECT_EQ (controls.getGlide().getValueText(), c.text) << c.seconds;
        EXPECT_EQ (glide->getCurrentValueAsText(), c.text) << c.seconds;
    }
}

TEST_F (PerformPageTest, MacroChangesReachTheCardsAndTheTargetEditor)
{
    processor.setMacroName (2, "SWELL");
    // pumpUntil waits for the card's editor to show the name. The target editor's row is then read
    // without waiting further.
    EXPECT_TRUE (pumpUntil ([this] { return page.getCard (2).getNameEditor().getText() == "SWELL"; }));
    EXPECT_EQ (page.getTargetEditor().getRow (2).getNameEditor().getText(), "SWELL");
}

} // namespace
} // namespace velmora::test
