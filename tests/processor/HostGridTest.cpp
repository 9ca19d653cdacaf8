/*
 * Tests that the perform engine's pattern sequencer and arpeggiator put their note-ons on the
 * host's 1/16 grid across many kinds of host transport. perform() and holdKeys() set up a
 * PerformRig, a Transport's setup and timed actions drive it through rig.run in blocks of a chosen
 * size, and expectOnTheHostGrid compares the note-ons from a checking sample on against
 * rig.hostGrid. transports() builds its list once and the first test runs each entry in both modes
 * at three block sizes. Later tests cover a position far into a project, keys pressed between or
 * on boundaries, and a finish-loop run-out after the host locates.
 */
#include "processor/PerformEngine.h"
#include "support/PerformRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

using velmora::PerformSettings;
using velmora::test::GridStep;
using velmora::test::PerformRig;
using velmora::test::Played;

namespace
{
// At 48 kHz and 120 bpm a quarter note is 24000 samples, a 1/16 step 6000.
constexpr std::int64_t quarterNote = 24000;
// The grid step handed to hostGrid, in quarter notes: a quarter of a beat, 6000 samples at 120
// bpm.
constexpr double sixteenthBeats = 0.25;
// All 16 steps are filled, and the pattern check wraps grid indices by this length.
constexpr int patternLength = 16;
constexpr int firstPatternNote = 48; // step i plays 48 + i

enum class Mode { pattern, arpeggio };

const char* modeName (Mode mode) { return mode == Mode::pattern ? "pattern" : "arpeggio"; }

// A 16-step pattern with a note on every step, or an "up" arpeggio over
// C-E-G, both at 1/16.
void perform (PerformRig& rig, Mode mode)
{
    // Both divisions are set whichever mode plays, so either mode runs at the 1/16 named above.
    rig.settings.patternDivision = 4;
    rig.settings.arpDivision = 4;
    if (mode == Mode::pattern)
    {
        rig.settings.performMode = PerformSettings::sequencer;
        for (int i = 0; i < patternLength; ++i)
            rig.engine.pattern().setStep (i, firstPatternNote + i, 0, 0.72f);
        rig.engine.pattern().setStepCount (patternLength);
    }
    else
    {
        // The arpeggio needs no steps; its notes come from the keys holdKeys presses.
        rig.settings.performMode = PerformSettings::arpeggiator;
    }
}

// C-E-G with C pressed last: the arpeggio's chord, and the pattern's newest
// key at its root, so that it plays untransposed.
void holdKeys (PerformRig& rig)
{
    rig.hold (64);
    rig.hold (67);
    // The order matters: 60 goes last so that it is the newest key.
    rig.hold (60);
}

// Returns an action that, from sample at, sets the rig playing from the given position in beats.
PerformRig::Action startAt (std::int64_t at, double position)
{
    return PerformRig::transportAt (at, [position] (PerformRig& r) {
        r.playing = true;
        r.position = position;
    });
}

// Keeps only note-ons (kind 0) at or after from, in the order they were played.
std::vector<Played> noteOns (const std::vector<Played>& played, std::int64_t from)
{
    std::vector<Played> ons;
    for (const auto& p : played)
        if (p.kind == 0 && p.at >= from)
            ons.push_back (p);
    return ons;
}

// Writes at most the first 40 samples, space-separated, for failure messages; longer lists are cut
// off.
std::string listed (const std::vector<std::int64_t>& samples)
{
    std::string text;
    for (size_t i = 0; i < samples.size() && i < 40; ++i)
        text += std::to_string (samples[i]) + " ";
    return text;
}

// A host's transport from the performance's point of view: what it does, and
// from which sample on the steps must lie on its grid.
struct Transport
{
    const char* name;
    std::function<void (PerformRig&)> setup;
    std::vector<PerformRig::Action> actions;
    std::int64_t totalSamples;
    // Note-ons and grid boundaries before this sample are not checked; 0 checks the whole run.
    std::int64_t checkFrom = 0;
    // A host that loops without saying so: the block in which it wraps is
    // off by up to its own length; every later step is on the grid again.
    bool skipsUnreportedWraps = false;
};

// Every note-on from checkFrom on sounds on a boundary of the host's grid,
// every boundary sounds once, and the pattern plays the step of each
// boundary's place (the arpeggio runs through its cycle undisturbed).
void expectOnTheHostGrid (const Transport& transport, Mode mode, int blockSize)
{
    const auto context = std::string (transport.name) + ", " + modeName (mode) + ", blocks of " + std::to_string (blockSize);

    PerformRig rig;
    perform (rig, mode);
    transport.setup (rig);
    const auto played = rig.run (transport.totalSamples, blockSize, transport.actions);
    // Only the arpeggio's grid is expected to swing; in pattern mode the grid stays straight even
    // when arpSwing is set.
    const double swing = mode == Mode::arpeggio ? rig.settings.arpSwing : 0.0;

    // True for a sample inside any block the rig marks as wrapping, but only for a transport that
    // loops without reporting it; such samples leave both lists.
    auto skipped = [&] (std::int64_t at) {
        if (! transport.skipsUnreportedWraps)
            return false;
        for (const auto& block : rig.blocks)
            if (block.wrapAt && at >= block.start && at < block.start + block.length)
                return true;
        return false;
    };

    // A change of the transport takes hold at the first block from its sample.
    auto checkFrom = transport.checkFrom;
    // Moves checkFrom up to the start of the first block at or after it: with blocks every 1024
    // samples from 0, 5000 becomes 5120; if no block starts that late it stays as given.
    for (const auto& block : rig.blocks)
        if (block.start >= checkFrom)
        {
            checkFrom = block.start;
            break;
        }

    std::vector<GridStep> expected;
    for (const auto& g : rig.hostGrid (sixteenthBeats, swing))
        if (g.at >= checkFrom && ! skipped (g.at))
            expected.push_back (g);
    std::vector<Played> ons;
    for (const auto& p : noteOns (played, checkFrom))
        if (! skipped (p.at))
            ons.push_back (p);

    std::vector<std::int64_t> expectedAt, playedAt;
    for (const auto& g : expected)
        expectedAt.push_back (g.at);
    for (const auto& p : ons)
        playedAt.push_back (p.at);
    // More than eight boundaries are required, so a run that plays almost nothing cannot pass by
    // matching an almost empty grid.
    ASSERT_GT (expectedAt.size(), 8u) << context;
    // Whole lists are compared, so any extra, missing or shifted note-on fails here, before the
    // note checks below.
    ASSERT_EQ (playedAt, expectedAt) << context << "\n  played " << listed (playedAt) << "\n  grid   " << listed (expectedAt);

    if (mode == Mode::pattern)
    {
        for (size_t i = 0; i < ons.size(); ++i)
        {
            // The double modulo maps negative grid indices before bar 1 into 0..15: index -3 gives
            // ((-3 % 16) + 16) % 16 = 13, so note 61 is expected.
            const auto place = (int) (((expected[i].index % patternLength) + patternLength) % patternLength);
            EXPECT_EQ (ons[i].note, firstPatternNote + place) << context << ": the step at grid index " << expected[i].index;
        }
    }
    else
    {
        // Every note the arpeggio played, on the grid or not, is the next of its cycle.
        const auto all = noteOns (played, checkFrom);
        // Each note is checked against the one before it in the cycle 60, 64, 67; a note outside
        // those three expects 60 next.
        for (size_t i = 1; i < all.size(); ++i)
        {
            const int previous = all[i - 1].note;
            EXPECT_EQ (all[i].note, previous == 60 ? 64 : previous == 64 ? 67 : 60) << context << " at " << all[i].at;
        }
    }
}

// Tempo actions every 256 samples: a host's new tempo takes hold at its next block.
std::vector<PerformRig::Action> tempoEvery256 (std::int64_t totalSamples, std::function<double (std::int64_t)> tempoAt)
{
    std::vector<PerformRig::Action> actions;
    for (std::int64_t at = 0; at < totalSamples; at += 256)
    {
        const double bpm = tempoAt (at);
        // Each action fixes the tempo tempoAt gives for its own sample.
        actions.push_back (PerformRig::transportAt (at, [bpm] (PerformRig& r) { r.tempo = bpm; }));
    }
    return actions;
}

const std::vector<Transport>& transports()
{
    // Built once on the first call, then the same list is returned each time.
    static const std::vector<Transport> all = [] {
        std::vector<Transport> t;
        t.push_back ({ "playing from bar 1 with the keys pressed at the start",
                       [] (PerformRig& r) { r.playing = true; r.position = 0.0; holdKeys (r); },
                       {}, 8 * quarterNote });
        // Three starts from sample 5000: at bar 1, on a boundary at 2.0, and at 2.3, between the
        // boundaries 2.25 and 2.5.
        for (const double start : { 0.0, 2.0, 2.3 })
        {
            t.push_back ({ start == 0.0   ? "keys held before a start at 0"
                           : start == 2.0 ? "keys held before a start at 2.0"
                                          : "keys held before a start at 2.3",
                           [] (PerformRig& r) { holdKeys (r); },
                           { startAt (5000, start) }, 8 * quarterNote, 5000 });
        }
        // Twelve quarter notes, so the run goes from -8 beats through position 0 and on into bar
        // 1.
        t.push_back ({ "a pre-roll from -8 beats",
                       [] (PerformRig& r) { holdKeys (r); },
                       { startAt (3000, -8.0) }, 12 * quarterNote, 3000 });
        for (const bool split : { true, false })
        {
            t.push_back ({ split ? "a loop of 7.3 beats, blocks split at the wrap" : "a loop of 7.3 beats, reported, blocks not split",
                           [split] (PerformRig& r) {
                               r.playing = true;
                               r.position = 0.0;
                               // The third field marks the loop reported and the fourth splits
                               // blocks at the wrap; 7.3 beats is 29.2 steps, so each wrap falls
                               // between boundaries.
                               r.loop = PerformRig::Loop { 0.0, 7.3, true, split };
                               holdKeys (r);
                           },
                           {}, (std::int64_t) (3.4 * 7.3 * quarterNote) });
        }
        t.push_back ({ "a loop of 7.3 beats the host does not report",
                       [] (PerformRig& r) {
                           r.playing = true;
                           r.position = 0.0;
                           r.loop = PerformRig::Loop { 0.0, 7.3, false, false };
                           holdKeys (r);
                       },
                       {}, (std::int64_t) (3.4 * 7.3 * quarterNote), 0, true });
        t.push_back ({ "a tempo ramp from 120 to 180 bpm",
                       [] (PerformRig& r) { r.playing = true; r.position = 0.0; holdKeys (r); },
                       tempoEvery256 (16 * quarterNote, [] (std::int64_t at) { return 120.0 + 60.0 * (double) at / (16.0 * quarterNote); }),
                       16 * quarterNote });
        t.push_back ({ "a tempo that jumps between 20, 300 and 999 bpm",
                       [] (PerformRig& r) { r.playing = true; r.position = 0.0; holdKeys (r); },
                       tempoEvery256 (12 * quarterNote, [] (std::int64_t at) {
                           constexpr double tempos[] = { 20.0, 300.0, 999.0 };
                           // Integer division changes the tempo every 1024 samples, every fourth
                           // action: 20 for 0 to 1023, 300 for 1024 to 2047, 999 for 2048 to 3071,
                           // then round again.
                           return tempos[(at / 1024) % 3];
                       }),
                       12 * quarterNote });
        t.push_back ({ "a position that stands still for a second while playing",
                       [] (PerformRig& r) { r.playing = true; r.position = 0.0; holdKeys (r); },
                       { PerformRig::transportAt (30000, [] (PerformRig& r) { r.standing = true; }),
                         PerformRig::transportAt (78000, [] (PerformRig& r) { r.standing = false; }) },
                       8 * quarterNote });
        // A swung arpeggio, started at 0.6 beats from sample 2000; the grid it is checked against
        // carries the same swing.
        t.push_back ({ "swing 0.3",
                       [] (PerformRig& r) { r.settings.arpSwing = 0.3f; holdKeys (r); },
                       { startAt (2000, 0.6) }, 8 * quarterNote, 2000 });
        return t;
    }();
    return all;
}
} // namespace

