/*
 * Tests `HeldNotes` on its own, without a processor. The fixture owns the `lastNote` atomic and
 * the note mask, builds `HeldNotes` over them, and reads both after each call to see what changed.
 * `press` and `release` return a `VoiceCommand`, and `obey` applies it to a simulated voice note.
 * That note is passed back into the next `release`, so the tests can check that nothing is
 * replayed that is already sounding.
 */
#include "processor/HeldNotes.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora
{
// Readable failures for the command tables below.
void PrintTo (const HeldNotes::VoiceCommand& c, std::ostream* out)
{
    *out << "{action " << (int) c.action << ", note " << c.note << ", velocity " << c.velocity
         << ", legato " << c.legato << "}";
}
} // namespace velmora

namespace
{
using velmora::HeldNotes;
using Command = HeldNotes::VoiceCommand;
using Action = Command::Action;

// A default-constructed command means the voice should do nothing.
constexpr Command nothing {};
constexpr Command released { Action::release };
constexpr Command play (int note, float velocity, bool legato) { return { Action::play, note, velocity, legato }; }

struct HeldNotesFixture : ::testing::Test
{
    // The fields are declared before `held`, so they are constructed before `held` is built over
    // them.
    std::atomic<int> lastNote { -1 };
    HeldNotes::NoteMask mask {};
    HeldNotes held { lastNote, mask };
    int voiceNote = -1; // what a voice that obeys every command would play

    Command press (int note, float velocity, bool legato)
    {
        const auto command = held.press (note, velocity, legato);
        obey (command);
        return command;
    }

    Command release (int note)
    {
        // Passing the simulated voice note lets `release` skip a replay when the voice already
        // plays the note it would return to.
        const auto command = held.release (note, voiceNote);
        obey (command);
        return command;
    }

    // A command of nothing leaves the simulated voice unchanged.
    void obey (const Command& command)
    {
        if (command.action == Action::play)
            voiceNote = command.note;
        else if (command.action == Action::release)
            voiceNote = -1;
    }

    // Lists held notes in stored order, oldest first, as the re-press test shows.
    std::vector<int> collect() const
    {
        std::vector<int> result;
        for (int i = 0; i < held.count(); ++i)
            result.push_back (held.notes()[i].note);
        return result;
    }

