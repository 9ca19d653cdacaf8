#include "processor/StepClock.h"

#include <algorithm>
#include <cmath>

namespace velmora
{
namespace
{
// A host position that differs from where the last block left off by less
// than this is the same timeline (tempo rounding, a ramp inside a block);
// beyond it the host has located.
constexpr double jumpToleranceSeconds = 0.001;

bool usablePosition (double position) noexcept
{
    return std::isfinite (position) && std::abs (position) <= StepClock::largestPosition;
}
} // namespace

void StepClock::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = std::isfinite (newSampleRate) ? std::max (newSampleRate, 1.0) : 48000.0;
}

void StepClock::reset() noexcept
{
    following = false;
    jumped = false;
    wrapTickPending = false;
    blockLength = 0;
    renderPoint = 0;
    next = 0;
    countdown = 0.0;
    origin = 0.0;
    originPosition = 0.0;
    wrapAt = std::numeric_limits<double>::infinity();
}

void StepClock::beginBlock (const HostTransport& transport, double beats, double swing, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    const int previousLength = blockLength;
    const bool wasFollowing = following;
    const double previousBeats = stepBeats;

    // Where the last block left the host's timeline, in its own terms.
    const double previousOrigin = originPosition;
    const double expected = originPosition + ((double) previousLength - origin) / samplesPerBeat;
    const double carried = firedSample (next) - (double) previousLength;

    blockLength = numSamples;
    renderPoint = 0;
    jumped = false;

    const double tempo = transport.tempo;
    samplesPerBeat = sampleRate * 60.0 / tempo;
    stepBeats = beats;
    stepLength = beats * samplesPerBeat;
    swingDelay = stepLength * std::clamp (swing, 0.0, 0.75) / 2.0;

    following = transport.playing && transport.hasPosition && transport.tempoFromHost
                && usablePosition (transport.position) && std::isfinite (samplesPerBeat) && samplesPerBeat > 0.0;

    if (! following)
    {
        // Stopped: the step that was due on the grid stays due, and the run
        // goes on free from there.
        if (wasFollowing)
            countdown = std::max (carried, 0.0);
        wrapAt = std::numeric_limits<double>::infinity();
        return;
    }

    const double position = transport.position;
    bool jump = true;
    if (wasFollowing)
    {
        const double tolerance = jumpToleranceSeconds * tempo / 60.0;
        const bool onTime = std::abs (position - expected) <= tolerance;
        // A host that stands still, or moves on by less than a block, has not
        // located: what has played stays played.
        const bool lagging = position >= previousOrigin && position <= expected;
        jump = ! (onTime || lagging);
    }

    origin = 0.0;
    originPosition = position;
    wrapAt = std::numeric_limits<double>::infinity();
    loopStart = transport.loopStart;
    loopSamples = (transport.loopEnd - transport.loopStart) * samplesPerBeat;
    if (transport.looping && usablePosition (transport.loopStart) && usablePosition (transport.loopEnd)
        && loopSamples >= 1.0 && position < transport.loopEnd)
        wrapAt = (transport.loopEnd - position) * samplesPerBeat;

    if (! (stepLength >= 1.0))
        return;

    if (jump)
    {
        jumped = true;
        next = firstIndexFrom (0.0);
    }
    else if (beats != previousBeats)
    {
        // A new division is a new grid under the same timeline.
        next = firstIndexFrom (0.0);
    }
    else if (firedSample (next) < 0.0)
    {
        // At most the latest step that came due before the block is late.
        next = std::max (next, firstIndexFrom (0.0) - 1);
    }
}

void StepClock::startFree (double samplesUntilTick, std::int64_t index) noexcept
{
    countdown = samplesUntilTick;
    next = index;
}

//==============================================================================
double StepClock::exactTime (std::int64_t index) const noexcept
{
    // The difference first: far into a project both terms are large.
    return origin + ((double) index * stepBeats - originPosition) * samplesPerBeat
           + ((index & 1) != 0 ? swingDelay : 0.0);
}

double StepClock::firedSample (std::int64_t index) const noexcept
{
    if (! following)
        return (double) renderPoint + countdown;
    return std::floor (exactTime (index) + 0.5);
}

std::int64_t StepClock::firstIndexFrom (double sample) const noexcept
{
    const double gridCoordinate = (originPosition + (sample - origin) / samplesPerBeat) / stepBeats;
    // One step back and walk on: swing may still have a step ahead of the
    // sample whose place on the grid lies behind it.
    auto index = (std::int64_t) std::floor (gridCoordinate) - 1;
    while (std::floor (exactTime (index) + 0.5) < sample)
        ++index;
    return index;
}

void StepClock::wrapLoop() noexcept
{
    const double wrapSample = std::floor (wrapAt + 0.5);
    origin = wrapAt;
    originPosition = loopStart;
    wrapAt += loopSamples;
    next = firstIndexFrom (wrapSample);
    wrapTickPending = true;
}

bool StepClock::findTick (int end, int& offset) noexcept
{
    if (! (stepLength >= 1.0) || renderPoint >= end)
        return false;

    if (! following)
    {
        // Truncated like a sample count; one that is due already fires now.
        if (! (countdown < (double) (end - renderPoint)))
            return false;
        offset = renderPoint + (int) std::max (countdown, 0.0);
        return true;
    }

    for (;;)
    {
        // A step that came due before the block (a host a little ahead) fires at once.
        const double fired = std::max (firedSample (next), (double) renderPoint);
        const double wrapSample = std::floor (wrapAt + 0.5);
        if (wrapSample < (double) end && wrapSample <= fired)
        {
            wrapLoop();
            continue;
        }
        if (fired >= (double) end)
            return false;
        offset = (int) fired;
        return true;
    }
}

int StepClock::peekTick (int end) noexcept
{
    int offset = end;
    return findTick (end, offset) ? offset : end;
}

bool StepClock::nextTick (int end, Tick& tick) noexcept
{
    int offset = 0;
    if (! findTick (end, offset))
        return false;

    tick = { offset, next, wrapTickPending };
    wrapTickPending = false;
    if (! following)
    {
        countdown -= (double) (offset - renderPoint);
        countdown = std::max (countdown, 0.0);
        // Swing lengthens the way to an odd step and shortens the way on.
        countdown += stepLength + (((next + 1) & 1) != 0 ? swingDelay : -swingDelay);
    }
    ++next;
    renderPoint = offset;
    return true;
}

void StepClock::passTo (int end) noexcept
{
    if (end <= renderPoint)
        return;

    if (following)
    {
        Tick passed;
        while (nextTick (end, passed))
        {
        }
        // A loop that wraps after the last step before end still wraps here.
        while (std::floor (wrapAt + 0.5) < (double) end)
            wrapLoop();
    }
    else
    {
        countdown -= (double) (end - renderPoint);
    }
    renderPoint = end;
}
} // namespace velmora
