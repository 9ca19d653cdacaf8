/*
 * Builds the benchmark's patches and plays its scenarios. applyPatch writes parameters through the
 * host by ID, from fixed setting tables plus generated mod-matrix and macro routings. Performance
 * applies the patch, prepares the host and optionally starts its transport. It then alternates two
 * calls. prepareNextBlock writes the block's note and controller events from the absolute sample
 * position. runNextBlock moves the cutoff automation, renders and advances that position. The two
 * calls must alternate, since the second renders the sample count the first recorded.
 */
#include "bench/BenchPatches.h"

#include <cmath>

namespace velmora::bench
{
namespace
{
// One parameter in its own units, as Host::set takes it.
struct Setting
{
    const char* id;
    float value;
};

// clang-format off
constexpr std::array heavySettings {
    Setting { "osc1Wave", 3 },           Setting { "osc1DcwDepth", 0.6f },    Setting { "osc1Level", -3 },
    Setting { "syncOsc1", 1 },           Setting { "osc2Wave", 5 },           Setting { "osc2DcwDepth", 0.5f },
    Setting { "osc2Level", -4 },         Setting { "osc2Detune", 9 },         Setting { "syncOsc2", 1 },
    Setting { "oscDrift", 0.3f },        Setting { "pdMorphAmount", 0.5f },   Setting { "reeseBeat", 3.0f },
    Setting { "reeseSpread", 0.6f },     Setting { "subMode", 1 },            Setting { "subLevel", -9 },
    Setting { "subDcwDepth", 0.4f },     Setting { "subDriveSend", 0.6f },    Setting { "noiseLevel", -30 },
    Setting { "noiseRouting", 0.5f },    Setting { "noiseHpf", 200 },         Setting { "noiseColour", 1 },
    Setting { "drive", 12 },             Setting { "driveMode", 0 },          Setting { "driveMix", 0.9f },
    Setting { "driveAutoMakeup", 1 },    Setting { "feedbackAmount", 0.3f },  Setting { "character", 0.8f },
    Setting { "filterEnabled", 1 },      Setting { "filterModel", 0 },        Setting { "filterReso", 0.5f },
    Setting { "filterEnvAmount", 24 },   Setting { "lfo1Depth", 0.5f },       Setting { "lfo1Rate", 3 },
    Setting { "mbdEnable", 1 },          Setting { "mbdLowAmount", 6 },       Setting { "mbdMidAmount", 9 },
    Setting { "mbdHighAmount", 6 },      Setting { "mbdMix", 0.8f },          Setting { "modFxEnable", 1 },
    Setting { "modFxMode", 2 },          Setting { "modFxDepth", 0.6f },      Setting { "modFxFeedback", 0.4f },
    Setting { "postEqEnable", 1 },       Setting { "postEqTilt", 3 },         Setting { "postEqNotchDepth", 0.5f },
    Setting { "delayEnable", 1 },        Setting { "delayPingPong", 1 },      Setting { "delayMix", 0.3f },
    Setting { "reverbEnable", 1 },       Setting { "reverbMix", 0.3f },       Setting { "crushEnable", 1 },
    Setting { "crushBits", 10 },         Setting { "crushMix", 0.3f },        Setting { "limiterEnable", 1 },
    Setting { "macro1Value", 0.5f },     Setting { "macro2Value", 0.4f },     Setting { "macro3Value", 0.3f },
    Setting { "macro4Value", 0.6f },
};

constexpr std::array arpeggioSettings {
    Setting { "performMode", 2 },        Setting { "arpMode", 0 },            Setting { "arpRate", 4 },
    Setting { "arpOctaves", 2 },         Setting { "arpGate", 0.6f },
};
// clang-format on

// Sources of the eight matrix slots: LFO, envelopes, performance and random.
constexpr std::array slotSources { 5, 8, 9, 3, 1, 2, 11, 6 };

// Continuous destinations, taken in turn by the matrix and macro targets.
constexpr std::array continuousDestinations { 1,  2,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                              20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 7 };

juce::String number (int n) { return juce::String (n); }

// A major triad as a hand plays it: the third and the fifth a little after the root.
struct ChordNote
{
    int interval;
    double delaySeconds;
};
// The delays become sample offsets within each note interval: at 48 kHz, 192 and 432.
constexpr std::array chordNotes { ChordNote { 0, 0.0 }, ChordNote { 4, 0.004 }, ChordNote { 7, 0.009 } };
} // namespace

const Scenario* findScenario (std::string_view name) noexcept
{
    for (const auto& scenario : scenarios)
        if (name == scenario.name)
            return &scenario;
    return nullptr;
}

void applyPatch (Host& host, Patch patch)
{
    // The initial patch leaves every parameter as constructed.
    if (patch == Patch::initial)
        return;

    for (const auto& setting : heavySettings)
        host.set (setting.id, setting.value);

    std::size_t next = 0;
    // The 96 draws (64 matrix targets, 32 macro targets) cycle through the 33 destinations, so
    // draw 34 returns 1 again.
    auto nextDestination = [&next] { return continuousDestinations[next++ % continuousDestinations.size()]; };

    for (int slot = 1; slot <= 8; ++slot)
    {
        const auto stem = "mod" + number (slot);
        host.set (stem + "Source", (float) slotSources[(std::size_t) slot - 1]);
        // Modes cycle 1, 2, 0 and curves 1, 0 over slots 1 to 8.
        host.set ("matrix" + number (slot) + "Mode", (float) (slot % 3));
        host.set ("matrix" + number (slot) + "Curve", (float) (slot % 2));
        for (int target = 1; target <= 8; ++target)
        {
            host.set (stem + "Target" + number (target) + "Dest", (float) nextDestination());
            host.set (stem + "Target" + number (target) + "Depth", target % 2 == 0 ? 0.08f : -0.06f);
        }
    }

    for (int macro = 1; macro <= 4; ++macro)
        for (int target = 1; target <= 8; ++target)
        {
            const auto stem = "macro" + number (macro) + "Target" + number (target);
            host.set (stem + "Dest", (float) nextDestination());
            host.set (stem + "Depth", target % 2 == 0 ? 0.1f : -0.1f);
        }

    // Arpeggiator settings go on top of the heavy ones.
    if (patch == Patch::heavyArpeggio)
        for (const auto& setting : arpeggioSettings)
            host.set (setting.id, setting.value);
}

Performance::Performance (Host& h, const Scenario& s) : host (h), scenario (s)
{
    applyPatch (host, scenario.patch);
    // The patch is set before prepare, and the transport is started after it so that it takes the
    // prepared rate.
    host.prepare (scenario.sampleRate, scenario.blockSize);
    if (scenario.hostBpm > 0.0)
        host.playTransport (scenario.hostBpm);
    if (scenario.patch != Patch::initial)
        cutoff = host.find ("filterCutoff");
    // Note spacing in samples, at least 1 so the modulo below never divides by zero. P2's 60/140/4
    // s at 48 kHz is 5142.86 samples, rounded to 5143, and its half gate is 2571.
    interval = std::max (1LL, (long long) std::llround (scenario.noteInterval * scenario.sampleRate));
    gateLength = std::max (1LL, (long long) std::llround (scenario.noteInterval * scenario.gate * scenario.sampleRate));
}

int Performance::prepareNextBlock (juce::MidiBuffer& midi)
{
    midi.clear();
    const int numSamples = scenario.blockSize;
    const int note = 36;

    for (int i = 0; i < numSamples; ++i)
    {
        const long long t = position + i;
        // Silent scenarios play only the first interval, so later note events are dropped.
        const bool playing = ! scenario.silentAfterFirstNote || t < interval;
        // The root steps a fifth each interval and returns after three: 36, 43, 50, 36.
        const int root = note + (int) ((t / interval) % 3) * 7;
        for (const auto& chordNote : chordNotes)
        {
            if (chordNote.interval != 0 && ! scenario.chord)
                continue;
            const long long delay = (long long) std::llround (chordNote.delaySeconds * scenario.sampleRate);
            // Each note starts at its delay within the interval, and every chord note ends
            // together at gateLength. For P6 the interval is 96000 samples and the gate 91200.
            if (playing && t % interval == delay)
                midi.addEvent (juce::MidiMessage::noteOn (1, root + chordNote.interval, 0.85f), i);
            if (playing && t % interval == gateLength)
                midi.addEvent (juce::MidiMessage::noteOff (1, root + chordNote.interval), i);
        }
        // Modulation wheel messages, with values counting up from 1 and wrapping from 127 to 0.
        if (scenario.controllerEvery > 0 && t % scenario.controllerEvery == 0)
        {
            controllerValue = (controllerValue + 1) % 128;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, controllerValue), i);
        }
    }
    // Every block is the scenario's full size, and runNextBlock renders this count.
    pendingSamples = numSamples;
    return numSamples;
}

void Performance::automate()
{
    // A slow cutoff sweep, as a host's automation lane moves it once per block.
    if (cutoff != nullptr)
    {
        const double seconds = secondsPlayed();
        // 600 Hz times 2 to the power of twice a 0.25 Hz sine. It sweeps between 150 and 2400 Hz
        // over 4 s, reaching 2400 at 1 s.
        const float hz = (float) (600.0 * std::exp2 (2.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.25 * seconds)));
        cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (hz));
    }
}

int Performance::runNextBlock (juce::MidiBuffer& midi)
{
    // Automation is set before rendering so the block hears it, and position advances afterwards
    // so automate sees the block's start time.
    automate();
    host.process (midi, pendingSamples);
    position += pendingSamples;
    return pendingSamples;
}
} // namespace velmora::bench
