#pragma once

#include "processor/HostTransport.h"

#include <cstdint>
#include <limits>

namespace velmora
{
// Where the steps of the arpeggiator and the pattern fall.
//
// While the host plays and gives a position and a tempo, the steps lie on its
// grid: the multiples of the step length in quarter notes, counted from
// position 0. The grid is read from the host's position at every block, so a
// pre-roll, a loop, a locate or a tempo change never shifts it. Otherwise the
// steps run free at the tempo from wherever the performance started.
//
// Each step has an index: its place on the grid while the host plays, counted
// on from there while free. Swing delays the odd ones by a share of a step,
// and the even ones stay in place, so a swung run keeps the tempo.
//
// A block runs as consecutive segments: beginBlock once, then ticks are taken
// (nextTick) and segments passed (passTo) in time order. Offsets count from
// the block's first sample; a tick is a sample in [render point, end), so a
// step on a block edge belongs to the later block and sounds once.
class StepClock
{
public:
    struct Tick
    {
        int offset = 0;
        std::int64_t index = 0;
        bool afterWrap = false; // the first tick since the host's loop wrapped
    };

    // A host position beyond this is no position: the index arithmetic stays
    // in range and a project of 2^40 samples is far inside it.
    static constexpr double largestPosition = 1.0e14;

    void setSampleRate (double newSampleRate) noexcept;
    // Forgets the previous block: the next block that follows the host
    // enters its grid afresh.
    void reset() noexcept;

    // The transport, the step length in quarter notes and the swing (0..0.75)
    // of a block of numSamples (nothing moves for an empty block).
    void beginBlock (const HostTransport& transport, double stepBeats, double swing, int numSamples) noexcept;

    bool followsHost() const noexcept { return following; }
    // This block enters the host's grid afresh: the transport started, or
    // the host located or looped to a position of its own.
    bool jumpedAtBlockStart() const noexcept { return jumped; }
    std::int64_t nextIndex() const noexcept { return next; }
    double stepSamples() const noexcept { return stepLength; }

    // Free running only: the next tick, with this index, comes this many
    // samples after the render point.
    void startFree (double samplesUntilTick, std::int64_t index) noexcept;
    // A performance that starts now has no part in a wrap before it.
    void forgetWrap() noexcept { wrapTickPending = false; }

    // The sample of the next tick before end (without taking it), or end.
    int peekTick (int end) noexcept;
    // Takes the next tick before end and moves the render point to it.
    bool nextTick (int end, Tick& tick) noexcept;
    // Moves the render point to end; the ticks on the way are passed over.
    void passTo (int end) noexcept;

private:
    double exactTime (std::int64_t index) const noexcept;
    double firedSample (std::int64_t index) const noexcept;
    std::int64_t firstIndexFrom (double sample) const noexcept;
    bool findTick (int end, int& offset) noexcept;
    void wrapLoop() noexcept;

    double sampleRate = 48000.0;
    bool following = false;
    bool jumped = false;
    bool wrapTickPending = false;

    int blockLength = 0;
    int renderPoint = 0;
    std::int64_t next = 0;
    double stepBeats = 0.25;
    double stepLength = 0.0;     // samples
    double swingDelay = 0.0;     // samples by which an odd step is late

    // Free running: samples from the render point to the next tick.
    double countdown = 0.0;

    // Following the host: the grid is anchored at a block-relative sample
    // (the block start, or the sample where a loop wrapped).
    double origin = 0.0;
    double originPosition = 0.0;
    double samplesPerBeat = 24000.0;
    double wrapAt = std::numeric_limits<double>::infinity();
    double loopStart = 0.0;
    double loopSamples = 0.0;
};
} // namespace velmora