//==============================================================================
TEST (HostGrid, EveryStepLandsOnTheHostsGrid)
{
    // Twelve transports, two modes and three block sizes: 72 runs, and 333 divides none of the
    // step lengths.
    for (const auto& transport : transports())
        for (const auto mode : { Mode::pattern, Mode::arpeggio })
            for (const int blockSize : { 333, 1024, 4096 })
                expectOnTheHostGrid (transport, mode, blockSize);
}

TEST (HostGrid, FarIntoALongProjectStepsStayWithinAMillisecondOfTheGrid)
{
    // A host's position far out carries only a few samples of precision
    // itself (one float step of 1e12 quarter notes is 3 samples at 120 bpm).
    for (const auto mode : { Mode::pattern, Mode::arpeggio })
    {
        PerformRig rig;
        perform (rig, mode);
        rig.playing = true;
        // 1e12 quarter notes plus 0.1 beat, which lies between two boundaries.
        rig.position = 1.0e12 + 0.1;
        holdKeys (rig);
        auto ons = noteOns (rig.run (4 * quarterNote, 512), 0);
        if (mode == Mode::arpeggio)
        {
            // The keys' own note, at the first sample, between two boundaries.
            ASSERT_FALSE (ons.empty());
            // With the keys already held, the arpeggio's first note sounds at sample 0, off the
            // grid, so it is checked on its own and dropped.
            EXPECT_EQ (ons.front().at, 0);
            ons.erase (ons.begin());
        }
        const auto grid = rig.hostGrid (sixteenthBeats);
        ASSERT_EQ (ons.size(), grid.size()) << modeName (mode);
        for (size_t i = 0; i < ons.size(); ++i)
            EXPECT_NEAR ((double) ons[i].at, (double) grid[i].at, 48.0) << modeName (mode) << " step " << i;
    }
}

