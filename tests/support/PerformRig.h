#pragma once

#include "processor/PerformEngine.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <vector>

namespace velmora::test
{
// A performance-engine event placed on the absolute sample timeline.
struct Played
{
    std::int64_t at = 0;
    int kind = 0; // 0 note-on, 1 note-off
    int note = 0;
    float velocity = 0.0f;
};

bool operator== (const Played& a, const Played& b);
void PrintTo (const Played& played, std::ostream* os);

inline Played on (std::int64_t at, int note, float velocity) { return { at, 0, note, velocity }; }
inline Played off (std::int64_t at, int note) { return { at, 1, note, 0.0f }; }

// One performance engine at 48 kHz and 120 bpm, driven block by block the way
// the processor drives it, with the held notes and the transport kept here.
class PerformRig
{
public:
    static constexpr double sampleRate = 48000.0;

    // Something that happens before the first block starting at or after `at`.
    struct Action
    {
        std::int64_t at;
        std::function<void (PerformRig&)> apply;
    };

    PerformRig();

    void hold (int note, float velocity = 1.0f);
    void release (int note);

    // Steps in order from step 0; the step count becomes their number.
    void setPattern (std::initializer_list<PatternStep> steps);

    // Runs blocks of blockSize up to totalSamples from the rig's clock and
    // returns every event; each offset must lie within its block.
    std::vector<Played> run (std::int64_t totalSamples, int blockSize, std::vector<Action> actions = {});

    // Only the note-ons of run.
    std::vector<int> playedNotes (std::int64_t totalSamples, int blockSize = 512);

    PerformEngine engine;
    PerformSettings settings;
    std::vector<HeldNote> held;
    double tempo = 120.0;
    double position = -1.0;
    bool playing = false;
    std::int64_t clock = 0;
    std::vector<int> eventsPerBlock;
};

inline PatternStep step (int note, bool tie = false, bool accent = false, float velocity = 0.72f)
{
    return { note, (tie ? PatternStep::tieFlag : 0) | (accent ? PatternStep::accentFlag : 0), velocity };
}
inline PatternStep rest() { return {}; }
} // namespace velmora::test
