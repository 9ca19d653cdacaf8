#include "processor/PerformEngine.h"

#include <algorithm>
#include <cmath>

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

// Moves the render point on to the next step when it lies in what is left of
// the block; otherwise the countdown carries the rest of the block over.
bool reachNextStep (double& countdown, int& offset, int& remaining) noexcept
{
    if (countdown > remaining)
    {
        countdown -= remaining;
        return false;
    }

    const int wait = (int) countdown;
    offset += wait;
    remaining -= wait;
    countdown -= wait;
    return true;
}
} // namespace

void PerformEngine::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = std::isfinite (newSampleRate) ? std::max (newSampleRate, 1.0) : 48000.0;
}

void PerformEngine::setTransport (double bpm, double ppqPosition, bool isPlaying) noexcept
{
    tempo = std::isfinite (bpm) ? std::max (bpm, minimumTempo) : fallbackTempo;
    position = std::isfinite (ppqPosition) ? ppqPosition : -1.0;
    playing = isPlaying;
}

void PerformEngine::resetRunState() noexcept
{
    running = false;
    step = -1;
    countdown = 0.0;
    soundingNote = -1;
    gateCountdown = -1;
    arpPosition = 0;
    arpDirection = 1;
    arpOctave = 0;
    finishCounter = 0;
    lastHeldNote = -1;
    lastHeldCount = 0;
    displayStep.store (-1, std::memory_order_relaxed);
    displayNote.store (-1, std::memory_order_relaxed);
}

int PerformEngine::effectiveMode() const noexcept
{
    if (settings.performMode == PerformSettings::off && isPreviewLoopOn())
        return PerformSettings::sequencer;
    return settings.performMode;
}

double PerformEngine::stepLength (int division) const noexcept
{
    return beatsForDivision (division) * sampleRate * 60.0 / tempo;
}

//==============================================================================
int PerformEngine::process (int numSamples, const HeldNote* held, int heldCount, EventBlock& events) noexcept
{
    output = &events;
    numEvents = 0;
    if (numSamples < 1)
        return 0;
    if (held == nullptr)
        heldCount = 0;
    heldCount = std::max (heldCount, 0);

    const int mode = effectiveMode();
    if (mode != lastMode)
    {
        endSoundingNote (0);
        resetRunState();
        lastMode = mode;
    }

    if (mode == PerformSettings::off)
    {
        endSoundingNote (0);
        running = false;
        displayStep.store (-1, std::memory_order_relaxed);
        displayNote.store (-1, std::memory_order_relaxed);
        wasPlaying = playing;
        return numEvents;
    }

    if (playing && ! wasPlaying && position >= 0.0)
        alignToTransport (mode);
    wasPlaying = playing;

    if (mode == PerformSettings::sequencer)
        runSequencerMode (numSamples, held, heldCount);
    else if (mode == PerformSettings::arpeggiator)
        runArpeggiatorMode (numSamples, held, heldCount);

    displayNote.store (soundingNote, std::memory_order_relaxed);
    return numEvents;
}

// On a transport start the step grid follows the host's position: the step in
// progress there is skipped and the next one lands on the division boundary.
void PerformEngine::alignToTransport (int mode) noexcept
{
    const double beats = beatsForDivision (mode == PerformSettings::arpeggiator ? settings.arpDivision
                                                                               : settings.patternDivision);
    const double numSteps = std::max (steps.stepCount(), 1);
    const double q = position / beats;
    const double m = std::floor (q);
    double index = std::fmod (m, numSteps);
    if (index < 0.0)
        index += numSteps;

    step = (int) index;
    countdown = (sampleRate * 60.0 / tempo) * beats * (1.0 - (q - m));
    displayStep.store (step, std::memory_order_relaxed);
}

