/*
 * Drives PerformEngine through the PerformRig helper and checks the note events it produces on a
 * sample timeline, covering scale snapping, the step sequencer, the arpeggiator and alignment to
 * the host transport. Most tests build Scenario values: a setup runs before the first block, timed
 * actions change keys or settings mid-run, and the recorded on and off events must equal the
 * expected list exactly. Each scenario gets a fresh rig, so no state carries between them. The
 * expected sample times come from the 6000-sample sixteenth step.
 */
#include "processor/PerformEngine.h"
#include "support/PerformRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

using velmora::PatternStep;
using velmora::PerformEngine;
using velmora::PerformSettings;
using velmora::test::off;
using velmora::test::on;
using velmora::test::PerformRig;
using velmora::test::Played;
using velmora::test::rest;
using velmora::test::step;

namespace
{
// At 48 kHz and 120 bpm a 1/16 step is 6000 samples and a 1/4 step 24000.
constexpr int sixteenth = 6000;

// A performance from the first block on: settings, pattern and keys, what
// happens on the way, and every event expected on the sample timeline.
struct Scenario
{
    // Printed with a failing comparison so the broken scenario can be found.
    const char* name;
    // Runs once on the fresh rig before any block is processed.
    std::function<void (PerformRig&)> setup;
    // Applied by the rig when the run reaches each action's sample time.
    std::vector<PerformRig::Action> actions;
    std::int64_t totalSamples;
    std::vector<Played> expected;
    // Timed changes take effect at block boundaries, so several scenarios expect a note-off at the
    // first block start after the action.
    int blockSize = 512;
};

// Each scenario gets its own rig, so engine state never leaks from one to the next.
void expectScenarios (const std::vector<Scenario>& scenarios)
{
    for (const auto& s : scenarios)
    {
        PerformRig rig;
        s.setup (rig);
        EXPECT_EQ (rig.run (s.totalSamples, s.blockSize, s.actions), s.expected) << s.name;
    }
}

// The note is captured by value because the action runs later, during rig.run.
PerformRig::Action releaseAt (std::int64_t at, int note) { return { at, [note] (PerformRig& r) { r.release (note); } }; }
PerformRig::Action holdAt (std::int64_t at, int note, float velocity = 1.0f)
{
    return { at, [note, velocity] (PerformRig& r) { r.hold (note, velocity); } };
}

void sequencer (PerformRig& rig) { rig.settings.performMode = PerformSettings::sequencer; }
void arpeggiator (PerformRig& rig) { rig.settings.performMode = PerformSettings::arpeggiator; }

// Steps C, D, E and F; with key 60 held they play untransposed.
void fourStepPattern (PerformRig& rig) { rig.setPattern ({ step (60), step (62), step (64), step (65) }); }
} // namespace

