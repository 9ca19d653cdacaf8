#include "processor/PerformEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora
{
namespace
{
constexpr double minimumTempo = 20.0;
constexpr double fallbackTempo = 120.0;
constexpr int maxArpeggiatedNotes = 16;

float clampVelocity (float velocity) noexcept
{
    return std::isfinite (velocity) ? std::clamp (velocity, 0.05f, 1.0f) : 0.05f;
}

int floorMod (std::int64_t index, int count) noexcept
{
    const auto remainder = (int) (index % count);
    return remainder < 0 ? remainder + count : remainder;
}
} // namespace

void PerformEngine::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = std::isfinite (newSampleRate) ? std::max (newSampleRate, 1.0) : 48000.0;
    clock.setSampleRate (sampleRate);
    clock.reset();
}

void PerformEngine::setTransport (const HostTransport& newTransport) noexcept
{
    transport = newTransport;
    transport.tempo = std::isfinite (newTransport.tempo) ? std::max (newTransport.tempo, minimumTempo) : fallbackTempo;
    transport.hasPosition = newTransport.hasPosition && std::isfinite (newTransport.position);
    if (! transport.hasPosition)
        transport.position = 0.0;
}

void PerformEngine::resetRunState() noexcept
{
    running = false;
    step = -1;
    restartPending = false;
    sinceRestart = std::numeric_limits<std::int64_t>::max() / 2;
    soundingNote = -1;
    gateEnd = -1;
    quietUntil = -1.0;
    arpPosition = 0;
    arpDirection = 1;
    arpOctave = 0;
    finishCounter = 0;
    lastHeldNote = -1;
    lastHeldCount = 0;
    displayStep.store (-1, std::memory_order_relaxed);
    displayNote.store (-1, std::memory_order_relaxed);
}

// A running loop is the sequencer whatever the perform mode, the
// arpeggiator's included: the loop switch says the pattern plays, so it must.
// Outside sequencer mode, switching the loop changes the effective mode and
// so resets the run as a perform-mode change does.
int PerformEngine::effectiveMode() const noexcept
{
    if (isPreviewLoopOn())
        return PerformSettings::sequencer;
    return settings.performMode;
}

//==============================================================================
int PerformEngine::process (int numSamples, const HeldNote* held, int heldCount, EventBlock& events) noexcept
{
    beginBlock (numSamples);
    return processSegment (0, numSamples, held, heldCount, events, 0);
}

void PerformEngine::beginBlock (int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    // What was counted from the last block's start now counts from this one's.
    if (gateEnd >= 0)
        gateEnd = std::max (gateEnd - blockLength, std::int64_t { 0 });
    quietUntil -= blockLength;

    blockLength = numSamples;
    blockStarting = true;
    blockMode = effectiveMode();

    const bool arpeggiating = blockMode == PerformSettings::arpeggiator;
    clock.beginBlock (transport, beatsForDivision (arpeggiating ? settings.arpDivision : settings.patternDivision),
                      arpeggiating ? (double) settings.arpSwing : 0.0, numSamples);
}

int PerformEngine::processSegment (int start, int length, const HeldNote* held, int heldCount, EventBlock& events,
                                   int numEventsSoFar) noexcept
{
    output = &events;
    numEvents = std::clamp (numEventsSoFar, 0, maxEventsPerBlock);
    if (length < 1 || blockLength < 1)
        return numEvents;
    if (held == nullptr)
        heldCount = 0;
    heldCount = std::max (heldCount, 0);
    const int end = start + length;

    const int mode = blockMode;
    if (blockStarting)
    {
        blockStarting = false;
        if (mode != lastMode)
        {
            endSoundingNote (start);
            resetRunState();
            lastMode = mode;
        }
        // The host started or located: a running pattern takes its step from the position.
        if (mode == PerformSettings::sequencer && clock.jumpedAtBlockStart() && running)
            alignPatternStep (clock.nextIndex());
    }

    if (mode == PerformSettings::off)
    {
        endSoundingNote (start);
        running = false;
        displayStep.store (-1, std::memory_order_relaxed);
        displayNote.store (-1, std::memory_order_relaxed);
        clock.passTo (end);
        return numEvents;
    }

    if (mode == PerformSettings::sequencer)
        runSequencerMode (start, end, held, heldCount);
    else if (mode == PerformSettings::arpeggiator)
        runArpeggiatorMode (start, end, held, heldCount);

    clock.passTo (end);
    sinceRestart = std::min (sinceRestart + length, std::numeric_limits<std::int64_t>::max() / 2);
    displayNote.store (soundingNote, std::memory_order_relaxed);
    return numEvents;
}

