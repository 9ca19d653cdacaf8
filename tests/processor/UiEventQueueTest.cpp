/*
 * Tests the fixed-size queue that carries editor events to the processor. It holds up to 255
 * events, refuses further pushes, and keeps first-in-first-out order across wrap-around. Events
 * pushed during a drain wait for the next drain, and one producer thread with one consumer thread
 * loses and reorders nothing. The processor tests check that enqueued notes and controller moves
 * take effect at the next processed block, with values clamped.
 */
#include "processor/UiEventQueue.h"
#include "support/ProcessorFixture.h"

#include <thread>
#include <vector>

using velmora::test::ProcessorTest;

namespace
{
using velmora::UiEvent;
using velmora::UiEventQueue;

// Keeps only each event's note field, in the order drain hands the events over.
std::vector<int> drainNotes (UiEventQueue& queue)
{
    std::vector<int> notes;
    queue.drain ([&] (const UiEvent& event) { notes.push_back (event.note); });
    return notes;
}

TEST (UiEventQueue, HoldsAtMost255EventsAndDropsTheRest)
{
    UiEventQueue queue;
    int accepted = 0;
    // After 255 pushes, push returns false, so accepted counts 255 of the 300.
    for (int i = 0; i < 300; ++i)
        accepted += queue.push ({ UiEvent::noteOn, i, 0.5f }) ? 1 : 0;
    EXPECT_EQ (accepted, 255);

    const auto notes = drainNotes (queue);
    ASSERT_EQ (notes.size(), 255u);
    // The kept events are the first 255 in push order, so refused pushes overwrite nothing already
    // queued.
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ (notes[(size_t) i], i);

    EXPECT_TRUE (drainNotes (queue).empty());
    EXPECT_TRUE (queue.push ({ UiEvent::noteOff, 7, 0.0f })) << "a drained queue takes events again";
}

TEST (UiEventQueue, KeepsOrderAcrossTheWrapAround)
{
    UiEventQueue queue;
    int next = 0, expected = 0;
    // Each round of 200 pushes fits under the 255 limit, but over 5 rounds (1000 events) the
    // positions pass the end of storage several times, so order must survive the wrap.
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE (queue.push ({ UiEvent::noteOn, next++, 0.0f }));
        for (int note : drainNotes (queue))
            ASSERT_EQ (note, expected++);
    }
    EXPECT_EQ (expected, next);
}

TEST (UiEventQueue, EventsPushedDuringADrainWaitForTheNextOne)
{
    UiEventQueue queue;
    queue.push ({ UiEvent::noteOn, 1, 0.0f });
    std::vector<int> seen;
    // The callback pushes note+1 while draining; seen stays {1}, so the drain does not pick up
    // that event.
    queue.drain ([&] (const UiEvent& event) {
        seen.push_back (event.note);
        queue.push ({ UiEvent::noteOn, event.note + 1, 0.0f });
    });
    EXPECT_EQ (seen, std::vector<int> { 1 });
    EXPECT_EQ (drainNotes (queue), std::vector<int> { 2 });
}

TEST (UiEventQueue, OneProducerAndOneConsumerThreadLoseAndReorderNothing)
{
    UiEventQueue queue;
    constexpr int count = 200000;

    std::thread producer ([&] {
        for (int i = 0; i < count; ++i)
            while (! queue.push ({ UiEvent::pitchBend, i, (float) i }))
                std::this_thread::yield();
    });

    int expected = 0;
    bool intact = true;
    while (expected < count && intact)
        queue.drain ([&] (const UiEvent& event) {
            // Once one event mismatches, intact stays false and the loop ends, leaving expected
            // near the first bad event.
            intact = intact && event.note == expected && event.value == (float) expected && event.kind == UiEvent::pitchBend;
            ++expected;
        });
    producer.join();

    EXPECT_TRUE (intact) << "first bad event near " << expected;
    EXPECT_EQ (expected, count);
}

//==============================================================================
// The processor's side: what the editor pushes is applied at the next block.

TEST_F (ProcessorTest, Only255Of300QueuedEventsApplyAndInOrder)
{
    // 128 note-ons, then 127 note-offs (every note but 127): only the order
    // "all ons, then the offs" leaves exactly note 127 held. The 45 further
    // note-ons do not fit and must be lost.
    for (int note = 0; note < 128; ++note)
        processor->enqueueNoteOn (note, 0.8f);
    // 128 ons plus 127 offs make exactly 255 events, so all 45 ons pushed after them are refused.
    for (int note = 0; note < 127; ++note)
        processor->enqueueNoteOff (note);
    for (int note = 0; note < 45; ++note)
        processor->enqueueNoteOn (note, 0.8f);

    process();
    EXPECT_EQ (processor->lastNote.load(), 127);
    EXPECT_EQ (processor->heldNoteMask[0].load(), 0u);
    // Note 127 is bit 63 of the second word, since 127 - 64 = 63.
    EXPECT_EQ (processor->heldNoteMask[1].load(), 1ull << 63);
    EXPECT_EQ (processor->getEngine().currentNote(), 127);

    process();
    EXPECT_EQ (processor->heldNoteMask[0].load(), 0u) << "the dropped events never arrive";

    processor->enqueueNoteOn (5, 0.8f);
    process();
    EXPECT_EQ (processor->lastNote.load(), 5) << "the queue takes events again once drained";
}

TEST_F (ProcessorTest, QueuedControllerEventsAreClampedAndReachTheVoice)
{
    // Bend 1.0 gives wheel 16383, which is 8191 above the 8192 centre, so 8191/8192 × 2 semitones;
    // 5.0 clamps to 1.0, and NaN ends at centre.
    struct Case { float bend; float bendSemitones; };
    // The wheel position is bend x 8191 + 8192; the voice shows it as +-2 semitones of 8192.
    const Case bends[] = {
        { 1.0f, 8191.0f / 8192.0f * 2.0f },
        { -1.0f, -8191.0f / 8192.0f * 2.0f },
        { 0.0f, 0.0f },
        { 5.0f, 8191.0f / 8192.0f * 2.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const auto& c : bends)
    {
        processor->enqueuePitchBend (c.bend);
        process();
        EXPECT_FLOAT_EQ (voice().pitchBendSemitones, c.bendSemitones) << c.bend;
    }

    struct Level { float in; float out; };
    const Level levels[] = { { 0.25f, 0.25f }, { 1.5f, 1.0f }, { -0.5f, 0.0f } };
    for (const auto& l : levels)
    {
        processor->enqueueModWheel (l.in);
        // Pressure gets the complement, so input 1.5 sends -0.5, which clamps to 0, and input -0.5
        // sends 1.5, which clamps to 1.
        processor->enqueuePressure (1.0f - l.in);
        process();
        EXPECT_FLOAT_EQ (voice().modWheel.load(), l.out) << l.in;
        EXPECT_FLOAT_EQ (voice().pressure.load(), juce::jlimit (0.0f, 1.0f, 1.0f - l.in)) << l.in;
    }
}
} // namespace
