// The engine benchmark: plays each scenario through the plug-in as a host
// does and reports the real-time factor (seconds of audio per CPU second of
// the audio thread) and the CPU time per sample frame.
//
//   velmora_bench [--short] [--repeat N] [--only NAME] [--dump FILE] [--no-floors]
//
// --short plays a few seconds of each and checks loose floors that catch only
// order-of-magnitude regressions (the CI run); the exit code is 1 when one
// fails. Without it every run is full length and the floors of a release
// build on one core are checked. --dump writes every rendered sample (raw
// floats, channel after channel per block) to FILE, so that the output of two
// builds can be compared sample for sample. --no-floors prints the same
// figures and checks no floor: under callgrind every run is many times slower.

#include "bench/BenchPatches.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace velmora::bench;

struct Measurement
{
    double audioSeconds = 0.0;
    double cpuSeconds = 0.0;
    double firstWindowCpu = 0.0; // idle runs: the first and last windows of the silence
    double lastWindowCpu = 0.0;

    double realTimeFactor() const { return cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0; }
    double nsPerSample (double rate) const { return cpuSeconds * 1.0e9 / (audioSeconds * rate); }
};

struct Lengths
{
    double playSeconds;   // the playing runs
    double silentSeconds; // the silence of the idle runs
};

Measurement measure (const Scenario& scenario, const Lengths& lengths, std::FILE* dump)
{
    Host host;
    Performance performance (host, scenario);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    Measurement result;
    const double silenceStart = scenario.silentAfterFirstNote ? scenario.noteInterval : 0.0;
    const double total = scenario.silentAfterFirstNote ? silenceStart + lengths.silentSeconds : lengths.playSeconds;
    const double window = lengths.silentSeconds / 3.0;

    while (performance.secondsPlayed() < total)
    {
        const double at = performance.secondsPlayed();
        const int numSamples = performance.prepareNextBlock (midi);
        const double start = threadCpuSeconds();
        performance.runNextBlock (midi);
        const double spent = threadCpuSeconds() - start;
        if (dump != nullptr)
            for (int ch = 0; ch < host.output().getNumChannels(); ++ch)
                std::fwrite (host.output().getReadPointer (ch), sizeof (float), (size_t) numSamples, dump);

        if (at < silenceStart)
            continue;
        result.audioSeconds += numSamples / scenario.sampleRate;
        result.cpuSeconds += spent;
        if (scenario.silentAfterFirstNote)
        {
            if (at - silenceStart < window)
                result.firstWindowCpu += spent;
            else if (at >= total - window)
                result.lastWindowCpu += spent;
        }
    }
    return result;
}

bool better (const Measurement& a, const Measurement& b) { return a.cpuSeconds < b.cpuSeconds; }

struct Floors
{
    double p1, p2, p3CostRatio, p4Silence, p4Creep, p5, p6;
};

constexpr Floors fullFloors { 60.0, 20.0, 1.5, 300.0, 1.2, 8.0, 20.0 };
constexpr Floors shortFloors { 5.0, 2.0, 5.0, 20.0, 4.0, 1.0, 2.0 };
constexpr Floors targets { 100.0, 40.0, 1.5, 300.0, 1.2, 15.0, 40.0 };

void printUsage (std::FILE* to)
{
    std::fputs ("usage: velmora_bench [--short] [--repeat N] [--only NAME] [--dump FILE] [--no-floors]\n"
                "  --short       a few seconds of each run, loose floors\n"
                "  --repeat N    the best of N runs of each\n"
                "  --only NAME   one run:", to);
    for (const auto& scenario : scenarios)
        std::fprintf (to, " %s", scenario.name);
    std::fputs ("\n  --dump FILE   every sample of the first repeat, raw 32-bit floats\n"
                "  --no-floors   print the figures but check no floor (exit code 0), as under callgrind\n"
                "The exit code is 1 when a floor fails, 2 for a bad option.\n", to);
}
} // namespace