//==============================================================================
void PerformEngine::runSequencerMode (int numSamples, const HeldNote* held, int heldCount) noexcept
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
            countdown = stepLength (settings.patternDivision); // the first step sounds one step after the start
        }
        // A key pressed again during a run-out keeps the sequencer going.
        finishCounter = 0;
    }
    else if (running)
    {
        if (settings.holdReleaseMode == PerformSettings::stop)
        {
            endSoundingNote (0);
            running = false;
        }
        else if (settings.holdReleaseMode == PerformSettings::finishLoop && finishCounter == 0)
        {
            finishCounter = steps.stepCount();
        }
    }

    if (settings.sequencerRetrigger && wasRunning && running && newest >= 0 && newest != lastHeldNote
        && heldCount >= lastHeldCount)
    {
        endSoundingNote (0);
        step = -1;
        countdown = 0.0;
        finishCounter = 0;
        displayStep.store (-1, std::memory_order_relaxed);
    }

    if (running)
        runSequencer (numSamples, newest >= 0 ? newest - settings.patternRoot : 0, velocityReference);

    lastHeldCount = heldCount;
    lastHeldNote = newest;
}

void PerformEngine::runSequencer (int numSamples, int transpose, float velocityReference) noexcept
{
    const double length = stepLength (settings.patternDivision);
    if (! (length >= 1.0))
        return;

    int offset = 0;
    int remaining = numSamples;
    while (remaining > 0)
    {
        if (! reachNextStep (countdown, offset, remaining))
            return;

        const int previous = step;
        const int numSteps = std::max (steps.stepCount(), 1);
        step = (step + 1) % numSteps;
        displayStep.store (step, std::memory_order_relaxed);

        if (finishCounter > 0)
        {
            --finishCounter;
            if (finishCounter == 0 || (step == 0 && previous != -1))
            {
                endSoundingNote (offset);
                running = false;
                return;
            }
        }

        const auto s = steps.step (step);
        if (s.isEmpty())
        {
            endSoundingNote (offset);
        }
        else
        {
            const int note = snapToScale (s.note + transpose, settings.keyRoot, settings.scaleMask);
            const float velocity = clampVelocity ((s.isAccented() ? 1.5f : 1.0f) * s.velocity * velocityReference);
            if (! (s.isTied() && note == soundingNote))
                startNote (offset, note, velocity);
        }

        countdown += length;
    }
}

//==============================================================================
void PerformEngine::runArpeggiatorMode (int numSamples, const HeldNote* held, int heldCount) noexcept
{
    if (heldCount > 0)
    {
        if (! running)
        {
            running = true;
            step = -1;
            countdown = 0.0; // the first note sounds at once
            arpPosition = 0;
            arpDirection = 1;
            arpOctave = 0;
        }
        runArpeggiator (numSamples, held, heldCount);
    }
    else if (running)
    {
        endSoundingNote (0);
        running = false;
    }

    // A gate that ends exactly at the block end belongs to the next block's
    // first sample, as it would in one longer block.
    if (gateCountdown >= 0 && soundingNote >= 0)
    {
        if (gateCountdown < numSamples)
        {
            append (PerformEvent::noteOffKind, (int) gateCountdown, soundingNote, 0.0f);
            soundingNote = -1;
            gateCountdown = -1;
        }
        else
        {
            gateCountdown -= numSamples;
        }
    }
}

void PerformEngine::runArpeggiator (int numSamples, const HeldNote* held, int heldCount) noexcept
{
    const double length = stepLength (settings.arpDivision);
    if (! (length >= 1.0) || heldCount < 1)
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

    const auto gateLength = std::max ((std::int64_t) (settings.arpGate * length), std::int64_t { 1 });

    int offset = 0;
    int remaining = numSamples;
    while (remaining > 0)
    {
        if (! reachNextStep (countdown, offset, remaining))
            return;

        // A gate that ends before this step ends its note there, not at the step.
        endGateUpTo (offset);

        int octave = arpOctave;
        const int index = nextArpIndex (numNotes, octave);
        const auto& entry = notes[(size_t) index];

        startNote (offset, snapToScale (entry.note + 12 * octave, settings.keyRoot, settings.scaleMask),
                   clampVelocity (entry.velocity));
        gateCountdown = offset + gateLength;

        // Swing lengthens every other interval and never shortens one.
        countdown += (arpPosition % 2 != 0) ? length * (1.0 + settings.arpSwing / 2.0) : length;
    }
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
    if (gateCountdown >= 0 && soundingNote >= 0 && gateCountdown <= offset)
    {
        append (PerformEvent::noteOffKind, (int) gateCountdown, soundingNote, 0.0f);
        soundingNote = -1;
        gateCountdown = -1;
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