// The step in progress at the host's position is the one before the next
// step on its grid; the next one plays the pattern's step for its place.
void PerformEngine::alignPatternStep (std::int64_t nextIndex) noexcept
{
    step = floorMod (nextIndex - 1, std::max (steps.stepCount(), 1));
    displayStep.store (step, std::memory_order_relaxed);
}

//==============================================================================
void PerformEngine::runSequencerMode (int start, int end, const HeldNote* held, int heldCount) noexcept
{
    const int newest = heldCount > 0 ? held[heldCount - 1].note : -1;
    const float velocityReference = heldCount > 0 ? held[heldCount - 1].velocity : unheldVelocity;
    const bool wasRunning = running;

    if (isPreviewLoopOn() || heldCount > 0 || (settings.holdReleaseMode == PerformSettings::latch && running))
    {
        if (! running)
        {
            running = true;
            step = -1;
            sinceRestart = 0;
            clock.forgetWrap();
            // Free, the first step sounds one step after the start; on the
            // host's grid, on the first division boundary from the key on.
            if (! clock.followsHost())
                clock.startFree (clock.stepSamples(), 0);
        }
        // A key pressed again during a run-out keeps the sequencer going.
        finishCounter = 0;
    }
    else if (running)
    {
        if (settings.holdReleaseMode == PerformSettings::stop)
        {
            endSoundingNote (start);
            running = false;
        }
        else if (settings.holdReleaseMode == PerformSettings::finishLoop && finishCounter == 0)
        {
            finishCounter = steps.stepCount();
        }
    }

    const auto chordWindow = (std::int64_t) (chordWindowSeconds * sampleRate);
    if (settings.sequencerRetrigger && wasRunning && running && newest >= 0 && newest != lastHeldNote
        && heldCount >= lastHeldCount && sinceRestart >= chordWindow)
    {
        step = -1;
        finishCounter = 0;
        sinceRestart = 0;
        clock.forgetWrap();
        displayStep.store (-1, std::memory_order_relaxed);
        if (clock.followsHost())
        {
            restartPending = true;
        }
        else
        {
            endSoundingNote (start);
            clock.startFree (0.0, 0);
        }
    }

    if (running)
        runSequencer (end, newest >= 0 ? newest - settings.patternRoot : 0, velocityReference);

    lastHeldCount = heldCount;
    lastHeldNote = newest;
}

void PerformEngine::runSequencer (int end, int transpose, float velocityReference) noexcept
{
    StepClock::Tick tick;
    while (clock.nextTick (end, tick))
    {
        const int numSteps = std::max (steps.stepCount(), 1);
        // A loop that wrapped takes the pattern back to the loop start's step.
        if (tick.afterWrap)
            step = floorMod (tick.index - 1, numSteps);

        const int previous = step;
        step = (step + 1) % numSteps;
        displayStep.store (step, std::memory_order_relaxed);

        if (finishCounter > 0)
        {
            --finishCounter;
            if (finishCounter == 0 || (step == 0 && previous != -1))
            {
                endSoundingNote (tick.offset);
                running = false;
                return;
            }
        }

        if (restartPending)
        {
            endSoundingNote (tick.offset);
            restartPending = false;
        }

        const auto s = steps.step (step);
        if (s.isEmpty())
        {
            endSoundingNote (tick.offset);
        }
        else
        {
            const int note = snapToScale (s.note + transpose, settings.keyRoot, settings.scaleMask);
            const float velocity = clampVelocity ((s.isAccented() ? 1.5f : 1.0f) * s.velocity * velocityReference);
            if (! (s.isTied() && note == soundingNote))
                startNote (tick.offset, note, velocity);
        }
    }
}

//==============================================================================
void PerformEngine::runArpeggiatorMode (int start, int end, const HeldNote* held, int heldCount) noexcept
{
    if (heldCount > 0)
    {
        bool noteAtStart = false;
        if (! running)
        {
            running = true;
            step = -1;
            arpPosition = 0;
            arpDirection = 1;
            arpOctave = 0;
            // The first note sounds at the key. Free, the steps count on from
            // it; on the host's grid they take the boundaries after it, the
            // nearest only when it lies at least half a step away.
            if (! clock.followsHost())
            {
                clock.startFree (0.0, 0);
            }
            else if (clock.peekTick (end) != start)
            {
                noteAtStart = true;
                quietUntil = start + clock.stepSamples() / 2.0;
            }
        }
        runArpeggiator (start, end, held, heldCount, noteAtStart);
    }
    else if (running)
    {
        endSoundingNote (start);
        running = false;
    }

    // A gate that ends exactly at the segment end belongs to the next
    // segment's first sample, as it would in one longer block.
    if (gateEnd >= 0 && soundingNote >= 0 && gateEnd < end)
    {
        append (PerformEvent::noteOffKind, (int) std::max (gateEnd, (std::int64_t) start), soundingNote, 0.0f);
        soundingNote = -1;
        gateEnd = -1;
    }
}

