#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora::dsp
{

namespace fastexp
{
inline constexpr int tableBits = 6;
inline constexpr int tableSize = 1 << tableBits;

// y = k ln2 / 64 + r: the index scale, ln2 / 64 in two parts (the first has
// its low bits clear, so k times it is exact) and 1.5 * 2^52, whose addition
// and subtraction round to the nearest integer.
inline constexpr double toIndex = tableSize / 0.69314718055994530942;
inline constexpr double stepHigh = 0.010830424696223417;
inline constexpr double stepLow = 2.572804622327669e-14;
inline constexpr double roundingBias = 6755399441055744.0;

// 2^(j / 64) for j = 0..63, each rounded once from long double.
inline const std::array<double, tableSize> powersOfTwo = [] {
    std::array<double, tableSize> t {};
    for (int j = 0; j < tableSize; ++j)
        t[(size_t) j] = (double) std::exp2l ((long double) j / tableSize);
    return t;
}();

// The bits of 2^(j / 2^bits) for j = 0 .. 2^bits - 1, each rounded once from
// long double, less j in the place where an index's low bits land when it is
// shifted into the exponent field: adding (k << (52 - bits)) to entry
// k mod 2^bits then gives 2^(k / 2^bits) whole, in one integer addition.
template <int bits>
std::array<std::int64_t, (size_t) 1 << bits> powerBitsLessIndex()
{
    constexpr int size = 1 << bits;
    std::array<std::int64_t, (size_t) size> t {};
    for (int j = 0; j < size; ++j)
    {
        const auto value = (double) std::exp2l ((long double) j / size);
        std::int64_t valueBits;
        std::memcpy (&valueBits, &value, sizeof valueBits);
        t[(size_t) j] = valueBits - ((std::int64_t) j << (52 - bits));
    }
    return t;
}

// The constants of seriesAfterIndex, per value type.
template <typename Value>
struct SeriesConstants
{
    Value stepHigh, stepLow, one, half, sixth, twentyFourth, hundredTwentieth;
};

inline constexpr SeriesConstants<double> seriesConstants { stepHigh, stepLow, 1.0, 0.5, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0 };

// e^r for y = kd ln2 / 64 + r, from y and its rounded index kd: a fifth-order
// series (next term under 4e-17) in Estrin's form, two halves side by side,
// the small terms summed before the 1 so that it rounds once at its own scale.
// One definition for one double and for a pair, so each lane gets the bits
// of the double.
template <typename Value>
[[gnu::always_inline]] inline Value seriesAfterIndex (Value y, Value kd, const SeriesConstants<Value>& c) noexcept
{
    const Value r = (y - kd * c.stepHigh) - kd * c.stepLow;
    const Value r2 = r * r;
    return c.one + (r + (r2 * (c.half + r * c.sixth) + (r2 * r2) * (c.twentyFourth + r * c.hundredTwentieth)));
}
} // namespace fastexp

// e^y for y <= 0, inline and without the library's error handling: the
// shapers take one or two per sample each. y = k ln2 / 64 + r with |r| below
// ln2 / 128, so a fifth-order series for e^r (next term under 4e-17) times a
// table entry times a power of two is within two units in the last place of
// the library's value. Below -708 it gives 0; NaN stays NaN.
// The series runs in Estrin's form: a shaper's feedback loop waits for this
// exponential every sample, and Horner's rule would have it wait for five
// multiply-adds in a row.
inline double expOfNonPositive (double y) noexcept
{
    using namespace fastexp;
    if (! (y >= -708.0))
        return y < -708.0 ? 0.0 : y; // NaN stays NaN

    const double kd = (y * toIndex + roundingBias) - roundingBias;
    const auto k = (std::int64_t) kd;
    const double p = seriesAfterIndex (y, kd, seriesConstants);

    // 2^(k >> 6) built in the exponent field; y >= -708 keeps it normal.
    const std::uint64_t bits = (std::uint64_t) ((k >> tableBits) + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return powersOfTwo[(size_t) (k & (tableSize - 1))] * scale * p;
}

} // namespace velmora::dsp
