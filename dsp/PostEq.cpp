#include "dsp/PostEq.h"

#include <algorithm>

namespace velmora::dsp
{

namespace
{
constexpr double twoPi = 6.283185307179586476925;

// Shelves of the published biquad cookbook with shelf slope 1, so
// alpha = sin(w0) / 2 x sqrt(2).
BiquadCoefficients shelf (bool high, double sampleRate, double hz, double gainDb) noexcept
{
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = twoPi * hz / sampleRate;
    const double cs = std::cos (w0);
    const double alpha = std::sin (w0) / 2.0 * std::sqrt (2.0);
    const double root = 2.0 * std::sqrt (A) * alpha;
    const double sign = high ? -1.0 : 1.0; // the high shelf mirrors the low one's cosine terms

    const double a0 = (A + 1.0) + sign * (A - 1.0) * cs + root;
    const double b0 = A * ((A + 1.0) - sign * (A - 1.0) * cs + root);
    const double b1 = sign * 2.0 * A * ((A - 1.0) - sign * (A + 1.0) * cs);
    const double b2 = A * ((A + 1.0) - sign * (A - 1.0) * cs - root);
    const double a1 = -sign * 2.0 * ((A - 1.0) + sign * (A + 1.0) * cs);
    const double a2 = (A + 1.0) + sign * (A - 1.0) * cs - root;
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

// The same coefficients in both lanes.
BiquadLaneCoefficients inBothLanes (const BiquadCoefficients& c) noexcept
{
    BiquadLaneCoefficients lanes;
    lanes.b0 = BiquadLanes { c.b0, c.b0 };
    lanes.b1 = BiquadLanes { c.b1, c.b1 };
    lanes.b2 = BiquadLanes { c.b2, c.b2 };
    lanes.a1 = BiquadLanes { c.a1, c.a1 };
    lanes.a2 = BiquadLanes { c.a2, c.a2 };
    return lanes;
}
} // namespace

void PostEq::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    settleSamples = (int) (0.25 * sampleRate);
    reset();
    updateTilt();
    updateNotch();
}

void PostEq::reset() noexcept
{
    lowShelf.clear();
    highShelf.clear();
    notch.clear();
    stereoLowShelf.clear();
    stereoHighShelf.clear();
    stereoNotch.clear();
    // Cleared, as if the sections had passed silence: they start again from there.
    monoInputs[0] = monoInputs[1] = 0.0;
    stereoInputs[0] = stereoInputs[1] = BiquadLanes {};
    monoRunning = stereoRunning = {};
}

void PostEq::updateTilt() noexcept
{
    const double top = 0.45 * sampleRate;
    lowShelfCoefficients = shelf (false, sampleRate, std::min (200.0, top), -tilt);
    highShelfCoefficients = shelf (true, sampleRate, std::min (2500.0, top), tilt);
    lowShelfLanes = inBothLanes (lowShelfCoefficients);
    highShelfLanes = inBothLanes (highShelfCoefficients);
}

// A peaking section of the same cookbook at -18 x depth dB, Q 4.
void PostEq::updateNotch() noexcept
{
    const double A = std::pow (10.0, -18.0 * notchDepth / 40.0);
    const double w0 = twoPi * std::clamp ((double) notchFrequency, 10.0, 0.45 * sampleRate) / sampleRate;
    const double alpha = std::sin (w0) * 0.125;
    const double n = 1.0 / (1.0 + alpha / A);
    const double b1 = -2.0 * std::cos (w0) * n;
    notchCoefficients = { (1.0 + alpha * A) * n, b1, (1.0 - alpha * A) * n, b1, (1.0 - alpha / A) * n };
    notchLanes = inBothLanes (notchCoefficients);
}

} // namespace velmora::dsp
