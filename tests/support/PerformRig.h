#pragma once

#include "processor/PerformEngine.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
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

// A step boundary of the host's grid: where it sounds and its place on the grid.
struct GridStep
{
    std::int64_t at = 0;
    std::int64_t index = 0;
};

// One performance engine at 48 kHz and 120 bpm, driven block by block the way
// the processor drives it, with the held notes kept here and a transport that
// moves as a DAW's does.
class PerformRig
{
public:
    static constexpr double sampleRate = 48000.0;

    // Something that happens at a sample. A key takes effect at its own
    // sample: the block is split there, as the processor splits it. A change
    // of the transport takes effect at the first block starting at or after it.
    struct Action
    {
        std::int64_t at;
        std::function<void (PerformRig&)> apply;
        bool transport = false;
    };
    static Action transportAt (std::int64_t at, std::function<void (PerformRig&)> apply)
    {
        return { at, std::move (apply), true };
    }

    // A host's loop: reported as loop points or not, and with its blocks
    // split at the wrap or not.
    struct Loop
    {
        double start = 0.0;
        double end = 4.0;
        bool reported = true;
        bool splitsBlocks = false;
    };

    // What the host said at each block, and where its timeline wrapped.
    struct Block
    {
        std::int64_t start = 0;
        int length = 0;
        bool followed = false; // playing, with a position and the host's tempo
        double position = 0.0;
        double tempo = 120.0;
        std::optional<double> wrapAt; // samples from the block start, exact
        double wrapTo = 0.0;
    };

    PerformRig();

    void hold (int note, float velocity = 1.0f);
    void release (int note);

    // Steps in order from step 0; the step count becomes their number.
    void setPattern (std::initializer_list<PatternStep> steps);

    // Runs blocks of blockSize up to totalSamples from the rig's clock and
    // returns every event; each offset must lie within its block. While the
    // host plays with a position, the position moves on by each block at its
    // tempo (it stays put while `standing`) and wraps at the loop's end.
    std::vector<Played> run (std::int64_t totalSamples, int blockSize, std::vector<Action> actions = {});

    // Only the note-ons of run.
    std::vector<int> playedNotes (std::int64_t totalSamples, int blockSize = 512);

    // The boundaries of the host's grid for a step of stepBeats quarter notes
    // over the blocks run so far, as the host's own timeline lays them out:
    // each at the sample nearest its place (odd ones swung later), once.
    // A block that repeats the previous block's position (a host standing
    // still) passes no boundary.
    std::vector<GridStep> hostGrid (double stepBeats, double swing = 0.0) const;

    PerformEngine engine;
    PerformSettings settings;
    std::vector<HeldNote> held;
    double tempo = 120.0;
    bool hostTempo = true;            // the tempo comes from the host itself
    bool playing = false;
    std::optional<double> position;   // quarter notes; none when the host gives none
    std::optional<Loop> loop;
    bool standing = false;            // the host reports the same position block after block
    std::int64_t clock = 0;
    std::vector<int> eventsPerBlock;
    std::vector<Block> blocks;
};

inline PatternStep step (int note, bool tie = false, bool accent = false, float velocity = 0.72f)
{
    return { note, (tie ? PatternStep::tieFlag : 0) | (accent ? PatternStep::accentFlag : 0), velocity };
}
inline PatternStep rest() { return {}; }
} // namespace velmora::test