//==============================================================================
namespace
{
struct NoteOn
{
    std::int64_t at;
    int note;
    // The defaulted == lets EXPECT_EQ compare whole lists of these.
    bool operator== (const NoteOn&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to print a NoteOn in failure
// messages.
void PrintTo (const NoteOn& n, std::ostream* os) { *os << n.note << " @" << n.at; }

PerformRig::Action key (std::int64_t at, int note)
{
    return { at, [note] (PerformRig& r) { r.hold (note); } };
}

// While the host plays from bar 1: a 1/16 step is 6000 samples, a boundary every 6000.
struct KeyCase
{
    const char* name;
    Mode mode;
    bool hostPlays;
    bool retrigger;
    std::vector<PerformRig::Action> keys;
    std::vector<NoteOn> expected; // every note-on up to 36000
};
} // namespace

TEST (HostGrid, KeysTakeEffectAtTheirSampleAndStepsStayOnTheGrid)
{
    // Boundaries fall every 6000 samples: a key at 9000 is 3000 from 12000 and plays there too,
    // while at 10000 the boundary 12000 is only 2000 away and is passed over. Pattern notes move
    // by the newest key minus 60, so 62 gives 50 on step 2 and 67 gives 55.
    const KeyCase cases[] = {
        { "an arpeggio's first note at the key, the next on the boundary half a step away", Mode::arpeggio, true, false,
          { key (9000, 60) }, { { 9000, 60 }, { 12000, 60 }, { 18000, 60 }, { 24000, 60 }, { 30000, 60 } } },
        { "a boundary closer than half a step to the key's note is passed over", Mode::arpeggio, true, false,
          { key (10000, 60) }, { { 10000, 60 }, { 18000, 60 }, { 24000, 60 }, { 30000, 60 } } },
        { "a key on a boundary plays the arpeggio there once", Mode::arpeggio, true, false,
          { key (12000, 60) }, { { 12000, 60 }, { 18000, 60 }, { 24000, 60 }, { 30000, 60 } } },
        { "a chord played by hand does not flam the arpeggio", Mode::arpeggio, true, false,
          { key (10000, 67), key (10200, 60), key (10400, 64) },
          { { 10000, 67 }, { 18000, 60 }, { 24000, 64 }, { 30000, 67 } } },
        { "a key between boundaries starts the pattern on the next one", Mode::pattern, true, false,
          { key (10000, 60) }, { { 12000, 48 }, { 18000, 49 }, { 24000, 50 }, { 30000, 51 } } },
        { "a key on a boundary starts the pattern there", Mode::pattern, true, false,
          { key (12000, 60) }, { { 12000, 48 }, { 18000, 49 }, { 24000, 50 }, { 30000, 51 } } },
        { "a retrigger restarts the pattern on the next boundary", Mode::pattern, true, true,
          { key (0, 60), key (20000, 62) },
          { { 0, 48 }, { 6000, 49 }, { 12000, 50 }, { 18000, 51 }, { 24000, 50 }, { 30000, 51 } } },
        { "a chord played by hand restarts the pattern once", Mode::pattern, true, true,
          { key (0, 60), key (20000, 62), key (20200, 64), key (20400, 67) },
          { { 0, 48 }, { 6000, 49 }, { 12000, 50 }, { 18000, 51 }, { 24000, 55 }, { 30000, 56 } } },
        { "free, a chord played by hand restarts the pattern once, at its first key", Mode::pattern, false, true,
          { key (0, 60), key (20000, 62), key (20200, 64), key (20400, 67) },
          { { 6000, 48 }, { 12000, 49 }, { 18000, 50 }, { 20000, 50 }, { 26000, 56 }, { 32000, 57 } } },
    };

    // Each case must give the same list in blocks of 333 and of 1024.
    for (const auto& c : cases)
        for (const int blockSize : { 333, 1024 })
        {
            PerformRig rig;
            perform (rig, c.mode);
            // With retrigger on, a new key restarts the pattern at step 0; for a chord that
            // happens once, not once per key.
            rig.settings.sequencerRetrigger = c.retrigger;
            if (c.hostPlays)
            {
                rig.playing = true;
                rig.position = 0.0;
            }
            std::vector<NoteOn> ons;
            for (const auto& p : rig.run (36000, blockSize, c.keys))
                if (p.kind == 0)
                    ons.push_back ({ p.at, p.note });
            EXPECT_EQ (ons, c.expected) << c.name << ", blocks of " << blockSize;
        }
}

TEST (HostGrid, AFinishLoopRunOutEndsWhereALocatedPatternComesRoundToItsFirstStep)
{
    // Quarter-note steps from bar 1; the key lets go during step 5, the host
    // locates to 13.5 during step 7: steps 14 and 15 follow, and step 0 ends it.
    PerformRig rig;
    perform (rig, Mode::pattern);
    // Division 0 gives quarter-note steps of 24000 samples here.
    rig.settings.patternDivision = 0;
    rig.settings.holdReleaseMode = PerformSettings::finishLoop;
    rig.playing = true;
    rig.position = 0.0;
    rig.hold (60);
    // The release at 121000 falls in step 5 (120000 to 144000); 169472 is block 331 of 512 and
    // falls in step 7, which starts at 168000.
    const auto played = rig.run (260000, 512,
                                 { { 121000, [] (PerformRig& r) { r.release (60); } },
                                   PerformRig::transportAt (169472, [] (PerformRig& r) { r.position = 13.5; }) });

    std::vector<NoteOn> ons;
    for (const auto& p : played)
        if (p.kind == 0)
            ons.push_back ({ p.at, p.note });
    const std::vector<NoteOn> expected { { 0, 48 },      { 24000, 49 },  { 48000, 50 },  { 72000, 51 },
                                         { 96000, 52 },  { 120000, 53 }, { 144000, 54 }, { 168000, 55 },
                                         { 181472, 62 }, { 205472, 63 } };
    EXPECT_EQ (ons, expected);
    ASSERT_FALSE (played.empty());
    // Step 0's boundary at 229472 only ends the run-out: the last event is step 15's note-off, and
    // no new note-on follows.
    EXPECT_EQ (played.back(), velmora::test::off (229472, 63)) << "the run-out ends on step 0's boundary";
}
