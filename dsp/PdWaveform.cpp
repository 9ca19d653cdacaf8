#include "dsp/PdWaveform.h"
#include "dsp/PdWaveformLanes.h"

#include <array>

namespace velmora::dsp
{
namespace
{
constexpr int tablePhases = 4096;
constexpr float twoPi = 6.28318530717959f;

template <typename Wave>
double rmsOverTablePhases (Wave wave) noexcept
{
    double sumOfSquares = 0.0;
    for (int i = 0; i < tablePhases; ++i)
    {
        const double v = wave ((float) i / (float) tablePhases);
        sumOfSquares += v * v;
    }
    return std::sqrt (sumOfSquares / tablePhases);
}

std::array<float, pdShapeCount> buildLoudnessGains() noexcept
{
    // The saw at full DCW (knee 0.01) written out, so the reference does not rest
    // on the function whose shapes it levels.
    const double reference = rmsOverTablePhases ([] (float p) {
        const float early = 49.0f * p;
        const float rising = (1.0f - p) * 0.4949495f;
        return std::cos (twoPi * (p + (rising < early ? rising : early)));
    });

    std::array<float, pdShapeCount> gains {};
    for (int shape = 0; shape < pdShapeCount; ++shape)
    {
        const double rms = rmsOverTablePhases ([shape] (float p) { return pdWaveform (shape, p, 1.0f, 16.0f); });
        gains[(size_t) shape] = rms > 1.0e-6 ? (float) (reference / rms) : 1.0f;
    }
    return gains;
}
} // namespace

namespace detail
{
constinit const Constants<FloatLanes> laneConstants = [] {
    const auto& f = floatConstants;
    using floatlanes::splat;
    return Constants<FloatLanes> {
        splat (f.minusOne), splat (f.zero), splat (f.half), splat (f.one), splat (f.two),
        splat (f.minimumKnee), splat (f.kneeSlope), splat (f.pulseLimit), splat (f.squareLimit), splat (f.wholeFloats),
    };
}();
} // namespace detail

const float* shapeLoudnessGains() noexcept
{
    // A function-local static: the language guarantees one builder and a finished
    // table for every caller, and a cheap check once built.
    static const std::array<float, pdShapeCount> gains = buildLoudnessGains();
    return gains.data();
}

} // namespace velmora::dsp
