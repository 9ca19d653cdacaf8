#pragma once

#include "dsp/LogCosh.h"
#include "dsp/SafeClamp.h"
#include "dsp/Tanh.h"
#include "dsp/TanhPair.h"

#include <cmath>
#include <limits>

namespace velmora::dsp
{

// The "character" saturation: a biased tanh, shifted and scaled so that it
// passes through 0 with slope 1 and bends asymmetrically, anti-aliased by its
// first anti-derivative. With a drive of 1e-4 or less it passes the signal.
class SaturationStage
{
public:
    void set (float driveAmount, float biasAmount) noexcept
    {
        const float k = clampOrLow (driveAmount, 0.0f, std::numeric_limits<float>::max());
        const float b = clampOrLow (biasAmount, 0.0f, std::numeric_limits<float>::max());
        if (k == drive && b == bias)
            return;

        drive = k;
        bias = b;
        enabled = k > 1.0e-4f;
        if (enabled)
        {
            const double bk = (double) b * k;
            const double coshBk = std::cosh (bk);
            // The same tanh as in process, so that an input of 0 gives exactly 0.
            offset = tanhExact (bk);
            scale = coshBk * coshBk / k;
        }
        memo = Memo {};
    }

    void reset() noexcept
    {
        previousInput = 0.0f;
        memo = Memo {};
    }

    float getDrive() const noexcept { return drive; }
    float getBias() const noexcept { return bias; }
    bool isEnabled() const noexcept { return enabled; }

    float process (float x) noexcept
    {
        const double p = previousInput;
        previousInput = x;
        if (! enabled)
            return x;

        const double k = drive;
        const double b = bias;
        if (std::abs (x - p) < 0.001)
            return (float) ((tanhExact ((b + x) * k) - offset) * scale);

        // A short step takes the mean of the curve from its midpoint series.
        const double step = ((double) x - p) * k;
        if (std::abs (step) < tanhSeriesMaxStep)
        {
            const double t = tanhExact ((b + 0.5 * ((double) x + p)) * k);
            return (float) ((t - offset + tanhMeanCorrection (t, step)) * scale);
        }

        const double lowerEnd = p == memo.argument ? memo.value : antiDerivative (p);
        const double upperEnd = antiDerivative (x);
        memo = { (double) x, upperEnd };
        return (float) ((upperEnd - lowerEnd) / (x - p));
    }

    // process() on a left and a right stage set alike: where both take the
    // short-step series, they run it side by side, to the same results.
    static void processPair (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
    {
        // Both off, the common case of a plain patch, stays a pass without a call.
        if (! left.enabled && ! right.enabled)
        {
            left.previousInput = x0;
            right.previousInput = x1;
            return;
        }
        processEnabledPair (left, right, x0, x1);
    }

private:
    static void processEnabledPair (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
    {
        if (left.enabled && right.enabled)
        {
            using namespace tanhpair;
            const DoublePair x = make (x0, x1);
            const DoublePair p = make (left.previousInput, right.previousInput);
            const DoublePair k = make (left.drive, right.drive);
            const DoublePair b = make (left.bias, right.bias);
            const DoublePair difference = abs (x - p);
            const DoublePair step = (x - p) * k;
            const DoublePair stepSize = abs (step);
            const DoublePair argument = (b + 0.5 * (x + p)) * k;
            if (difference[0] >= 0.001 && difference[1] >= 0.001 && stepSize[0] < tanhSeriesMaxStep
                && stepSize[1] < tanhSeriesMaxStep && bothOnExponentialPath (argument))
            {
                const DoublePair t = tanh (argument);
                const DoublePair y = (t - make (left.offset, right.offset) + meanCorrection (t, step))
                                     * make (left.scale, right.scale);
                left.previousInput = x0;
                right.previousInput = x1;
                x0 = (float) y[0];
                x1 = (float) y[1];
                return;
            }
        }
        x0 = left.process (x0);
        x1 = right.process (x1);
    }

    double antiDerivative (double z) const noexcept
    {
        const double k = drive;
        return (logCosh ((bias + z) * k) / k - offset * z) * scale;
    }

    // The last anti-derivative evaluated, reused as the next sample's lower end.
    struct Memo
    {
        double argument = std::numeric_limits<double>::quiet_NaN();
        double value = 0.0;
    };

    float drive = 0.0f;
    float bias = 0.0f;
    bool enabled = false;
    double offset = 0.0;
    double scale = 1.0;
    float previousInput = 0.0f;
    Memo memo;
};

} // namespace velmora::dsp
