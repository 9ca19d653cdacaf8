/*
 * Drives a Pattern page, built on a prepared processor, through the same paths a user and a host
 * take: clicks, menu selections, grid and keyboard edits, parameter changes and short audio
 * blocks. The tests then check both sides: the processor's pattern, held notes, voice and flags,
 * and the page's grid, buttons, header and layout. Changes from the processor reach the page in
 * one of two ways: settle delivers queued messages, or followProcessor is called as an explicit
 * poll. Events the page queues reach the voice only after process runs a block. Tests that loop
 * over cases reset the page between them, so each opening starts fresh.
 */
#include "PatternPageFixture.h"

#include "ui/editor/Editor.h"

#include <cmath>
#include <functional>

namespace velmora::test
{
namespace
{
using R = juce::Rectangle<int>;

// Opening a page must only read the pattern. The length menu selects the id for 16, 32, 64 or 128
// steps and selects none for other counts such as 24 or 1, while the grid still takes the
// processor's exact count.
TEST_F (PatternPageTest, OpeningFollowsTheProcessorsLengthAndWritesNothing)
{
    struct Case
    {
        int steps;
        // The ids run 1, 2, 4, 8 for 16, 32, 64, 128 steps, so an id is the step count divided by
        // 16.
        int menuId; // 0: no length selected
    };
    const Case cases[] { { 16, 1 }, { 32, 2 }, { 64, 4 }, { 128, 8 }, { 24, 0 }, { 1, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.steps);
        // writePattern clears the dirty flag, so a later true can only come from building the
        // page.
        writePattern (c.steps, { { 0, { 40, false, true, 0.9f } } });
        // Read before opening, so a page that pushed its retrigger toggle back into the parameter
        // would show up as a changed value.
        const auto retrigger = processor.parameters.getParameter ("seqRetrigger")->getValue();

        openPage();
        EXPECT_EQ (menu ("Pattern length").getSelectedId(), c.menuId);
        EXPECT_EQ (grid().getNumSteps(), c.steps);
        EXPECT_EQ (grid().getStep (0), (Step { 40, false, true, 0.9f }));
        EXPECT_EQ (processor.getSeqStepCount(), c.steps);
        EXPECT_FALSE (processor.presetDirty.load()) << "building the page wrote to the processor";
        EXPECT_EQ (processor.parameters.getParameter ("seqRetrigger")->getValue(), retrigger);
        // Destroying the page before the next case makes the next openPage build from scratch
        // instead of reusing state.
        page.reset();
    }
}

// Changing the length only moves the count the pattern plays, and steps past it stay in the
// processor. Step 20 lies beyond 16 but inside 24 and 32, and step 40 lies beyond every length
// below 64.
TEST_F (PatternPageTest, ChoosingALengthKeepsTheStepsBeyondIt)
{
    writePattern (24, { { 2, { 45, false, false, 0.72f } }, { 20, { 47, false, false, 0.6f } },
                        { 40, { 50, true, false, 0.5f } } });
    openPage();

    // Id 2 selects 32 steps. The synchronous notification makes the page write the count before
    // the next line reads it.
    menu ("Pattern length").setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor.getSeqStepCount(), 32);
    EXPECT_EQ (grid().getNumSteps(), 32);
    // The preview caption keeps its design-size place at y 64 after the length change.
    EXPECT_EQ (page->getCaptionBounds (ui::widgets::PlayOverlay::previewCaption).getY(), 64);

    menu ("Pattern length").setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (grid().getNumSteps(), 16);
    EXPECT_EQ (processorStep (20).note, 47) << "a step beyond the length stays in the pattern";
    EXPECT_EQ (processorStep (40).note, 50);