void PerformEngine::runArpeggiator (int start, int end, const HeldNote* held, int heldCount, bool noteAtStart) noexcept
{
    if (heldCount < 1)
        return;

    // The oldest notes, sorted by pitch unless the mode keeps the playing order.
    std::array<HeldNote, maxArpeggiatedNotes> notes;
    const int numNotes = std::min (heldCount, maxArpeggiatedNotes);
    for (int i = 0; i < numNotes; ++i)
        notes[(size_t) i] = held[i];

    if (settings.arpMode != PerformSettings::random && settings.arpMode != PerformSettings::asPlayed)
    {
        for (int i = 1; i < numNotes; ++i)
        {
            const auto entry = notes[(size_t) i];
            int j = i;
            for (; j > 0 && notes[(size_t) j - 1].note > entry.note; --j)
                notes[(size_t) j] = notes[(size_t) j - 1];
            notes[(size_t) j] = entry;
        }
    }

    if (noteAtStart && clock.stepSamples() >= 1.0)
        playArpNote (start, notes.data(), numNotes);

    StepClock::Tick tick;
    while (clock.nextTick (end, tick))
        if (tick.offset >= quietUntil)
            playArpNote (tick.offset, notes.data(), numNotes);
}

void PerformEngine::playArpNote (int offset, const HeldNote* notes, int numNotes) noexcept
{
    // A gate that ends before this note ends its own note there, not here.
    endGateUpTo (offset);

    int octave = arpOctave;
    const int index = nextArpIndex (numNotes, octave);
    const auto& entry = notes[index];
    startNote (offset, snapToScale (entry.note + 12 * octave, settings.keyRoot, settings.scaleMask),
               clampVelocity (entry.velocity));

    gateEnd = offset + std::max ((std::int64_t) (settings.arpGate * clock.stepSamples()), std::int64_t { 1 });
}

// Chooses the next note and moves the cycle on. An octave step made here
// applies from the next note, so each note sounds in the octave of its pass;
// the random mode jumps octaves at once and reports that through octave.
int PerformEngine::nextArpIndex (int numNotes, int& octave) noexcept
{
    int index = 0;
    switch (settings.arpMode)
    {
        case PerformSettings::up:
        case PerformSettings::asPlayed:
        case PerformSettings::down:
            index = arpPosition % numNotes;
            if (settings.arpMode == PerformSettings::down)
                index = numNotes - 1 - index;
            if (++arpPosition >= numNotes)
            {
                arpPosition = 0;
                advanceArpOctave();
            }
            break;

        case PerformSettings::upDown:
            index = arpPosition;
            arpPosition += arpDirection;
            if (arpPosition >= numNotes)
            {
                arpDirection = -1;
                arpPosition = std::max (numNotes - 2, 0);
                advanceArpOctave();
            }
            else if (arpPosition < 0)
            {
                arpDirection = 1;
                arpPosition = std::min (numNotes - 1, 1);
            }
            break;

        case PerformSettings::random:
        {
            const int octaves = settings.arpOctaves;
            index = random.nextInt (numNotes);
            if (random.nextInt (numNotes * octaves) < octaves)
            {
                arpOctave = random.nextInt (octaves);
                octave = arpOctave;
            }
            break;
        }

        default:
            break;
    }
    return std::clamp (index, 0, numNotes - 1);
}

void PerformEngine::advanceArpOctave() noexcept
{
    if (++arpOctave >= settings.arpOctaves)
        arpOctave = 0;
}

void PerformEngine::endGateUpTo (int offset) noexcept
{
    if (gateEnd >= 0 && soundingNote >= 0 && gateEnd <= offset)
    {
        append (PerformEvent::noteOffKind, (int) gateEnd, soundingNote, 0.0f);
        soundingNote = -1;
        gateEnd = -1;
    }
}

//==============================================================================
// Past the limit the events are lost but the state moves on, so the engine's
// idea of the sounding note stays right and a later step ends it.
void PerformEngine::append (std::uint8_t kind, int offset, int note, float velocity) noexcept
{
    if (output != nullptr && numEvents < maxEventsPerBlock)
        (*output)[(size_t) numEvents++] = { kind, offset, note, velocity };
}

void PerformEngine::endSoundingNote (int offset) noexcept
{
    if (soundingNote >= 0)
    {
        append (PerformEvent::noteOffKind, offset, soundingNote, 0.0f);
        soundingNote = -1;
    }
}

void PerformEngine::startNote (int offset, int note, float velocity) noexcept
{
    endSoundingNote (offset);
    append (PerformEvent::noteOnKind, offset, note, velocity);
    soundingNote = note;
}

} // namespace velmora
