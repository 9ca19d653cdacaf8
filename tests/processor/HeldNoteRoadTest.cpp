/*
 * Drives the full processor through its note queue and checks how the held-note mask, `lastNote`
 * and the engine's voice respond. Each test enqueues note events and then calls `process`, which
 * applies the queue; `process (0)` applies it without rendering any audio. The tests cover legato
 * and envelope restarts, duplicate keys, latch, direct notes that skip the held list, perform
 * modes that take the notes away from the voice, flushes, `prepareToPlay` and clamping of note
 * numbers.
 */
#include "support/ProcessorFixture.h"

using velmora::test::ProcessorTest;

namespace
{
class HeldNoteRoad : public ProcessorTest
{
protected:
    bool isHeld (int note) const
    {
        // The mask is split into 64-bit words: `note / 64` picks the word and `note % 64` picks
        // the bit, so note 64 is bit 0 of word 1.
        return ((processor->heldNoteMask[(size_t) note / 64].load() >> (note % 64)) & 1) != 0;
    }

    // ORing both words gives zero only when no note in either word is held.
    std::uint64_t maskBits() const { return processor->heldNoteMask[0].load() | processor->heldNoteMask[1].load(); }
    int voiceNote() const { return processor->getEngine().currentNote(); }
};

TEST_F (HeldNoteRoad, VoiceFollowsTheNewestHeldNote)
{
    // Legato or not, the voice's note follows the newest key still held.
    for (float legato : { 0.0f, 1.0f })
    {
        setParameter ("legato", legato);
        processor->enqueueNoteOn (60, 0.5f);
        processor->enqueueNoteOn (64, 0.9f);
        process();
        EXPECT_EQ (voiceNote(), 64) << legato;
        EXPECT_EQ (processor->lastNote.load(), 64);
        EXPECT_TRUE (isHeld (60) && isHeld (64));

        processor->enqueueNoteOff (64);
        process();
        // Releasing the newest key returns the voice to the key pressed before it rather than
        // silencing the voice.
        EXPECT_EQ (voiceNote(), 60) << "back to the earlier key";
        EXPECT_EQ (processor->lastNote.load(), 60);
        EXPECT_FALSE (isHeld (64));

        processor->enqueueNoteOff (60);
        process();
        EXPECT_EQ (voiceNote(), -1);
        EXPECT_EQ (processor->lastNote.load(), -1);
        EXPECT_EQ (maskBits(), 0u);
    }
}

// A legato note leaves the amplifier envelope where it is; any other note
// restarts its attack. Zero-length blocks apply the queue without rendering,
// so the stage seen is the one the note-on left.
TEST_F (HeldNoteRoad, LegatoOnPressFollowsTheSwitchAndTheReturnIsAlwaysLegato)
{
    using Stage = velmora::dsp::Envelope::Stage;
    struct Case { float legatoSwitch; Stage afterSecondPress; };
    // With legato off the second press restarts the attack; with it on, the envelope stays in
    // sustain.
    const Case cases[] = { { 0.0f, Stage::attack }, { 1.0f, Stage::sustain } };

    for (const auto& c : cases)
    {
        setParameter ("legato", c.legatoSwitch);
        // Flushes anything left over from the previous case so that 60 is the only held key.
        processor->enqueueAllNotesOff();
        processor->enqueueNoteOn (60, 0.5f);
        // Forty full blocks are expected to carry the envelope into sustain; the ASSERT stops the
        // case if they do not.
        for (int block = 0; block < 40; ++block)
            process();
        ASSERT_EQ (voice().amplifierEnvelope().getStage(), Stage::sustain);

        processor->enqueueNoteOn (64, 0.9f);
        process (0);
        EXPECT_EQ (voiceNote(), 64);
        EXPECT_FLOAT_EQ (voice().velocityValue(), 0.9f);
        // A zero-length block renders nothing, so the envelope cannot have moved on from the stage
        // the press set.
        EXPECT_EQ (voice().amplifierEnvelope().getStage(), c.afterSecondPress) << "legato " << c.legatoSwitch;

        for (int block = 0; block < 40; ++block)
            process();
        processor->enqueueNoteOff (64);
        process (0);
        EXPECT_EQ (voiceNote(), 60);
        EXPECT_FLOAT_EQ (voice().velocityValue(), 0.5f) << "60 returns at its own velocity";
        // Whatever the switch says, returning to an earlier key keeps the envelope in sustain.
        EXPECT_EQ (voice().amplifierEnvelope().getStage(), Stage::sustain) << "the return glides, legato " << c.legatoSwitch;
    }
}

TEST_F (HeldNoteRoad, ARepeatedNoteIsHeldOnce)
{
    processor->enqueueNoteOn (60, 0.5f);
    // The second press of 60 adds no second entry, so the single note-off below empties the list.
    processor->enqueueNoteOn (60, 0.5f);
    processor->enqueueNoteOff (60);
    process();
    EXPECT_EQ (voiceNote(), -1) << "one note-off empties the list and releases the voice";
    EXPECT_EQ (maskBits(), 0u);
}

TEST_F (HeldNoteRoad, LatchKeepsNotesUntilItIsTurnedOff)
{
    // While latched, note-offs are ignored, so both keys stay held after their releases.
    processor->setLatchNotes (true);
    EXPECT_TRUE (processor->latchNotes.load());
    processor->enqueueNoteOn (60, 0.5f);
    processor->enqueueNoteOn (67, 0.5f);
    processor->enqueueNoteOff (60);
    processor->enqueueNoteOff (67);
    process();
    EXPECT_TRUE (isHeld (60) && isHeld (67));
    EXPECT_EQ (voiceNote(), 67);

    // Turning on a latch that is already on queues no flush, so the voice keeps playing 67.
    processor->setLatchNotes (true); // already on: nothing queued
    process();
    EXPECT_EQ (voiceNote(), 67);

    // Turning the latch off queues a flush, which the next `process` call applies.
    processor->setLatchNotes (false);
    EXPECT_FALSE (processor->latchNotes.load());
    process();
    EXPECT_EQ (maskBits(), 0u) << "unlatching flushes at the next block";
    EXPECT_EQ (processor->lastNote.load(), -1);
    EXPECT_EQ (voiceNote(), -1);

    // Turning an unset latch off queues no flush.
    processor->enqueueNoteOn (48, 0.5f);
    process();
    // The latch is already off here, so 48 stays held and keeps sounding.
    processor->setLatchNotes (false);
    process();
    EXPECT_EQ (voiceNote(), 48);
}

TEST_F (HeldNoteRoad, DirectNotesBypassTheHeldList)
{
    processor->enqueueNoteOn (60, 0.5f);
    // A direct note-off releases the voice whatever its number, but the held list still has 60.
    processor->enqueueDirectNoteOff (99); // the note number is not consulted
    process();
    EXPECT_EQ (voiceNote(), -1);
    EXPECT_TRUE (isHeld (60)) << "the held list still holds the key";
    EXPECT_EQ (processor->lastNote.load(), 60);

    // The out-of-range note 200 is clamped to 127, and a velocity of zero still plays the note.
    processor->enqueueDirectNoteOn (200, 0.0f);
    process();
    EXPECT_EQ (voiceNote(), 127) << "notes are clamped";
    EXPECT_EQ (processor->lastNote.load(), 60) << "direct notes leave the held state alone";
    EXPECT_FALSE (isHeld (127));
}

TEST_F (HeldNoteRoad, ThePerformEngineTakesTheHeldNotesInsteadOfTheVoice)
{
    struct Case { const char* what; float performMode; bool previewLoop; };
    const Case cases[] = {
        { "arpeggiator", 2.0f, false },
        { "sequencer", 1.0f, false },
        { "pattern preview loop with perform mode off", 0.0f, true },
    };
    for (const auto& c : cases)
    {
        setParameter ("performMode", c.performMode);
        processor->setPreviewLoop (c.previewLoop);
        processor->enqueueNoteOn (60, 0.5f);
        processor->enqueueNoteOn (64, 0.5f);
        // Pressing and releasing 64 leaves only 60 held, which the assertions below check for.
        processor->enqueueNoteOff (64);
        // A zero-length block applies the queue but gives the performance
        // engine no time to play: whatever sounds now came from the keys.
        process (0);
        EXPECT_EQ (voiceNote(), -1) << c.what;
        EXPECT_TRUE (isHeld (60)) << c.what;
        EXPECT_EQ (processor->lastNote.load(), 60) << c.what;

        // A flush clears the held notes and also turns the preview loop off.
        processor->enqueueAllNotesOff();
        process();
        EXPECT_FALSE (processor->isPreviewLoopOn()) << c.what << ": a flush stops the preview loop";
        EXPECT_EQ (maskBits(), 0u) << c.what;
    }
}

TEST_F (HeldNoteRoad, AllNotesOffClearsNotesLatchAndVoice)
{
    processor->setLatchNotes (true);
    processor->setPreviewLoop (false);
    processor->enqueueNoteOn (60, 0.5f);
    // The flush also turns the latch off, so the note-offs after it are honoured.
    processor->enqueueAllNotesOff();
    process();
    EXPECT_FALSE (processor->latchNotes.load());
    EXPECT_EQ (maskBits(), 0u);
    EXPECT_EQ (processor->lastNote.load(), -1);
    EXPECT_EQ (voiceNote(), -1);

    processor->enqueueNoteOn (62, 0.5f);
    processor->enqueueNoteOff (62);
    process();
    EXPECT_EQ (voiceNote(), -1) << "after the flush note-offs count again";
}

TEST_F (HeldNoteRoad, PrepareClearsHeldNotesButKeepsLatchAndPreviewLoop)
{
    processor->setLatchNotes (true);
    processor->enqueueNoteOn (60, 0.5f);
    process();
    processor->setPreviewLoop (true);

    // Re-preparing clears the held notes and `lastNote` but leaves the latch and preview-loop
    // flags as they were.
    processor->prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (maskBits(), 0u);
    EXPECT_EQ (processor->lastNote.load(), -1);
    EXPECT_TRUE (processor->latchNotes.load());
    EXPECT_TRUE (processor->isPreviewLoopOn());
}

TEST_F (HeldNoteRoad, EnqueuedNotesAreClampedIntoTheMidiRange)
{
    // -5 is clamped to 0 and 300 to 127; the out-of-range velocities (2.0 and NaN) are still
    // taken.
    processor->enqueueNoteOn (-5, 2.0f);
    processor->enqueueNoteOn (300, std::numeric_limits<float>::quiet_NaN());
    process();
    EXPECT_TRUE (isHeld (0) && isHeld (127));
    EXPECT_EQ (processor->lastNote.load(), 127);

    // 1000 is clamped to 127, so releasing it leaves 0 as the newest held note.
    processor->enqueueNoteOff (1000);
    process();
    EXPECT_EQ (processor->lastNote.load(), 0);
}
} // namespace