int main (int argc, char** argv)
{
    bool quick = false;
    bool checkFloors = true;
    int repeat = 1;
    std::string only;
    std::FILE* dump = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--short") == 0)
            quick = true;
        else if (std::strcmp (argv[i], "--no-floors") == 0)
            checkFloors = false;
        else if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
        {
            printUsage (stdout);
            return 0;
        }
        else if (std::strcmp (argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp (argv[i], "--dump") == 0 && i + 1 < argc)
        {
            dump = std::fopen (argv[++i], "wb");
            if (dump == nullptr)
            {
                std::fprintf (stderr, "cannot write %s\n", argv[i]);
                return 2;
            }
        }
        else
        {
            printUsage (stderr);
            return 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const Lengths lengths = quick ? Lengths { 2.0, 6.0 } : Lengths { 20.0, 60.0 };
    const Floors& floors = quick ? shortFloors : fullFloors;

    std::vector<std::pair<const Scenario*, Measurement>> results;
    std::printf ("%-4s %-42s %8s %6s %9s %9s %10s\n", "run", "scenario", "rate", "block", "audio s", "x rt", "ns/sample");
    for (const auto& scenario : scenarios)
    {
        if (! only.empty() && only != scenario.name)
            continue;
        Measurement best;
        for (int r = 0; r < repeat; ++r)
        {
            const auto m = measure (scenario, lengths, r == 0 ? dump : nullptr);
            // Each window of silence costs a few milliseconds, so one interrupt
            // moves it by more than the creep it looks for: each keeps its best
            // over the repeats. A creep shows in every repeat and so in the best.
            const double firstWindow = r == 0 ? m.firstWindowCpu : std::min (best.firstWindowCpu, m.firstWindowCpu);
            const double lastWindow = r == 0 ? m.lastWindowCpu : std::min (best.lastWindowCpu, m.lastWindowCpu);
            if (r == 0 || better (m, best))
                best = m;
            best.firstWindowCpu = firstWindow;
            best.lastWindowCpu = lastWindow;
        }
        results.emplace_back (&scenario, best);
        std::printf ("%-4s %-42s %8.0f %6d %9.1f %9.1f %10.1f", scenario.name, scenario.description,
                     scenario.sampleRate, scenario.blockSize, best.audioSeconds, best.realTimeFactor(),
                     best.nsPerSample (scenario.sampleRate));
        if (scenario.silentAfterFirstNote)
            std::printf ("   last/first third %.2f", best.lastWindowCpu / std::max (best.firstWindowCpu, 1.0e-12));
        std::printf ("\n");
        std::fflush (stdout);
    }

    auto find = [&results] (const char* name) -> const Measurement* {
        for (const auto& [scenario, m] : results)
            if (std::strcmp (scenario->name, name) == 0)
                return &m;
        return nullptr;
    };

    int failures = 0;
    auto check = [&failures, checkFloors] (const char* what, double value, bool ok, double floor, double target,
                                           bool atMost)
    {
        std::printf ("%-40s %9.2f  %s %6.2f (target %s %.2f)  %s\n", what, value, atMost ? "<=" : ">=", floor,
                     atMost ? "<=" : ">=", target, ! checkFloors ? "not checked" : ok ? "ok" : "FAILED");
        failures += ok || ! checkFloors ? 0 : 1;
    };

    std::printf ("\n");
    if (const auto* p1 = find ("P1"))
        check ("P1 real-time factor", p1->realTimeFactor(), p1->realTimeFactor() >= floors.p1, floors.p1, targets.p1, false);
    if (const auto* p2 = find ("P2"))
    {
        check ("P2 real-time factor", p2->realTimeFactor(), p2->realTimeFactor() >= floors.p2, floors.p2, targets.p2, false);
        if (const auto* p3 = find ("P3"))
        {
            const double ratio = p3->cpuSeconds / p3->audioSeconds / (p2->cpuSeconds / p2->audioSeconds);
            check ("P3 cost per sample / P2", ratio, ratio <= floors.p3CostRatio, floors.p3CostRatio, targets.p3CostRatio, true);
        }
    }
    for (const char* name : { "P4a", "P4b" })
        if (const auto* p4 = find (name))
        {
            if (std::strcmp (name, "P4a") == 0)
                check ("P4a silence real-time factor", p4->realTimeFactor(), p4->realTimeFactor() >= floors.p4Silence,
                       floors.p4Silence, targets.p4Silence, false);
            const double creep = p4->lastWindowCpu / std::max (p4->firstWindowCpu, 1.0e-12);
            check ((std::string (name) + " last / first third of silence").c_str(), creep, creep <= floors.p4Creep,
                   floors.p4Creep, targets.p4Creep, true);
        }
    if (const auto* p5 = find ("P5"))
        check ("P5 real-time factor", p5->realTimeFactor(), p5->realTimeFactor() >= floors.p5, floors.p5, targets.p5, false);
    if (const auto* p6 = find ("P6"))
        check ("P6 real-time factor", p6->realTimeFactor(), p6->realTimeFactor() >= floors.p6, floors.p6, targets.p6, false);

    if (dump != nullptr)
        std::fclose (dump);
    return failures == 0 ? 0 : 1;
}
