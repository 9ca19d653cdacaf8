/*
 * Drives one performance engine over an absolute sample timeline as a host would, and records what
 * came out for tests to compare. run cuts the time into blocks. Before each block it applies due
 * actions and moves the host's position on, wrapping or splitting at a loop's end. It hands the
 * engine fresh settings and transport, and splits the block at each key action. Every block is
 * recorded in blocks, and hostGrid replays those records to lay out where the host's own step
 * boundaries fall, so tests can check the engine's notes against them.
 */
#include "support/PerformRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <ostream>

namespace velmora::test
{
bool operator== (const Played& a, const Played& b)
{
    // Time, kind and note must match exactly; velocity only to within 1e-5, so round-off in a
    // scaled velocity does not fail a match.
    return a.at == b.at && a.kind == b.kind && a.note == b.note && std::abs (a.velocity - b.velocity) < 1.0e-5f;
}

// GoogleTest prints a Played through this in failure messages; a note-off shows no velocity.
void PrintTo (const Played& played, std::ostream* os)
{
    *os << (played.kind == 0 ? "on " : "off ") << played.note << " @" << played.at;
    if (played.kind == 0)
        *os << " v" << played.velocity;
}

PerformRig::PerformRig()
{
    engine.setSampleRate (sampleRate);
}

void PerformRig::hold (int note, float velocity)
{
    // Releasing first keeps one entry per note: holding a held note again takes the new velocity
    // and moves the note to the end of the list.
    release (note);
    held.push_back ({ note, velocity });
}

void PerformRig::release (int note)
{
    held.erase (std::remove_if (held.begin(), held.end(), [note] (const HeldNote& h) { return h.note == note; }),
                held.end());
}

void PerformRig::setPattern (std::initializer_list<PatternStep> steps)
{
    int index = 0;
    for (const auto& s : steps)
        engine.pattern().setStep (index++, s.note, s.flags, s.velocity);
    // The pattern's length becomes exactly the number of steps given, even when an earlier pattern
    // had more.
    engine.pattern().setStepCount (index);
}

std::vector<Played> PerformRig::run (std::int64_t totalSamples, int blockSize, std::vector<Action> actions)
{
    // A stable sort keeps actions at the same sample in the order the test wrote them.
    std::stable_sort (actions.begin(), actions.end(), [] (const Action& a, const Action& b) { return a.at < b.at; });

    std::vector<Played> played;
    const auto end = clock + totalSamples;
    size_t nextAction = 0;
    while (clock < end)
    {
        // Every action due at or before the block's start is applied here, transport ones
        // included; a transport action that falls inside a block waits until this point of the
        // next block.
        for (; nextAction < actions.size() && actions[nextAction].at <= clock; ++nextAction)
            actions[nextAction].apply (*this);

        int n = (int) std::min<std::int64_t> (blockSize, end - clock);
        const bool moving = playing && position.has_value();
        const double samplesPerBeat = sampleRate * 60.0 / tempo;

        Block block { clock, n, moving && hostTempo, position.value_or (0.0), tempo, std::nullopt, 0.0 };
        HostTransport transport { tempo, playing, position.has_value(), position.value_or (0.0), hostTempo };
        // A position already at or past the loop's end is not wrapped; it runs on.
        if (moving && loop && *position < loop->end)
        {
            // Samples until the loop's end: at 120 bpm a beat is 24000 samples, so position 3.99
            // with end 4 gives 240, and a 512-sample block is cut there or wraps there.
            const double wrap = (loop->end - *position) * samplesPerBeat;
            if (loop->splitsBlocks)
            {
                // The host ends the block at the sample nearest its loop's end.
                const auto cut = (std::int64_t) std::floor (wrap + 0.5);
                // A cut at 0 or at n or beyond leaves the block whole.
                if (cut >= 1 && cut < n)
                    n = (int) cut;
            }
            else if (std::floor (wrap + 0.5) < n)
            {
                // The exact, fractional wrap is kept only in the rig's record, for moving the
                // position and for hostGrid.
                block.wrapAt = wrap;
                block.wrapTo = loop->start;
            }
            // An unreported loop hands the engine no loop points, only the position's jump back.
            if (loop->reported)
            {
                transport.looping = true;
                transport.loopStart = loop->start;
                transport.loopEnd = loop->end;
            }
        }
        block.length = n;

        // Settings and transport are handed over every block, so a change an action makes reaches
        // the engine at this block.
        engine.setSettings (settings);
        engine.setTransport (transport);
        engine.beginBlock (n);

        PerformEngine::EventBlock events {};
        int count = 0;
        int done = 0;
        // Each segment continues the one EventBlock through count; a target at or before done
        // plays nothing, so two keys at one sample make no empty segment.
        auto playTo = [&] (int to) {
            if (to > done)
                count = engine.processSegment (done, to - done, held.data(), (int) held.size(), events, count);
            done = std::max (done, to);
        };
        // A key action inside the block plays the block up to its sample first (clock 1024, action
        // at 1300: samples 0 to 276). A transport action stops the splitting and waits for the
        // next block with everything after it.
        for (; nextAction < actions.size() && actions[nextAction].at < clock + n; ++nextAction)
        {
            if (actions[nextAction].transport)
                break;
            playTo ((int) (actions[nextAction].at - clock));
            actions[nextAction].apply (*this);
        }
        playTo (n);

        eventsPerBlock.push_back (count);
        for (int i = 0; i < count; ++i)
        {
            const auto& e = events[(size_t) i];
            // An offset equal to n, the block's end, is accepted.
            EXPECT_TRUE (e.sampleOffset >= 0 && e.sampleOffset <= n) << "offset " << e.sampleOffset << " in a block of " << n;
            if (i > 0)
            {
                EXPECT_GE (e.sampleOffset, events[(size_t) i - 1].sampleOffset) << "events in time order";
            }
            // Any kind other than 0 is recorded as a note-off.
            played.push_back ({ clock + e.sampleOffset, e.kind == 0 ? 0 : 1, e.note, e.velocity });
        }

        blocks.push_back (block);
        // While standing, the position is not moved on, so the next block reports the same
        // position.
        if (moving && ! standing)
        {
            // When this block was cut at the loop's end, the next one starts exactly at the loop's
            // start.
            if (loop && loop->splitsBlocks && *position < loop->end
                && std::floor ((loop->end - *position) * samplesPerBeat + 0.5) <= n)
                position = loop->start;
            else if (block.wrapAt)
                position = loop->start + (n - *block.wrapAt) / samplesPerBeat;
            else
                *position += n / samplesPerBeat;
        }
        clock += n;
    }
    return played;
}

std::vector<GridStep> PerformRig::hostGrid (double stepBeats, double swing) const
{
    std::vector<GridStep> grid;
    const Block* previous = nullptr;
    for (const auto& block : blocks)
    {
        // Two followed blocks at the same position are a host standing still; the second one adds
        // no boundaries.
        const bool standingStill = previous != nullptr && previous->followed && block.followed
                                   && block.position == previous->position;
        previous = &block;
        if (! block.followed || standingStill)
            continue;

        const double samplesPerBeat = sampleRate * 60.0 / block.tempo;
        // Odd steps are moved later by swing times half a step: steps of 0.25 beat at 24000
        // samples per beat with swing 0.5 give 1500 samples.
        const double delay = stepBeats * samplesPerBeat * swing / 2.0;
        // Where the timeline is anchored (sample, exact) and the samples it spans.
        auto addSpan = [&] (double origin, double originPosition, std::int64_t from, std::int64_t to) {
            // Starting two steps before the one that holds from makes sure a boundary that
            // rounding or swing pulls into the span is still reached.
            auto k = (std::int64_t) std::floor ((originPosition + ((double) from - origin) / samplesPerBeat) / stepBeats) - 2;
            for (;; ++k)
            {
                const double exact = origin + ((double) k * stepBeats - originPosition) * samplesPerBeat
                                     + ((k & 1) != 0 ? delay : 0.0);
                // Boundaries are rounded to the nearest sample and kept only in [from, to), so
                // each lands in one block only.
                const auto at = (std::int64_t) std::floor (exact + 0.5);
                if (at >= to)
                    break;
                if (at >= from)
                    grid.push_back ({ at, k });
            }
        };

        const auto blockEnd = block.start + block.length;
        if (block.wrapAt)
        {
            const auto wrapSample = block.start + (std::int64_t) std::floor (*block.wrapAt + 0.5);
            addSpan ((double) block.start, block.position, block.start, wrapSample);
            // After the wrap the timeline is anchored at the exact wrap point and the loop's
            // start, so indices begin again from there.
            addSpan ((double) block.start + *block.wrapAt, block.wrapTo, wrapSample, blockEnd);
        }
        else
        {
            addSpan ((double) block.start, block.position, block.start, blockEnd);
        }
    }
    return grid;
}

// Runs with no actions and moves the rig's clock on like run does.
std::vector<int> PerformRig::playedNotes (std::int64_t totalSamples, int blockSize)
{
    std::vector<int> notes;
    for (const auto& p : run (totalSamples, blockSize))
        if (p.kind == 0)
            notes.push_back (p.note);
    return notes;
}
} // namespace velmora::test
