#pragma once

#include "bench/BenchHost.h"

#include <array>
#include <string_view>

namespace velmora::bench
{
enum class Patch
{
    initial, // the processor as constructed
    heavy,   // every block of the voice and the master chain in use
    heavyArpeggio, // heavy, played by the arpeggiator ("up", 1/16, two octaves)
};

// One way of playing a patch: note timing, controller density and whether the
// run turns silent after its first note.
struct Scenario
{
    const char* name;
    const char* description;
    Patch patch;
    double sampleRate;
    int blockSize;
    double noteInterval; // seconds between note starts
    double gate;         // share of the interval the note is held
    int controllerEvery; // samples between controller messages; 0 for none
    bool silentAfterFirstNote;
    double hostBpm = 0.0; // the host's transport plays at this tempo from the start; 0 for none
    bool chord = false;   // each note comes with its third and fifth, a few milliseconds apart as a hand plays them
};

// clang-format off
inline constexpr std::array scenarios {
    Scenario { "P1", "init: held note retriggered every 2 s",   Patch::initial, 48000.0, 512, 2.0,             0.95, 0, false },
    Scenario { "P2", "heavy: 16th notes at 140 bpm",            Patch::heavy,   48000.0, 512, 60.0 / 140 / 4, 0.5,  0, false },
    Scenario { "P3", "heavy, a controller every 8 samples",     Patch::heavy,   48000.0, 512, 60.0 / 140 / 4, 0.5,  8, false },
    Scenario { "P4a", "init: one note, then silence",           Patch::initial, 48000.0, 512, 0.5,             0.5,  0, true },
    Scenario { "P4b", "heavy: one note, then silence",          Patch::heavy,   48000.0, 512, 0.5,             0.5,  0, true },
    Scenario { "P5", "heavy at 96 kHz in 64-sample blocks",     Patch::heavy,   96000.0, 64,  60.0 / 140 / 4, 0.5,  0, false },
    Scenario { "P6", "heavy arpeggio on a playing host's grid", Patch::heavyArpeggio, 48000.0, 512, 2.0,   0.95, 0, false, 120.0, true },
};
// clang-format on

const Scenario* findScenario (std::string_view name) noexcept;

// Sets the patch's parameters on a fresh processor.
void applyPatch (Host& host, Patch patch);

// Plays a scenario block by block: fills each block's MIDI, moves the
// automated parameters and runs the processor.
class Performance
{
public:
    Performance (Host& host, const Scenario& scenario);

    // The next block's MIDI and sample count, and the automation that goes
    // with it; then `host.process`. Returns the number of samples rendered.
    int prepareNextBlock (juce::MidiBuffer& midi);
    int runNextBlock (juce::MidiBuffer& midi);

    double secondsPlayed() const noexcept { return (double) position / host.sampleRate(); }

private:
    void automate();

    Host& host;
    const Scenario& scenario;
    juce::RangedAudioParameter* cutoff = nullptr;
    long long position = 0;
    long long interval = 1;
    long long gateLength = 1;
    int pendingSamples = 0;
    int controllerValue = 0;
};
} // namespace velmora::bench
