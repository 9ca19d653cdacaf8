#include "dsp/PdWaveform.h"
#include "dsp/PdWaveformLanes.h"

#include <array>

namespace velmora::dsp
{
namespace
{
constexpr int tablePhases = 4096;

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
        return std::cos (detail::twoPi * (p + (rising < early ? rising : early)));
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

namespace lanes
{
using floatlanes::splat;

constinit const Constants constants {
    splat (-1.0f), splat (0.5f), splat (1.0f), splat (2.0f),
    splat (0.01f),
    splat (0.49f),
    splat (0.99f), splat (0.999f),
    splat (8388608.0f),
};
} // namespace lanes

const float* shapeLoudnessGains() noexcept
{
    // A function-local static: the language guarantees one builder and a finished
    // table for every caller, and a cheap check once built.
    static const std::array<float, pdShapeCount> gains = buildLoudnessGains();
    return gains.data();
}

} // namespace velmora::dsp
