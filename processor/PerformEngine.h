#pragma once

#include "processor/Pattern.h"
#include "processor/PerformSettings.h"
#include "processor/PerformTables.h"
#include "processor/StepClock.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace velmora
{

// A note event that the performance engine places inside the current block.
struct PerformEvent
{
    static constexpr std::uint8_t noteOnKind = 0;
    static constexpr std::uint8_t noteOffKind = 1;

    std::uint8_t kind = noteOnKind; // 0 note-on, anything else note-off
    std::int32_t sampleOffset = 0;
    std::int32_t note = 0;
    float velocity = 0.0f;

    bool operator== (const PerformEvent&) const = default;
};

struct HeldNote
{
    std::int32_t note = -1;
    float velocity = 0.0f;
};

// Plays the voice from the held notes: as a step sequencer that transposes the
// pattern by the newest held note, or as an arpeggiator over the held notes,
// both snapped to the key and scale and timed to the host's tempo and
// transport (see StepClock). Each block it emits sample-accurate note events,
// in time order. A block may run in segments, split where the held notes
// change, so that a key takes effect at its own sample.
//
// The pattern, the preview-loop flag and the display fields cross threads
// (see Pattern); everything else belongs to the audio thread.
class PerformEngine
{
public:
    static constexpr int maxEventsPerBlock = 64;
    using EventBlock = std::array<PerformEvent, maxEventsPerBlock>;

    // Velocity reference of the pattern when no key is held (preview loop,
    // latched or finishing run).
    static constexpr float unheldVelocity = 0.85f;

    PerformEngine() = default;

    //==============================================================================
    // Shared with the editor.
    Pattern& pattern() noexcept { return steps; }
    const Pattern& pattern() const noexcept { return steps; }

    // The preview loop plays the pattern as the sequencer does, with or
    // without keys, in every perform mode; the perform mode itself stays.
    void setPreviewLoop (bool on) noexcept { previewLoop.store (on, std::memory_order_relaxed); }
    bool isPreviewLoopOn() const noexcept { return previewLoop.load (std::memory_order_relaxed); }

    // The pattern step last played and the note now sounding; -1 for none.
    int shownStep() const noexcept { return displayStep.load (std::memory_order_relaxed); }
    int shownNote() const noexcept { return displayNote.load (std::memory_order_relaxed); }

    //==============================================================================
    // Audio thread (and prepareToPlay).
    // A new sample rate starts a new timeline: the host's grid is entered afresh.
    void setSampleRate (double newSampleRate) noexcept;
    // The host's transport at the next block's first sample; the tempo is
    // held to at least 20 beats per minute.
    void setTransport (const HostTransport& transport) noexcept;
    void syncPerformSettings (const PerformParameters& parameters) noexcept { settings = parameters.read(); }
    void setSettings (const PerformSettings& newSettings) noexcept { settings = newSettings; }
    const PerformSettings& getSettings() const noexcept { return settings; }

    // Forgets what is running and sounding without emitting anything: the
    // caller silences the voice itself. Pattern, settings and transport stay.
    void resetRunState() noexcept;

    // A block in segments: beginBlock once the transport and settings are
    // set, then processSegment for consecutive pieces from sample 0 to the
    // block's end, each with the held notes (oldest first) as they stand at
    // its start. Each piece appends its events after the numEvents already
    // in the array and returns the new count (at most maxEventsPerBlock).
    void beginBlock (int numSamples) noexcept;
    int processSegment (int start, int length, const HeldNote* held, int heldCount, EventBlock& events,
                        int numEvents) noexcept;
    // A whole block as one segment.
    int process (int numSamples, const HeldNote* held, int heldCount, EventBlock& events) noexcept;

    // Keys that come within this time of a start or a restart of the pattern
    // are one chord: they restart it once.
    static constexpr double chordWindowSeconds = 0.03;

    double getSampleRate() const noexcept { return sampleRate; }
    double getTempo() const noexcept { return transport.tempo; }
    bool hasPosition() const noexcept { return transport.hasPosition; }
    double getPosition() const noexcept { return transport.position; }
    bool isPlaying() const noexcept { return transport.playing; }

private:
    int effectiveMode() const noexcept;
    void alignPatternStep (std::int64_t nextIndex) noexcept;

    void runSequencerMode (int start, int end, const HeldNote* held, int heldCount) noexcept;
    void runSequencer (int end, int transpose, float velocityReference) noexcept;
    void runArpeggiatorMode (int start, int end, const HeldNote* held, int heldCount) noexcept;
    void runArpeggiator (int start, int end, const HeldNote* held, int heldCount, bool noteAtStart) noexcept;
    void playArpNote (int offset, const HeldNote* notes, int numNotes) noexcept;
    int nextArpIndex (int numNotes, int& octave) noexcept;
    void advanceArpOctave() noexcept;
    void endGateUpTo (int offset) noexcept;

    void append (std::uint8_t kind, int offset, int note, float velocity) noexcept;
    void endSoundingNote (int offset) noexcept;
    void startNote (int offset, int note, float velocity) noexcept;

    Pattern steps;
    std::atomic<bool> previewLoop { false };
    std::atomic<int> displayStep { -1 };
    std::atomic<int> displayNote { -1 };

    PerformSettings settings;

    double sampleRate = 48000.0;
    HostTransport transport;
    StepClock clock;

    int blockMode = PerformSettings::off; // the effective mode, taken once per block
    int blockLength = 0;
    bool blockStarting = false;           // the block's first segment is still to come

    int lastMode = PerformSettings::off;
    bool running = false;
    int step = -1;
    bool restartPending = false; // step 0 of a restart ends the sounding note even under a tie
    std::int64_t sinceRestart = 0; // samples since the pattern last started or restarted
    int soundingNote = -1;
    std::int64_t gateEnd = -1;   // arpeggiated note's end, in samples from the block start; -1 none
    double quietUntil = -1.0;    // no grid step before this block sample: the key's own note sounds
    int arpPosition = 0;
    int arpDirection = 1;
    int arpOctave = 0;
    int finishCounter = 0;   // steps left of a run-out after release
    int lastHeldNote = -1;
    int lastHeldCount = 0;

    juce::Random random;

    EventBlock* output = nullptr;
    int numEvents = 0;
};

} // namespace velmora