    // Id 4 gives 64 steps, which brings steps 20 and 40 back into the grid with their tie, accent
    // and velocity intact.
    menu ("Pattern length").setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (grid().getNumSteps(), 64);
    EXPECT_EQ (grid().getStep (20), (Step { 47, false, false, 0.6f })) << "and reappears when the pattern grows";
    EXPECT_EQ (grid().getStep (40), (Step { 50, true, false, 0.5f }));
    EXPECT_EQ (grid().getStep (2).note, 45);
}

// Notes the 13-row window cannot show must be kept, not clamped, whether the page is opened, the
// window is moved or another step is edited.
TEST_F (PatternPageTest, NotesOutsideTheOctaveWindowSurviveLoadsMovesAndOtherEdits)
{
    // The grid shows 36..48; these lie above and below it.
    writePattern (16, { { 0, { 90, false, true, 0.8f } }, { 1, { 20, true, false, 0.4f } } });
    openPage();
    EXPECT_EQ (grid().getStep (0).note, 90);
    EXPECT_EQ (grid().getStep (1).note, 20);

    // Opening showed the lowest note; move to a window between the two.
    ASSERT_EQ (grid().getBaseNote(), 20);
    // From base 20 the clicks go to 32, then 44, then back to 32. Neither 20 nor 90 lies within
    // 32..44 when step 2 is edited.
    click ("+ OCT");
    click ("+ OCT");
    click ("- OCT");
    ASSERT_EQ (grid().getBaseNote(), 32);
    // setStepFromEdit is the path a grid click takes, and it must write only its own step.
    grid().setStepFromEdit (2, { 40, false, false, 0.72f });

    EXPECT_EQ (processorStep (0), (Step { 90, false, true, 0.8f }));
    EXPECT_EQ (processorStep (1), (Step { 20, true, false, 0.4f }));
    EXPECT_EQ (processorStep (2).note, 40);

    // A preset load brings them in again through the state-loaded message.
    auto preset = processor.createPresetXml();
    ASSERT_NE (preset, nullptr);
    // Clearing the processor first means the notes can only come back from the preset XML.
    processor.clearPattern();
    processor.loadPresetXml (*preset, false);
    // settle delivers the state-loaded message, which is how the page learns of the load.
    settle();
    EXPECT_EQ (grid().getStep (0).note, 90);
    EXPECT_EQ (grid().getStep (1).note, 20);
}

// The grid shows 13 rows from its base note, and the base after opening is derived from the notes
// on steps inside the length. Each case gives the expected base for one spread of notes.
TEST_F (PatternPageTest, OpeningShowsTheNotesOfThePattern)
{
    struct Case
    {
        const char* what;
        int steps;
        std::vector<int> notes; // on steps 0, 1, 2 ...
        int base;
    };
    // Traced: 60 alone starts at its own C. 40..48 already fits 36..48, so 36 stays. 50..59 fits
    // the octave from C 48. 58..62 straddles C 60, so the window centres on 60 and starts at 54.
    // 50..70 spans 20 semitones, more than 12, so it starts from the lowest note. 120..127 puts
    // the base at 115 so the top row is 127. 2..5 fits from 0. No notes keeps the default 36.
    const Case cases[] {
        { "one note above the window", 16, { 60 }, 60 },
        { "notes the window already shows", 16, { 40, 45, 48 }, 36 },
        { "an octave from its C", 16, { 50, 55, 59 }, 48 },
        { "across a C: centred", 16, { 58, 60, 62 }, 54 },
        { "wider than the window: from the lowest", 32, { 50, 70, 64 }, 50 },
        { "at the top of the MIDI range", 16, { 120, 127 }, 115 },
        { "at the bottom", 16, { 2, 5 }, 0 },
        { "no notes", 16, {}, 36 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty pattern, so notes from the previous case cannot widen the
        // spread.
        processor.clearPattern();
        processor.setSeqStepCount (c.steps);
        for (size_t i = 0; i < c.notes.size(); ++i)
            processor.setSeqStep ((int) i, c.notes[i], false, false, 0.72f);
        openPage();
        EXPECT_EQ (grid().getBaseNote(), c.base);
        // The row count stays 13 whatever the base, including at both ends of the MIDI range.
        EXPECT_EQ (grid().getNumRows(), 13);
        for (size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_EQ (grid().getStep ((int) i).note, c.notes[i]);
        page.reset();
    }

    // Steps beyond the length are not the pattern's notes.
    writePattern (16, { { 0, { 40, false, false, 0.72f } } });
    // Step 20 lies past the 16-step length. If it counted, the spread 40..90 would be wider than
    // the window and the base would move off 36.
    processor.setSeqStep (20, 90, false, false, 0.72f);
    openPage();
    EXPECT_EQ (grid().getBaseNote(), 36);
}

// Only a load moves the window. The user's octave clicks, grid edits and a hide-and-show keep the
// base where it was.
TEST_F (PatternPageTest, ALoadedPatternMovesTheWindowButTheUsersOwnEditsDoNot)
{
    writePattern (16, { { 0, { 40, false, false, 0.72f } } });
    openPage();
    ASSERT_EQ (grid().getBaseNote(), 36);

    // The user's moves and notes stay where the user put them.
    click ("+ OCT");
    // The edited note 55 sits inside 48..60, and settle flushes any message the edit posts, so a
    // reaction to the page's own edit would show here.
    grid().setStepFromEdit (1, { 55, false, false, 0.72f });
    settle();
    EXPECT_EQ (grid().getBaseNote(), 48);
    // Hiding and showing again must not rerun the opening placement, which would pick a new base
    // from notes 40 and 55.
    page->setVisible (false);
    page->setVisible (true);
    EXPECT_EQ (grid().getBaseNote(), 48);

    // A preset brings its own pattern, and the window goes to it.
    writePattern (16, { { 0, { 72, false, false, 0.72f } }, { 3, { 79, false, false, 0.72f } } });
    auto preset = processor.createPresetXml();
    ASSERT_NE (preset, nullptr);
    processor.clearPattern();
    processor.loadPresetXml (*preset, false);
    // The load reaches the page asynchronously, so pumpUntil waits until the grid shows step 3
    // before the base is read. 72..79 fits the octave from C 72.
    ASSERT_TRUE (pumpUntil ([this] { return grid().getStep (3).note == 79; }));
    EXPECT_EQ (grid().getBaseNote(), 72);
}

// Menu ids map to 16 times their value in steps regardless of the playback rate parameter, which
// is checked at rates 2, 4 and 0.
TEST_F (PatternPageTest, LengthsAreNamedByTheirStepsAtEveryRate)
{
    writePattern (16, {});
    openPage();
    auto& lengths = menu ("Pattern length");
    const std::vector<std::pair<int, juce::String>> expected { { 1, "16 STEPS" }, { 2, "32 STEPS" },
                                                               { 4, "64 STEPS" }, { 8, "128 STEPS" } };
    std::vector<std::pair<int, juce::String>> items;
    for (int i = 0; i < lengths.getNumItems(); ++i)
        items.emplace_back (lengths.getItemId (i), lengths.getItemText (i));
    EXPECT_EQ (items, expected);

    // Each item sets its own number of steps, whatever the rate.
    for (const auto rate : { 2.0f, 4.0f, 0.0f })
    {
        auto* syncDiv = processor.parameters.getParameter ("patternSyncDiv");
        // convertTo0to1 turns the plain rate into the normalised value the host call takes, and
        // settle lets the page react before the menu is used.
        syncDiv->setValueNotifyingHost (syncDiv->convertTo0to1 (rate));
        settle();
        for (const auto& [id, text] : expected)
        {
            lengths.setSelectedId (id, juce::sendNotificationSync);
            // The expected text is rebuilt from the processor's count, so a rate that scaled the
            // count would fail here.
            EXPECT_EQ (juce::String (processor.getSeqStepCount()) + " STEPS", text) << rate;
            EXPECT_EQ (grid().getNumSteps(), processor.getSeqStepCount());
        }
    }
}

// The octave buttons are expected to clamp the base so that the 13-row window stays within MIDI
// notes 0..127.
TEST_F (PatternPageTest, OctaveButtonsStopAtTheEndsOfTheMidiRange)
{
    openPage();
    ASSERT_EQ (grid().getBaseNote(), 36);
    // Each click adds 12 from 36, so the sixth reaches 108 and the seventh would reach 120. It
    // clamps to 115, the highest base whose 13 rows end at 127. Going down from 115, nine clicks
    // give 7 and the tenth would give -5, which clamps to 0.
    for (int i = 0; i < 10; ++i)
        click ("+ OCT");
    EXPECT_EQ (grid().getBaseNote(), 115) << "the top row stays at 127";
    click ("+ OCT");
    EXPECT_EQ (grid().getBaseNote(), 115);
    EXPECT_EQ (grid().getNumRows(), 13);

    for (int i = 0; i < 9; ++i)
        click ("- OCT");
    EXPECT_EQ (grid().getBaseNote(), 7);
    click ("- OCT");
    EXPECT_EQ (grid().getBaseNote(), 0);
    EXPECT_EQ (grid().getNumRows(), 13);
}

// The empty-state panel tracks whether the pattern holds any note. Unlike opening, a grid edit
// marks the preset dirty.
TEST_F (PatternPageTest, GridEditsAreWrittenAndTheEmptyStateFollows)
{
    openPage();
    auto* empty = findComponent<skelda::widgets::EmptyState> (*page);
    ASSERT_NE (empty, nullptr);
    EXPECT_TRUE (empty->isVisible());
    EXPECT_FALSE (processor.presetDirty.load());

    grid().setStepFromEdit (3, { 43, false, true, 0.5f });
    EXPECT_EQ (processorStep (3), (Step { 43, false, true, 0.5f }));
    EXPECT_TRUE (processor.presetDirty.load());
    EXPECT_FALSE (empty->isVisible());

    // Writing a default-constructed Step clears the step. The processor then reports note -1 for
    // it and the panel returns.
    grid().setStepFromEdit (3, {});
    EXPECT_EQ (processor.getSeqStepNote (3), -1);
    EXPECT_TRUE (empty->isVisible());
}

// The four edit tabs act as a radio group mapped to modes 0..3 in array order. RANDOM and ALL OFF
// act once and drop their toggle, while RETRIG and PATTERN LOCK stay on and reach the processor.
TEST_F (PatternPageTest, EditModeTabsActAsOneChoiceAndCommandTabsDoNotStayOn)
{
    openPage();
    const char* modes[] { "NOTE", "TIE", "ACCENT", "ERASE" };
    // The order reaches each mode from another one and ends by clicking NOTE while it is already
    // on, which must leave it selected rather than toggle it off.
    for (int mode : { 2, 1, 3, 0, 0 })
    {
        click (modes[mode]);
        EXPECT_EQ (grid().getEditMode(), mode);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ (button (modes[other]).getToggleState(), other == mode) << modes[other];
    }

    for (const char* command : { "RANDOM", "ALL OFF" })
    {
        click (command);
        EXPECT_FALSE (button (command).getToggleState()) << command;
    }
    click ("RETRIG");
    EXPECT_TRUE (button ("RETRIG").getToggleState());
    // The parameter is normalised, so on reads as at least 0.5.
    EXPECT_GE (processor.parameters.getParameter ("seqRetrigger")->getValue(), 0.5f);
    click ("PATTERN LOCK");
    EXPECT_TRUE (processor.patternLock);
}

// RANDOM must rewrite each step inside the length with either a rest or a note from the key's
// scale. It must report every step to the grid and leave steps past the length untouched.
TEST_F (PatternPageTest, RandomWritesEveryStepOfTheLengthInTheKeysScale)
{
    // D dorian; the grid shows 36..48.
    auto* key = processor.parameters.getParameter ("keyRoot");
    key->setValueNotifyingHost (key->convertTo0to1 (2.0f));
    auto* scale = processor.parameters.getParameter ("keyScale");
    scale->setValueNotifyingHost (scale->convertTo0to1 (4.0f));
    // The mask holds one bit per semitone above the root, and a note's bit is found from its
    // distance above D modulo 12.
    const auto mask = VelmoraAudioProcessor::maskForScale (4);

    writePattern (32, { { 40, { 90, true, true, 0.3f } } });
    openPage();
    // Repeating twenty times covers more random outcomes than a single click would.
    for (int run = 0; run < 20; ++run)
    {
        click ("RANDOM");
        for (int i = 0; i < 32; ++i)
        {
            const auto step = processorStep (i);
            ASSERT_EQ (step, grid().getStep (i)) << "step " << i << " was not reported";
            if (step.note >= 0)
            {
                // For example, note 40 lies 38 semitones above D and 38 % 12 = 2, so bit 2 of the
                // mask must be set.
                ASSERT_TRUE ((mask >> ((step.note - 2) % 12)) & 1) << step.note;
            }
        }
        // Step 40 lies past the 32-step length, so RANDOM must leave its note, flags and velocity
        // exactly as written.
        ASSERT_EQ (processorStep (40), (Step { 90, true, true, 0.3f })) << "a step beyond the length";
    }
    EXPECT_FALSE (findComponent<skelda::widgets::EmptyState> (*page)->isVisible());
}

// The header subtitle says what will play the pattern, chosen from the perform mode and the
// preview loop, and its tag names the current length.
TEST_F (PatternPageTest, StatusTellsWhatPlaysThePattern)
{
    writePattern (16, {});
    openPage();
    auto* header = findComponent<ui::primitives::PageHeader> (*page);
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->getSubtitle(), "Click the grid to add notes");
    EXPECT_EQ (header->getTag(), "16 STEPS");

    // With a note in the pattern the subtitle leaves the empty-pattern hint, so the cases below
    // reach the mode-specific texts.
    grid().setStepFromEdit (0, { 40, false, false, 0.72f });
    struct Case
    {
        float performMode;
        bool loop;
        const char* subtitle;
    };
    const Case cases[] {
        { 0.0f, false, "Pattern ready - preview here or use Perform > Seq" },
        { 1.0f, false, "Seq enabled on Perform" },
        { 2.0f, false, "Arp enabled on Perform" },
        { 1.0f, true, "Previewing loop" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.subtitle);
        auto* mode = processor.parameters.getParameter ("performMode");
        mode->setValueNotifyingHost (mode->convertTo0to1 (c.performMode));
        processor.setPreviewLoop (c.loop);
        // Calling the poll directly makes the page read the new mode and loop state before the
        // checks.
        page->followProcessor();
        EXPECT_EQ (header->getSubtitle(), c.subtitle);
        // The loop button's text switches between PREVIEW LOOP and STOP LOOP, and its toggle
        // follows the loop.
        EXPECT_EQ (button (c.loop ? "STOP LOOP" : "PREVIEW LOOP").getToggleState(), c.loop);
    }

    // Id 8 is 128 steps, and the tag follows the menu without a poll.
    menu ("Pattern length").setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (header->getTag(), "128 STEPS");
}

// The user starts the loop here, goes to another page, where something
// flushes the held notes (a preset audition, a state load), and comes back.
TEST_F (PatternPageTest, ALoopStoppedWhileThePageWasHiddenIsNotReportedWhenItShowsAgain)
{
    // Each way stops the loop on the processor side while the page is hidden.
    struct Way
    {
        const char* name;
        std::function<void (VelmoraAudioProcessor&)> stopLoop;
    };
    const Way ways[] {
        { "a flush of the held notes, as a preset audition sends",
          [] (VelmoraAudioProcessor& p) { p.enqueueAllNotesOff(); } },
        { "a state load, which flushes the notes at the next block",
          [] (VelmoraAudioProcessor& p)
          {
              // Saving and restoring the processor's own state performs a load without needing a
              // separate preset.
              juce::MemoryBlock state;
              p.getStateInformation (state);
              p.setStateInformation (state.getData(), (int) state.getSize());
          } },
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        // Each pass starts with the loop off, so the click below turns it on rather than off.
        processor.setPreviewLoop (false);
        writePattern (16, { { 0, { 40, false, false, 0.72f } } });
        openPage();
        auto* header = findComponent<ui::primitives::PageHeader> (*page);
        ASSERT_NE (header, nullptr);

        click ("PREVIEW LOOP");
        ASSERT_TRUE (processor.isPreviewLoopOn());
        ASSERT_EQ (header->getSubtitle(), "Previewing loop");

        page->setVisible (false);
        way.stopLoop (processor);
        // The loop only reads as stopped after a block has run.
        process();
        settle(); // what the processor broadcasts reaches the hidden page
        ASSERT_FALSE (processor.isPreviewLoopOn());

        // Showing the page again must read the processor rather than restore what it displayed
        // when it was hidden.
        page->setVisible (true);
        EXPECT_EQ (header->getSubtitle(), "Pattern ready - preview here or use Perform > Seq");
        EXPECT_FALSE (button ("PREVIEW LOOP").getToggleState());

        page->followProcessor(); // and the next poll keeps them so
        EXPECT_EQ (header->getSubtitle(), "Pattern ready - preview here or use Perform > Seq");
        EXPECT_FALSE (button ("PREVIEW LOOP").getToggleState());
    }
}

// ALL OFF stops the loop and recentres bend and pressure, both on the voice and on the page's
// controls, but leaves MOD and VEL as set.
TEST_F (PatternPageTest, AllOffStopsTheLoopAndCentresTheControls)
{
    openPage();
    processor.setPreviewLoop (true);
    page->followProcessor();
    control ("BEND").setValue (0.5f, true);
    control ("PRESS").setValue (0.7f, true);
    control ("MOD").setValue (0.4f, true);
    process();
    // Bend 0.5 must have reached the voice first, or the later zero would prove nothing.
    ASSERT_GT (voice().pitchBendSemitones, 0.0f);

    click ("ALL OFF");
    // The reset is queued by the click, so a block must run before the voice shows it.
    process();
    EXPECT_FALSE (processor.isPreviewLoopOn());
    EXPECT_FALSE (button ("PREVIEW LOOP").getToggleState());
    EXPECT_EQ (voice().pitchBendSemitones, 0.0f);
    EXPECT_EQ (voice().pressure.load(), 0.0f);
    EXPECT_EQ (control ("BEND").getValue(), 0.0f);
    EXPECT_EQ (control ("PRESS").getValue(), 0.0f);
    EXPECT_FLOAT_EQ (control ("MOD").getValue(), 0.4f) << "the mod and velocity sliders keep their values";
    // 0.85 is the VEL control's starting value, which this test never moves.
    EXPECT_FLOAT_EQ (control ("VEL").getValue(), 0.85f);
}

// Keys send notes through the processor's held-note set, and the voice's velocity comes from the
// VEL control (0.85) rather than from the key's own 1.0.
TEST_F (PatternPageTest, KeyboardPlaysThroughTheHeldNotesAtTheSlidersVelocity)
{
    openPage();
    keyboard().startNote (48, 1.0f);
    process();
    EXPECT_TRUE (isHeld (48));
    EXPECT_TRUE (keyboard().isNoteActive (48));
    EXPECT_FLOAT_EQ (voice().velocityValue(), 0.85f);

    keyboard().stopNote (48);
    process();
    EXPECT_FALSE (isHeld (48));
    EXPECT_FALSE (keyboard().isNoteActive (48));
}

// With latch on, releasing a key keeps the note held, lit and marked and queues no note-off. Once
// unlatched, releases go out as usual.
TEST_F (PatternPageTest, WhileLatchedAReleasedKeyStaysLitAndSendsNoNoteOff)
{
    openPage();
    processor.setLatchNotes (true);
    keyboard().startNote (50, 0.8f);
    keyboard().stopNote (50);
    EXPECT_TRUE (keyboard().isNoteActive (50));
    EXPECT_TRUE (keyboard().isNoteMarked (50));

    // Unlatching without the flush lets a queued note-off act: none must be queued.
    processor.latchNotes.store (false);
    process();
    EXPECT_TRUE (isHeld (50));

    keyboard().startNote (52, 0.8f);
    keyboard().stopNote (52);
    process();
    EXPECT_FALSE (isHeld (52)) << "unlatched, the release is sent";
    EXPECT_FALSE (keyboard().isNoteMarked (52));
}

// Note preview sends a grid note straight to the engine while it is on. Turning it off ends the
// sounding note, and later previews and edits stay silent.
TEST_F (PatternPageTest, NotePreviewOffSendsNoDirectNotes)
{
    openPage();
    grid().previewNote (40, 0.9f);
    process();
    EXPECT_EQ (processor.getEngine().currentNote(), 40) << "the preview is heard while on";
    // Repeating the sounding note must neither retrigger nor release it, so the key stays lit.
    grid().previewNote (40, 0.9f); // the same note again changes nothing
    EXPECT_TRUE (keyboard().isNoteActive (40));

    click ("NOTE PREVIEW");
    ASSERT_FALSE (button ("NOTE PREVIEW").getToggleState());
    process();
    EXPECT_EQ (processor.getEngine().currentNote(), -1) << "turning preview off stops the sounding note";
    EXPECT_FALSE (keyboard().isNoteActive (40));

    // A preview call and a grid edit, either of which could sound a note, must both stay silent
    // now.
    grid().previewNote (44, 0.9f);
    grid().setStepFromEdit (1, { 44, false, false, 0.72f });
    process();
    EXPECT_EQ (processor.getEngine().currentNote(), -1);
}

// Hiding the page releases the keys it pressed and recentres the bend and pressure it set, both on
// the voice and on its controls.
TEST_F (PatternPageTest, HidingReleasesWhatThePageStartedAndCentresItsOwnControls)
{
    openPage();
    keyboard().startNote (40, 0.8f);
    keyboard().startNote (45, 0.8f);
    control ("BEND").setValue (-1.0f, true);
    control ("PRESS").setValue (0.6f, true);
    process();
    ASSERT_TRUE (isHeld (40) && isHeld (45));
    ASSERT_LT (voice().pitchBendSemitones, 0.0f);

    page->setVisible (false);
    // The releases are queued on hide and reach the voice in this block.
    process();
    EXPECT_FALSE (isHeld (40) || isHeld (45));
    EXPECT_EQ (voice().pitchBendSemitones, 0.0f);
    EXPECT_EQ (voice().pressure.load(), 0.0f);
    EXPECT_EQ (control ("BEND").getValue(), 0.0f);
    EXPECT_FALSE (keyboard().isNoteActive (40));
}

// Bend and pressure that came from MIDI input must not be recentred by the editor building the
// page, showing and hiding it, or being destroyed.
TEST_F (PatternPageTest, BuildingHidingAndClosingLeaveAControllersBendAlone)
{
    // Bend and pressure held on a MIDI controller.
    processMidi (juce::MidiMessage::pitchWheel (1, 16383));
    processMidi (juce::MidiMessage::channelPressureChange (1, 100));
    const auto bend = voice().pitchBendSemitones;
    const auto pressure = voice().pressure.load();
    ASSERT_GT (bend, 0.0f);
    ASSERT_GT (pressure, 0.0f);

    {
        ui::Editor::setOpenGLEnabled (false);
        ui::Editor editor (processor); // its workspace builds the page and hides it
        process();
        EXPECT_EQ (voice().pitchBendSemitones, bend);
        EXPECT_EQ (voice().pressure.load(), pressure);

        // Showing the pattern page and then leaving it runs the page's hide path, which must not
        // touch the controller's values.
        editor.setActivePage (ui::MainPage::pattern);
        editor.setActivePage (ui::MainPage::sound);
        process();
        EXPECT_EQ (voice().pitchBendSemitones, bend) << "leaving the page untouched";
        EXPECT_EQ (voice().pressure.load(), pressure);
    }
    // The editor has been destroyed at this point, so this block checks its teardown.
    process();
    EXPECT_EQ (voice().pitchBendSemitones, bend) << "closing the editor";
    EXPECT_EQ (voice().pressure.load(), pressure);
}

// The page follows state changed elsewhere when followProcessor polls: parameters, the lock flag
// and notes held from MIDI.
TEST_F (PatternPageTest, FollowsTheAudioSideAndOtherPages)
{
    writePattern (16, { { 0, { 40, false, false, 0.72f } } });
    openPage();

    processor.patternLock = true;
    auto* root = processor.parameters.getParameter ("patternRoot");
    root->setValueNotifyingHost (root->convertTo0to1 (50.0f));
    auto* rate = processor.parameters.getParameter ("patternSyncDiv");
    // A rate of 1 is expected to give the grid 3 steps per beat and 2 beats per bar.
    rate->setValueNotifyingHost (rate->convertTo0to1 (1.0f));
    auto* retrigger = processor.parameters.getParameter ("seqRetrigger");
    // A normalised 1.0 turns retrigger on.
    retrigger->setValueNotifyingHost (1.0f);
    processor.enqueueNoteOn (38, 0.5f); // held elsewhere, e.g. from a MIDI keyboard
    process();

    page->followProcessor();
    EXPECT_TRUE (button ("PATTERN LOCK").getToggleState());
    EXPECT_EQ (grid().getRootNote(), 50);
    EXPECT_EQ (grid().getStepsPerBeat(), 3);
    EXPECT_EQ (grid().getBeatsPerBar(), 2);
    EXPECT_TRUE (button ("RETRIG").getToggleState());
    EXPECT_TRUE (keyboard().isNoteActive (38));

    // After the note-off and a block, the next poll clears the key.
    processor.enqueueNoteOff (38);
    process();
    page->followProcessor();
    EXPECT_FALSE (keyboard().isNoteActive (38));
}

// In the off and arp perform modes, the preview loop plays the pattern. The poll moves the grid's
// playhead to the processor's step and marks the sounding key, and stopping the loop ends the
// note.
TEST_F (PatternPageTest, ThePreviewLoopMovesThePlayheadAndMarksTheSoundingKeyInEveryPerformMode)
{
    writePattern (16, {});
    for (int i = 0; i < 16; ++i)
        processor.setSeqStep (i, 43, false, false, 0.72f);
    openPage();

    struct Case { const char* mode; float performMode; };
    for (const auto& c : { Case { "off", 0.0f }, Case { "arp", 2.0f } })
    {
        auto* mode = processor.parameters.getParameter ("performMode");
        mode->setValueNotifyingHost (mode->convertTo0to1 (c.performMode));

        click ("PREVIEW LOOP");
        EXPECT_TRUE (processor.isPreviewLoopOn()) << c.mode;
        EXPECT_EQ (button ("STOP LOOP").getTitle(), "Stop preview loop") << c.mode;
        // The first step sounds one step (1/16 at 120 BPM) after the start.
        for (int block = 0; block < 40 && processor.currentPerformNote() < 0; ++block)
            process (512);
        // At 120 BPM a beat is 0.5 s, so a sixteenth is 0.125 s. That is 6000 samples at 48 kHz,
        // about 12 blocks of 512, and the loop above allows 40 blocks.
        ASSERT_EQ (processor.currentPerformNote(), 43) << c.mode;

        page->followProcessor();
        EXPECT_EQ (grid().getPlayheadStep(), processor.getSeqPlayStep()) << c.mode;
        EXPECT_GE (grid().getPlayheadStep(), 0) << c.mode;
        EXPECT_TRUE (keyboard().isNoteMarked (43)) << c.mode;

        click ("STOP LOOP");
        EXPECT_FALSE (processor.isPreviewLoopOn()) << c.mode;
        EXPECT_EQ (button ("PREVIEW LOOP").getTitle(), "Preview loop") << c.mode;
        // One block after stopping lets the loop's note-off reach the engine.
        process (512);
        EXPECT_EQ (processor.currentPerformNote(), -1) << c.mode << ": the loop's note ends with it";
    }
}

TEST_F (PatternPageTest, ControlsAndCaptionsSitAtTheirPlacesAtTheDesignSize)
{
    openPage();
    using C = ui::widgets::PlayOverlay;
    const std::pair<C::Caption, R> captions[] {
        { C::previewCaption, { 0, 64, 440, 24 } },    { C::editModeCaption, { 456, 64, 216, 24 } },
        { C::phraseCaption, { 688, 64, 216, 24 } },   { C::rootCaption, { 920, 64, 104, 24 } },
        { C::retrigCaption, { 1032, 64, 104, 24 } },
    };
    for (const auto& [caption, bounds] : captions)
        EXPECT_EQ (page->getCaptionBounds (caption), bounds) << C::kCaptionTexts[(size_t) caption];

    const std::pair<juce::Component*, R> controls[] {
        { &button ("NOTE PREVIEW"), { 0, 92, 104, 48 } },
        { &button ("PREVIEW LOOP"), { 112, 92, 104, 48 } },
        { &button ("ALL OFF"), { 224, 92, 104, 48 } },
        { &button ("PATTERN LOCK"), { 336, 92, 104, 48 } },
        { &button ("NOTE"), { 456, 92, 48, 48 } },
        { &button ("TIE"), { 512, 92, 48, 48 } },
        { &button ("ACCENT"), { 568, 92, 48, 48 } },
        { &button ("ERASE"), { 624, 92, 48, 48 } },
        { &menu ("Pattern length"), { 688, 92, 104, 48 } },
        { &menu ("Pattern playback rate"), { 800, 92, 104, 48 } },
        { &rootField(), { 920, 92, 104, 48 } },
        { &button ("RETRIG"), { 1032, 92, 104, 48 } },
        { &button ("+ OCT"), { 0, 156, 56, 24 } },
        { &grid(), { 0, 180, 1336, 460 } },
        { &button ("- OCT"), { 0, 640, 56, 24 } },
        { findComponent<skelda::widgets::EmptyState> (*page), { 104, 228, 1128, 364 } },
        { &keyboard(), { 0, 680, 1048, 96 } },
        { &control ("BEND"), { 1064, 680, 48, 96 } },
        { &control ("MOD"), { 1120, 680, 48, 96 } },
        { &control ("VEL"), { 1176, 680, 48, 96 } },
        { &control ("PRESS"), { 1232, 680, 104, 96 } },
    };
    for (const auto& [component, bounds] : controls)
        EXPECT_EQ (component->getBounds(), bounds) << component->getTitle();

    // RANDOM and CLEAR at the right end of the header, over the rest.
    EXPECT_EQ (button ("RANDOM").getBounds(), R (1120, 0, 104, 48));
    EXPECT_EQ (button ("CLEAR").getBounds(), R (1232, 0, 104, 48));
}

// Read-outs show the root as a note name, bend in semitones and velocity as a MIDI value. Root 61
// reads C#4, with 60 as C4. Bend 0.5 reads +1 st. VEL 0.85 reads 108, since 0.85 times 127 is
// 107.95, rounded.
TEST_F (PatternPageTest, ReadOutsShowNotesSemitonesAndMidiValues)
{
    openPage();
    auto* root = processor.parameters.getParameter ("patternRoot");
    root->setValueNotifyingHost (root->convertTo0to1 (61.0f));
    settle();
    EXPECT_EQ (rootField().getValueText(), "C#4");

    control ("BEND").setValue (0.5f, false);
    EXPECT_EQ (control ("BEND").valueText(), "+1 st");
    EXPECT_EQ (control ("VEL").valueText(), "108");
}

} // namespace
} // namespace velmora::test
