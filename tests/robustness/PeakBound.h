#pragma once

#include <cmath>

namespace velmora::test
{
// The largest gain of each stage from an oscillator to the output with the
// limiter off, in dB: every stage taken at its loudest setting whatever the
// others do. Linear stages count their largest steady gain (a resonance's peak),
// the shapers their largest slope or ceiling; host rates from 44.1 kHz up.
struct StageGain
{
    const char* stage;
    double dB;
};

// clang-format off
inline constexpr StageGain largestStageGains[] = {
    { "oscillator: the loudest shape's loudness gain (respulse, 1.73), anti-aliased edges with room", 5.3 },
    { "oscillator level: +6 dB at the parameter's top, +60 dB from the routes' capped sum",          66.0 },
    { "ring mode: times the other oscillator, as loud",                                               71.3 },
    { "sub, noise and the feedback tap added: each far below the oscillators' product",               0.1 },
    { "character stages 1 and 2: slopes of at most cosh(0.392)^2 and cosh(0.198)^2",                  1.7 },
    { "drive: diode at 0.9 x under 13.2 dB of auto makeup and 24 dB of makeup",                       36.3 },
    { "drive position cross-fade: cos + sin",                                                          3.1 },
    { "filter: the phase model's feedback of 0.95, 1 / (1 - 0.95)",                                   26.1 },
    { "filter model cross-fade: cos + sin",                                                            3.1 },
    { "multiband drive: three bands of at most unity, summed",                                         9.6 },
    { "down-sampler, DC blockers, character stage 3, mono-low stage: unity, with ripple",             0.5 },
    { "output level: +6 dB from an absolute route, +24 dB from the routes' capped sum",               30.0 },
    { "phaser: feedback 0.95 through its all-passes, plus its input",                                  26.5 },
    { "post EQ: +12 dB of tilt",                                                                       12.1 },
    { "delay: its saturated feedback adds at most 0.95",                                               0.1 },
    { "reverb: a tank of decay 0.95 read at seven taps of 0.6",                                        33.0 },
    { "output gain: the parameter's top",                                                               6.0 },
};
// clang-format on

// The largest peak the design lets the output reach with the limiter off (about
// +331 dBFS): far above any sound (10,000 random patches peak at +53 dBFS), and
// far below where a float overflows (+770 dBFS), toward which anything that
// runs away grows.
inline float designPeakBound()
{
    double dB = 0.0;
    for (const auto& s : largestStageGains)
        dB += s.dB;
    return (float) std::pow (10.0, dB / 20.0);
}
} // namespace velmora::test