//==============================================================================
TEST (ScaleSnapping, MovesToTheNearestAllowedPitchClassTheLowerOnATie)
{
    // Only the scale indices used below are named; 42 is outside them on purpose.
    enum Scale { chromatic = 0, major = 1, minor = 2, pentMajor = 9, pentMinor = 10, blues = 11 };
    struct Case { int note; int keyRoot; int scale; int expected; const char* why; };
    // Example: 63 is one semitone from both 62 and 64 in C major, so the lower one, 62, is chosen.
    const Case cases[] = {
        { 66, 0, major, 65, "F sharp in C major: F lies below" },
        { 63, 0, major, 62, "D sharp sits between D and E: the lower wins" },
        { 60, 0, major, 60, "an allowed note stays" },
        { 61, 2, minor, 60, "C sharp in D minor: C lies below" },
        { 66, 2, minor, 65, "F sharp in D minor: F" },
        { 62, 2, minor, 62, "the key root itself" },
        { 65, 0, pentMajor, 64, "F in C major pentatonic: E" },
        { 66, 0, pentMajor, 67, "F sharp in C major pentatonic: only G is one away" },
        { 62, 0, pentMinor, 63, "D in C minor pentatonic: E flat" },
        { 71, 9, blues, 72, "B in A blues: C" },
        { 127, 1, major, 126, "above the key's highest note it may move down" },
        { 200, 0, major, 127, "far above the MIDI range: limited" },
        { -3, 0, major, 0, "below the MIDI range" },
        { 130, 0, chromatic, 127, "chromatic only limits" },
        { -1, 0, chromatic, 0, "chromatic only limits" },
        { 61, 0, 42, 61, "an unknown scale is chromatic" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (velmora::snapToScale (c.note, c.keyRoot, velmora::maskForScale (c.scale)), c.expected) << c.why;

    // Mask 0 has no pitch class set and is treated as allowing all of them.
    EXPECT_EQ (velmora::snapToScale (61, 0, 0), 61) << "an empty mask allows everything";
}

TEST (ScaleSnapping, EveryScaleMaskHoldsExactlyItsPitchClasses)
{
    struct Row { int index; std::vector<int> pitchClasses; };
    // Indices 0, 12 and -1 all give the full twelve-class mask, so an unknown index behaves as
    // chromatic.
    const Row rows[] = {
        { 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, { 1, { 0, 2, 4, 5, 7, 9, 11 } },
        { 2, { 0, 2, 3, 5, 7, 8, 10 } },  { 3, { 0, 2, 3, 5, 7, 8, 11 } },  { 4, { 0, 2, 3, 5, 7, 9, 10 } },
        { 5, { 0, 1, 3, 5, 7, 8, 10 } },  { 6, { 0, 2, 4, 6, 7, 9, 11 } },  { 7, { 0, 2, 4, 5, 7, 9, 10 } },
        { 8, { 0, 1, 3, 5, 6, 8, 10 } },  { 9, { 0, 2, 4, 7, 9 } },         { 10, { 0, 3, 5, 7, 10 } },
        { 11, { 0, 3, 5, 6, 7, 10 } },    { 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { -1, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    };
    for (const auto& row : rows)
    {
        // Bit pc marks pitch class pc as allowed; for example {0,2,4,7,9} gives 1+4+16+128+512 =
        // 661.
        int mask = 0;
        for (int pc : row.pitchClasses)
            mask |= 1 << pc;
        EXPECT_EQ (velmora::maskForScale (row.index), mask) << "scale " << row.index;
    }
    // Unknown divisions such as 7 or -1 give one beat per step.
    EXPECT_EQ (velmora::beatsForDivision (7), 1.0) << "an unknown division plays quarter notes";
    EXPECT_EQ (velmora::beatsForDivision (-1), 1.0);
}

//==============================================================================
TEST (Sequencer, PlaysThePatternTransposedByTheNewestKey)
{
    // Trace of the first scenario: the newest key is 62, so steps move by +2 to 62, 63, rest, 66;
    // C major snaps 63 down to 62 on the tie and 66 to 65, and the rest at 18000 only ends the
    // note.
    const std::vector<Scenario> scenarios = {
        { "the first step sounds one step after the start; rests end the note; notes snap to C major",
          [] (PerformRig& r) {
              sequencer (r);
              r.settings.scaleMask = velmora::maskForScale (1);
              r.setPattern ({ step (60), step (61), rest(), step (64) });
              r.hold (70);
              r.hold (62); // the newest key transposes, +2
          },
          {}, 30720,
          { on (6000, 62, 0.72f), off (12000, 62), on (12000, 62, 0.72f), off (18000, 62), on (24000, 65, 0.72f),
            off (30000, 65), on (30000, 62, 0.72f) } },

        { "a tie holds a repeated note and retriggers a different one",
          [] (PerformRig& r) {
              sequencer (r);
              // Step 1 is tied and repeats 60, so the first note lasts until 18000; step 3 is tied
              // but changes to 64, so it retriggers at 24000.
              r.setPattern ({ step (60), step (60, true), step (62), step (64, true) });
              r.hold (60);
          },
          {}, 30720,
          { on (6000, 60, 0.72f), off (18000, 60), on (18000, 62, 0.72f), off (24000, 62), on (24000, 64, 0.72f),
            off (30000, 64), on (30000, 60, 0.72f) } },

        { "velocity is step x key, accents x1.5, clamped",
          [] (PerformRig& r) {
              sequencer (r);
              // Arguments read as note, tie, accent and velocity: 0.5 x 0.8 x 1.5 = 0.6, while 0.9
              // x 0.8 x 1.5 = 1.08 is clamped to 1.0, and 0.01 x 0.8 = 0.008 is raised to 0.05.
              r.setPattern ({ step (60, false, true, 0.5f), step (60, false, true, 0.9f), step (60, false, false, 0.01f) });
              r.hold (60, 0.8f);
          },
          {}, 18432,
          { on (6000, 60, 0.6f), off (12000, 60), on (12000, 60, 1.0f), off (18000, 60), on (18000, 60, 0.05f) } },

        { "the preview loop plays with the perform mode off and no key, at velocity reference 0.85",
          [] (PerformRig& r) {
              r.engine.setPreviewLoop (true);
              // 0.72 x 0.85 = 0.612 for a plain step, and with the accent 0.612 x 1.5 = 0.918.
              r.setPattern ({ step (60, false, true), step (60) });
          },
          {}, 18432,
          { on (6000, 60, 0.918f), off (12000, 60), on (12000, 60, 0.612f), off (18000, 60), on (18000, 60, 0.918f) } },

        { "a step velocity that is not a number plays as 0.72",
          [] (PerformRig& r) {
              sequencer (r);
              r.engine.pattern().setStep (0, 60, 0, std::numeric_limits<float>::quiet_NaN());
              // A one-step pattern, so only that step sounds within the 6144 samples.
              r.engine.pattern().setStepCount (1);
              r.hold (60);
          },
          {}, 6144, { on (6000, 60, 0.72f) } },

        { "a new key only transposes without retrigger",
          [] (PerformRig& r) { sequencer (r); fourStepPattern (r); r.hold (60); },
          { holdAt (15360, 64) }, 18432,
          { on (6000, 60, 0.72f), off (12000, 60), on (12000, 62, 0.72f), off (18000, 62), on (18000, 68, 0.72f) } },

        { "with retrigger a new key restarts the pattern at once",
          [] (PerformRig& r) { sequencer (r); r.settings.sequencerRetrigger = true; fourStepPattern (r); r.hold (60); },
          { holdAt (15360, 64) }, 22016,
          { on (6000, 60, 0.72f), off (12000, 60), on (12000, 62, 0.72f), off (15360, 62), on (15360, 64, 0.72f),
            off (21360, 64), on (21360, 66, 0.72f) } },

        { "switching the perform mode off ends the note at the next block",
          [] (PerformRig& r) { sequencer (r); fourStepPattern (r); r.hold (60); },
          { { 8192, [] (PerformRig& r) { r.settings.performMode = PerformSettings::off; } } }, 12288,
          { on (6000, 60, 0.72f), off (8192, 60) } },
    };
    // In the retrigger scenario, pressing 64 at 15360 restarts at step 0 right there: 60+4 sounds
    // at 15360 and step 1, 62+4 = 66, one sixteenth later at 21360. Without retrigger the grid is
    // unchanged and only step 2 moves, to 64+4 = 68.
    expectScenarios (scenarios);
}

TEST (Sequencer, ReleasingTheKeysFollowsTheHoldReleaseMode)
{
    // Finish loop, released after step 5 of 16: steps 6..15 play untransposed
    // at velocity reference 0.85, and the note ends where the pattern wraps.
    std::vector<Played> finishLoop;
    for (int k = 0; k < 16; ++k)
    {
        // The release at 36352 falls after step 5's note at 36000, so steps 0..5 are still
        // transposed.
        const bool stillHeld = k <= 5;
        // Key 72 transposes by +12 while held; from step 6 on the notes play as written.
        const int note = 48 + k + (stillHeld ? 12 : 0);
        // Each note ends where the next begins, which is why the previous note is looked up here.
        if (k > 0)
            finishLoop.push_back (off (sixteenth * (k + 1), finishLoop.back().note));
        // Step k sounds at (k+1) sixteenths because the first step comes one step after the start.
        finishLoop.push_back (on (sixteenth * (k + 1), note, stillHeld ? 0.72f : 0.612f));
    }
    // The last step, 48+15 = 63, ends at 17 x 6000 = 102000, where the pattern would wrap, and
    // nothing plays after it.
    finishLoop.push_back (off (17 * sixteenth, 63));

    // With stop, the release at 12288 ends the note at once instead of waiting for a step
    // boundary.
    const std::vector<Scenario> scenarios = {
        { "stop ends the note at once",
          [] (PerformRig& r) { sequencer (r); fourStepPattern (r); r.hold (60); },
          { releaseAt (12288, 60) }, 24576,
          { on (6000, 60, 0.72f), off (12000, 60), on (12000, 62, 0.72f), off (12288, 62) } },

        { "finish loop plays to the end of the pattern, then stays stopped",
          [] (PerformRig& r) {
              sequencer (r);
              r.settings.holdReleaseMode = PerformSettings::finishLoop;
              for (int i = 0; i < 16; ++i)
                  r.engine.pattern().setStep (i, 48 + i, 0, 0.72f);
              r.hold (72);
          },
          { releaseAt (36352, 72) }, 130048, finishLoop },

        { "a key pressed during the run-out keeps the pattern going past its end",
          [] (PerformRig& r) {
              sequencer (r);
              r.settings.holdReleaseMode = PerformSettings::finishLoop;
              fourStepPattern (r);
              // Released at 6144, step 1 at 12000 plays untransposed at 0.612; the key pressed
              // again at 12288 restores velocity 0.72 from step 2 on, and the pattern carries on
              // past its wrap at 30000.
              r.hold (60);
          },
          { releaseAt (6144, 60), holdAt (12288, 60) }, 36352,
          { on (6000, 60, 0.72f), off (12000, 60), on (12000, 62, 0.612f), off (18000, 62), on (18000, 64, 0.72f),
            off (24000, 64), on (24000, 65, 0.72f), off (30000, 65), on (30000, 60, 0.72f), off (36000, 60),
            on (36000, 62, 0.72f) } },

        { "latch plays on untransposed",
          [] (PerformRig& r) {
              sequencer (r);
              r.settings.holdReleaseMode = PerformSettings::latch;
              r.setPattern ({ step (60), step (62) });
              // Key 64 gives +4 while held; after the release at 12288, steps from 18000 on play
              // 60 and 62 as written at 0.612.
              r.hold (64);
          },
          { releaseAt (12288, 64) }, 24576,
          { on (6000, 64, 0.72f), off (12000, 64), on (12000, 66, 0.72f), off (18000, 66), on (18000, 60, 0.612f),
            off (24000, 60), on (24000, 62, 0.612f) } },
    };
    expectScenarios (scenarios);
}

TEST (Sequencer, ShowsTheStepAndNoteItPlays)
{
    PerformRig rig;
    sequencer (rig);
    rig.setPattern ({ step (60), rest(), step (67) });
    rig.hold (60);
    // Nothing is shown before the first block runs.
    EXPECT_EQ (rig.engine.shownStep(), -1);

    struct Check { std::int64_t until; int step; int note; };
    // Each check gives an absolute sample count: before 6000 nothing has played; after the rest
    // step the step index shows but the note is -1.
    const Check checks[] = { { 5632, -1, -1 }, { 6144, 0, 60 }, { 12288, 1, -1 }, { 18432, 2, 67 } };
    for (const auto& c : checks)
    {
        // rig.clock counts the samples run so far, so this advances exactly to c.until.
        rig.run (c.until - rig.clock, 512);
        EXPECT_EQ (rig.engine.shownStep(), c.step) << c.until;
        EXPECT_EQ (rig.engine.shownNote(), c.note) << c.until;
    }

    // Turning the mode off clears both shown values within one block.
    rig.settings.performMode = PerformSettings::off;
    rig.run (512, 512);
    EXPECT_EQ (rig.engine.shownStep(), -1);
    EXPECT_EQ (rig.engine.shownNote(), -1);
}

//==============================================================================
TEST (Arpeggiator, CyclesThroughTheHeldNotesByMode)
{
    struct Case { const char* name; int mode; int octaves; std::vector<int> held; std::vector<int> expected; };
    const Case cases[] = {
        { "up", PerformSettings::up, 2, { 67, 60, 64 }, { 60, 64, 67, 72, 76, 79, 60 } },
        { "as played", PerformSettings::asPlayed, 2, { 67, 60, 64 }, { 67, 60, 64, 79, 72, 76, 67 } },
        { "down", PerformSettings::down, 2, { 67, 60, 64 }, { 67, 64, 60, 79, 76, 72, 67 } },
        { "up-down turns at the top, changing octave there", PerformSettings::upDown, 2, { 60, 64, 67 },
          { 60, 64, 67, 76, 72, 76, 79, 64, 60, 64, 67 } },
        { "up-down with two notes plays like up", PerformSettings::upDown, 2, { 60, 64 }, { 60, 64, 72, 76, 60, 64 } },
        { "four octaves, limited to the MIDI range", PerformSettings::up, 4, { 120 }, { 120, 127, 127, 127, 120 } },
        { "only the 16 oldest of 20 notes", PerformSettings::up, 1,
          { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59 },
          { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 40 } },
    };
    for (const auto& c : cases)
    {
        PerformRig rig;
        arpeggiator (rig);
        rig.settings.arpMode = c.mode;
        rig.settings.arpOctaves = c.octaves;
        for (int note : c.held)
            rig.hold (note);
        // The first arpeggio note sounds at sample 0, so n notes fit in (n-1) sixteenths plus one
        // sample.
        EXPECT_EQ (rig.playedNotes ((std::int64_t) (c.expected.size() - 1) * sixteenth + 1), c.expected) << c.name;
    }
}

TEST (Arpeggiator, SnapsEveryNoteToTheKey)
{
    PerformRig rig;
    arpeggiator (rig);
    rig.settings.keyRoot = 2; // D minor
    rig.settings.scaleMask = velmora::maskForScale (2);
    rig.settings.arpOctaves = 2;
    rig.hold (61);
    rig.hold (66);
    // 61 snaps to 60 and 66 to 65 in D minor, and the second octave adds 12 to give 72 and 77.
    EXPECT_EQ (rig.playedNotes (4 * sixteenth + 1), (std::vector<int> { 60, 65, 72, 77, 60 }));
}

TEST (Arpeggiator, GateAndSwingShapeEachNote)
{
    // Each arpeggio note ends 3000 samples, half a 6000-sample step, after it starts, and its
    // velocity is the key's. Swing 0.5 delays odd steps by 0.5 / 2 x 6000 = 1500, so 7500 instead
    // of 6000, while step 2 stays at 12000. A full gate ends each note exactly as the next starts.
    // At 1e9 bpm a step is shorter than a sample and nothing sounds.
    const std::vector<Scenario> scenarios = {
        { "a gate ends its note before the next step in the same block",
          [] (PerformRig& r) { arpeggiator (r); r.hold (60, 0.8f); r.hold (64, 0.8f); },
          {}, 16384,
          { on (0, 60, 0.8f), off (3000, 60), on (6000, 64, 0.8f), off (9000, 64), on (12000, 60, 0.8f), off (15000, 60) },
          8192 },

        { "releasing every key ends the note at the next block",
          [] (PerformRig& r) { arpeggiator (r); r.hold (60); r.hold (64); },
          { releaseAt (13312, 60), releaseAt (13312, 64) }, 20480,
          { on (0, 60, 1.0f), off (3000, 60), on (6000, 64, 1.0f), off (9000, 64), on (12000, 60, 1.0f), off (13312, 60) } },

        { "swing delays every other step and the next comes back on time",
          [] (PerformRig& r) { arpeggiator (r); r.settings.arpSwing = 0.5f; r.hold (60); r.hold (64); },
          {}, 30720,
          { on (0, 60, 1.0f), off (3000, 60), on (7500, 64, 1.0f), off (10500, 64), on (12000, 60, 1.0f), off (15000, 60),
            on (19500, 64, 1.0f), off (22500, 64), on (24000, 60, 1.0f), off (27000, 60) } },

        { "a full gate lasts until the next note",
          [] (PerformRig& r) { arpeggiator (r); r.settings.arpGate = 1.0f; r.hold (60); r.hold (64); },
          {}, 12288,
          { on (0, 60, 1.0f), off (6000, 60), on (6000, 64, 1.0f), off (12000, 64), on (12000, 60, 1.0f) } },

        { "a step shorter than a sample plays nothing",
          [] (PerformRig& r) { arpeggiator (r); r.tempo = 1.0e9; r.hold (60); },
          {}, 4096, {} },
    };
    // The first scenario runs in 8192-sample blocks, so the off at 3000 and the on at 6000 both
    // happen within one block.
    expectScenarios (scenarios);
}

TEST (Arpeggiator, AGateEndingOnTheBlockEndClosesAtTheNextBlocksFirstSample)
{
    PerformRig rig;
    arpeggiator (rig);
    rig.settings.arpGate = 0.25f; // 1500 samples of a 6000-sample step
    rig.hold (60);

    PerformEngine::EventBlock events {};
    // process is called directly here, so the rig's settings are handed to the engine first.
    rig.engine.setSettings (rig.settings);
    // The return value is the number of events written; the first 1500-sample block holds only the
    // note-on, at its first sample.
    ASSERT_EQ (rig.engine.process (1500, rig.held.data(), 1, events), 1);
    EXPECT_EQ (events[0], (velmora::PerformEvent { 0, 0, 60, 1.0f }));

    // The gate ends exactly at sample 1500, the block's end, so the off appears at offset 0 of the
    // next block rather than in the first.
    ASSERT_EQ (rig.engine.process (1500, rig.held.data(), 1, events), 1);
    EXPECT_EQ (events[0], (velmora::PerformEvent { 1, 0, 60, 0.0f }));
}

TEST (Arpeggiator, PlaysTheSameNotesAtEveryBlockSize)
{
    struct Case { const char* name; std::function<void (PerformRig&)> setup; std::int64_t length; int gateSamples; };
    const Case cases[] = {
        { "up-down over two octaves, swing, a fractional step length",
          [] (PerformRig& r) {
              r.tempo = 133.0;
              r.settings.arpDivision = 5; // 1/16t
              r.settings.arpMode = PerformSettings::upDown;
              r.settings.arpOctaves = 2;
              r.settings.arpGate = 0.7f;
              r.settings.arpSwing = 0.3f;
              r.hold (64);
              r.hold (60);
              r.hold (67);
          },
          200000, -1 },
        { "gate 0.05 at 1/32 and 240 bpm: 75 samples from each note-on",
          [] (PerformRig& r) {
              r.tempo = 240.0;
              // At 240 bpm a 1/32 step is 1500 samples, and 0.05 of it is 75.
              r.settings.arpDivision = 6;
              r.settings.arpGate = 0.05f;
              r.hold (60);
              r.hold (63);
          },
          60000, 75 },
    };

    for (const auto& c : cases)
    {
        std::vector<std::vector<Played>> runs;
        // 32, 512 and 4096 are run to check that block size never moves an event.
        for (int blockSize : { 32, 512, 4096 })
        {
            PerformRig rig;
            arpeggiator (rig);
            c.setup (rig);
            runs.push_back (rig.run (c.length, blockSize));
        }
        // At least 40 events are needed so the comparisons below cover many steps.
        ASSERT_GT (runs[0].size(), 40u) << c.name;
        EXPECT_EQ (runs[1], runs[0]) << c.name << ": 512 against 32";
        EXPECT_EQ (runs[2], runs[0]) << c.name << ": 4096 against 32";

        // Events alternate on, off: each even index must be a note-on whose off comes exactly
        // gateSamples later.
        if (c.gateSamples > 0)
            for (size_t i = 0; i + 1 < runs[0].size(); i += 2)
            {
                ASSERT_EQ (runs[0][i].kind, 0);
                EXPECT_EQ (runs[0][i + 1], off (runs[0][i].at + c.gateSamples, runs[0][i].note)) << c.name;
            }
    }
}

TEST (Arpeggiator, RandomModeStaysInTheHeldNotesAndOctavesAndSwingsLikeTheOthers)
{
    PerformRig rig;
    arpeggiator (rig);
    rig.settings.arpMode = PerformSettings::random;
    rig.settings.arpOctaves = 3;
    rig.settings.arpSwing = 0.75f;
    rig.hold (60);
    rig.hold (64);
    rig.hold (67);

    std::set<int> heard;
    std::int64_t stepIndex = 0;
    for (const auto& p : rig.run (300 * sixteenth, 512))
    {
        if (p.kind != 0)
            continue;
        // Odd steps late by 0.75 / 2 of a step; the average tempo stays.
        EXPECT_EQ (p.at, stepIndex * sixteenth + (stepIndex % 2 != 0 ? 2250 : 0)) << "step " << stepIndex;
        ++stepIndex;
        heard.insert (p.note);
    }
    // Three octaves of 60, 64 and 67 give nine pitches, and all nine must be heard within 300
    // steps.
    EXPECT_EQ (heard, (std::set<int> { 60, 64, 67, 72, 76, 79, 84, 88, 91 }));
}

TEST (Arpeggiator, KeepsAtMost64EventsPerBlockAndPlaysOnCorrectly)
{
    // At 960 bpm a 1/32 step is 375 samples: a 16384-sample block holds 44
    // notes, 88 events.
    auto fastArpeggio = [] (PerformRig& r) {
        arpeggiator (r);
        r.tempo = 960.0;
        r.settings.arpDivision = 6;
        r.hold (60);
        r.hold (64);
    };

    PerformRig reference;
    fastArpeggio (reference);
    // Small 256-sample blocks never fill the event buffer, so this run holds every event.
    const auto expected = reference.run (16384 + 4096, 256);

    PerformRig rig;
    fastArpeggio (rig);
    const auto first = rig.run (16384, 16384);
    // A single 16384-sample block would produce 88 events but keeps only maxEventsPerBlock, 64 of
    // them.
    ASSERT_EQ (first.size(), (size_t) PerformEngine::maxEventsPerBlock);
    EXPECT_EQ (first, std::vector<Played> (expected.begin(), expected.begin() + 64)) << "the earliest events, in time order";

    const auto second = rig.run (4096, 4096);
    std::vector<Played> expectedSecond;
    for (const auto& p : expected)
        if (p.at >= 16384)
            expectedSecond.push_back (p);
    // Every event from 16384 on matches the reference, so the dropped ones do not shift the
    // timeline.
    EXPECT_EQ (second, expectedSecond) << "the dropped events do not disturb the next block";
}

//==============================================================================
TEST (Transport, AStartAlignsTheStepGridToTheHostPosition)
{
    auto quarterPattern = [] (PerformRig& r) {
        sequencer (r);
        // At 120 bpm one step per beat is 24000 samples, so step i falls on beat i.
        r.settings.patternDivision = 0; // 1/4: 24000 samples
        for (int i = 0; i < 16; ++i)
            r.engine.pattern().setStep (i, 48 + i, 0, 0.72f);
        r.engine.pattern().setStepCount (16);
    };
    auto startAt = [] (std::int64_t at, double position) {
        // The position is in beats; the rig applies it at the given sample.
        return PerformRig::transportAt (at, [position] (PerformRig& r) { r.playing = true; r.position = position; });
    };
    auto stopAt = [] (std::int64_t at) { return PerformRig::transportAt (at, [] (PerformRig& r) { r.playing = false; }); };

    // At 2.3 the next beat, 3, is 0.7 x 24000 = 16800 samples away, so step 3 (note 51) lands at
    // 18848. Position 17.5 wraps to 1.5 in 16 steps, so step 2 comes 12000 samples later. After
    // the restart at 5.5, beat 6 is 12000 samples away, so step 6 (note 54) sounds at 52960.
    const std::vector<Scenario> scenarios = {
        { "running, start at 2.3: step 2 is skipped and step 3 lands on beat 3",
          [=] (PerformRig& r) { quarterPattern (r); r.hold (60); },
          { startAt (2048, 2.3) }, 43008,
          { on (2048 + 16800, 51, 0.72f), off (42848, 51), on (42848, 52, 0.72f) } },

        { "running, start exactly on beat 2: step 2 sounds at the start",
          [=] (PerformRig& r) { quarterPattern (r); r.hold (60); },
          { startAt (2048, 2.0) }, 50176,
          { on (2048, 50, 0.72f), off (26048, 50), on (26048, 51, 0.72f), off (50048, 51), on (50048, 52, 0.72f) } },

        { "the step index wraps at the pattern length",
          [=] (PerformRig& r) { quarterPattern (r); r.hold (60); },
          { startAt (2048, 17.5) }, 38400,
          { on (2048 + 12000, 50, 0.72f), off (38048, 50), on (38048, 51, 0.72f) } },

        { "a sequencer starting with the transport plays its first step on the next boundary",
          [=] (PerformRig& r) { quarterPattern (r); },
          { startAt (2048, 2.3), holdAt (2048, 60) }, 26112,
          { on (2048 + 16800, 48, 0.72f) } },

        { "a stop and a new start align again, replacing the step in waiting",
          [=] (PerformRig& r) { quarterPattern (r); r.hold (60); },
          { startAt (1024, 0.0), stopAt (30720), startAt (40960, 5.5) }, 53248,
          { on (1024, 48, 0.72f), off (25024, 48), on (25024, 49, 0.72f), off (52960, 49), on (52960, 54, 0.72f) } },

        { "the arpeggiator aligns to its own rate",
          [=] (PerformRig& r) { arpeggiator (r); r.hold (60); r.hold (64); },
          { startAt (2048, 0.6) }, 11776,
          { on (0, 60, 1.0f), off (3000, 60), on (5648, 64, 1.0f), off (8648, 64), on (11648, 60, 1.0f) } },
    };
    // For the arpeggiator a step is a quarter beat, so from 0.6 the next boundary at 0.75 is 0.15
    // x 24000 = 3600 samples after 2048, which gives 5648.
    expectScenarios (scenarios);
}

TEST (Transport, ShowsTheAlignedStepAtOnce)
{
    PerformRig rig;
    sequencer (rig);
    rig.settings.patternDivision = 0;
    rig.hold (60);
    // The rig runs stopped first, so the start at 2.3 happens mid-timeline.
    rig.run (2048, 512);
    rig.playing = true;
    rig.position = 2.3;
    rig.run (512, 512);
    // The shown step is 2, the step containing position 2.3, although step 3 is the next to sound.
    EXPECT_EQ (rig.engine.shownStep(), 2);
}