    bool maskHas (int note) const { return ((mask[(size_t) note / 64].load() >> (note % 64)) & 1) != 0; }
};

TEST_F (HeldNotesFixture, ReleaseReturnsLegatoToTheNewestNoteStillHeldAtItsOwnVelocity)
{
    // The velocity and legato fields only matter for presses.
    struct Step { const char* what; bool isPress; int note; float velocity; bool legatoSwitch; Command expected; int lastNote; };
    const Step steps[] = {
        { "first press never glides", true, 60, 0.5f, true, play (60, 0.5f, false), 60 },
        { "second press glides with the switch on", true, 64, 0.9f, true, play (64, 0.9f, true), 64 },
        { "third press without the switch", true, 67, 0.7f, false, play (67, 0.7f, false), 67 },
        { "releasing an older key changes nothing audible", false, 64, 0, false, nothing, 67 },
        { "releasing the sounding key returns to 60, legato", false, 67, 0, false, play (60, 0.5f, true), 60 },
        { "releasing the last key releases the voice", false, 60, 0, false, released, -1 },
        { "a stray release with nothing held releases again", false, 72, 0, false, released, -1 },
    };

    // Steps run in order, and each step depends on the list the earlier steps left.
    for (const auto& s : steps)
    {
        const auto command = s.isPress ? press (s.note, s.velocity, s.legatoSwitch) : release (s.note);
        EXPECT_EQ (command, s.expected) << s.what;
        EXPECT_EQ (lastNote.load(), s.lastNote) << s.what;
    }
    EXPECT_EQ (held.count(), 0);
    EXPECT_EQ (mask[0].load() | mask[1].load(), 0u);
}

TEST_F (HeldNotesFixture, ReleaseDoesNotRetriggerWhatTheVoiceAlreadyPlays)
{
    press (60, 0.5f, false);
    press (64, 0.5f, false);
    voiceNote = 60; // the voice was moved elsewhere, e.g. straight from the editor
    // Releasing 64 would return to 60, but the voice already plays 60, so nothing is issued,
    // although `lastNote` still moves to 60.
    EXPECT_EQ (release (64), nothing);
    EXPECT_EQ (lastNote.load(), 60);
}

TEST_F (HeldNotesFixture, RepeatedPressKeepsOneEntryMovedToTheNewestPlace)
{
    press (60, 0.3f, true);
    press (64, 0.4f, true);
    // The re-press moves 60 to the newest place and takes its new velocity; 64 keeps its own
    // velocity of 0.4.
    EXPECT_EQ (press (60, 0.8f, true), play (60, 0.8f, true));
    EXPECT_EQ (collect(), (std::vector<int> { 64, 60 }));

    // Only one entry of 60: a single release of each empties the list.
    EXPECT_EQ (release (60), play (64, 0.4f, true));
    EXPECT_EQ (release (64), released);
    EXPECT_EQ (held.count(), 0);
}

TEST_F (HeldNotesFixture, RepressingTheOnlyHeldNoteGlides)
{
    press (60, 0.5f, true);
    // The note being re-pressed counts as already held, so the re-press is legato.
    EXPECT_EQ (press (60, 0.5f, true), play (60, 0.5f, true));
    EXPECT_EQ (held.count(), 1);
}

TEST_F (HeldNotesFixture, NotesOutsideTheMidiRangeAreIgnored)
{
    press (60, 0.5f, false);
    for (int note : { -1, 128, 1000 })
    {
        // These calls bypass the fixture's helpers, so the simulated voice note stays 60.
        EXPECT_EQ (held.press (note, 1.0f, true), nothing) << note;
        EXPECT_EQ (held.release (note, 60), nothing) << note;
    }
    EXPECT_EQ (collect(), (std::vector<int> { 60 }));
    EXPECT_EQ (lastNote.load(), 60);
}

TEST_F (HeldNotesFixture, AllNotesHeldKeepsTheListAndMaskConsistent)
{
    // 128 distinct presses fill the list to capacity and set every bit of both mask words.
    for (int note = 0; note < 128; ++note)
        press (note, 0.5f, false);
    ASSERT_EQ (held.count(), HeldNotes::capacity);
    EXPECT_EQ (mask[0].load(), ~0ull);
    EXPECT_EQ (mask[1].load(), ~0ull);

    // A full list still takes a note that is already in it, as the newest.
    EXPECT_EQ (press (5, 1.0f, true), play (5, 1.0f, true));
    EXPECT_EQ (held.count(), HeldNotes::capacity);
    EXPECT_EQ (held.notes()[127].note, 5);
    EXPECT_EQ (held.notes()[5].note, 6);

    // 127 now sits just before 5, so releasing it leaves 5 as the newest note and clears only its
    // own bit.
    release (127);
    EXPECT_FALSE (maskHas (127));
    EXPECT_TRUE (maskHas (126));
    EXPECT_EQ (lastNote.load(), 5);

    // `clear` empties the list and the mask and also resets `lastNote` to -1.
    held.clear();
    EXPECT_EQ (held.count(), 0);
    EXPECT_EQ (mask[0].load() | mask[1].load(), 0u);
    EXPECT_EQ (lastNote.load(), -1);
}

TEST_F (HeldNotesFixture, RemoveKeepsTheOrderOfTheOthers)
{
    for (int note : { 40, 50, 60, 70 })
        press (note, 0.5f, false);
    // `remove` is called directly, so no command reaches the simulated voice.
    held.remove (50);
    EXPECT_EQ (collect(), (std::vector<int> { 40, 60, 70 }));
    EXPECT_FALSE (maskHas (50));
    EXPECT_TRUE (maskHas (40) && maskHas (60) && maskHas (70));
}
} // namespace
