#pragma once

#include "processor/Pattern.h"
#include "processor/PerformSettings.h"
#include "processor/PerformTables.h"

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
// transport. Each block it emits sample-accurate note events, in time order.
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

    // The preview loop plays the pattern with no key held, even with the
    // perform mode off.
    void setPreviewLoop (bool on) noexcept { previewLoop.store (on, std::memory_order_relaxed); }
    bool isPreviewLoopOn() const noexcept { return previewLoop.load (std::memory_order_relaxed); }

    // The pattern step last played and the note now sounding; -1 for none.
    int shownStep() const noexcept { return displayStep.load (std::memory_order_relaxed); }
    int shownNote() const noexcept { return displayNote.load (std::memory_order_relaxed); }

    //==============================================================================
    // Audio thread (and prepareToPlay).
    void setSampleRate (double newSampleRate) noexcept;
    // Tempo in beats per minute (at least 20); position in quarter notes, -1
    // when the host gives none.
    void setTransport (double bpm, double ppqPosition, bool isPlaying) noexcept;
    void syncPerformSettings (const PerformParameters& parameters) noexcept { settings = parameters.read(); }
    void setSettings (const PerformSettings& newSettings) noexcept { settings = newSettings; }
    const PerformSettings& getSettings() const noexcept { return settings; }

    // Forgets what is running and sounding without emitting anything: the
    // caller silences the voice itself. Pattern, settings and transport stay.
    void resetRunState() noexcept;

    // Fills events for a block of numSamples from the held notes (oldest
    // first) and returns how many it wrote (at most maxEventsPerBlock).
    int process (int numSamples, const HeldNote* held, int heldCount, EventBlock& events) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    double getTempo() const noexcept { return tempo; }
    double getPosition() const noexcept { return position; }
    bool isPlaying() const noexcept { return playing; }

private:
    int effectiveMode() const noexcept;
    double stepLength (int division) const noexcept;
    void alignToTransport (int mode) noexcept;

    void runSequencerMode (int numSamples, const HeldNote* held, int heldCount) noexcept;
    void runSequencer (int numSamples, int transpose, float velocityReference) noexcept;
    void runArpeggiatorMode (int numSamples, const HeldNote* held, int heldCount) noexcept;
    void runArpeggiator (int numSamples, const HeldNote* held, int heldCount) noexcept;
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
    double tempo = 120.0;
    double position = -1.0;
    bool playing = false;
    bool wasPlaying = false;

    int lastMode = PerformSettings::off;
    bool running = false;
    int step = -1;
    double countdown = 0.0;  // samples until the next step, from the current render point
    int soundingNote = -1;
    std::int64_t gateCountdown = -1; // samples from the block start until the arpeggiated note ends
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
