#pragma once

#include <array>
#include <cstring>

namespace velmora::dsp
{

// N values, each moving to a new target in a straight line over a set number
// of samples instead of jumping to it. A new target while a value moves
// starts a new line from where the value is. A value that has arrived holds
// its target exactly.
template <int N>
class LinearRamps
{
public:
    static constexpr int size = N;

    void setLength (int samples) noexcept { length = samples > 0 ? samples : 1; }

    // Every value on its target at once.
    void snap() noexcept
    {
        current = target;
        remaining.fill (0);
        numMoving = 0;
    }

    // Value i on v at once.
    void snap (int i, float v) noexcept
    {
        if (remaining[(size_t) i] > 0)
            --numMoving;
        remaining[(size_t) i] = 0;
        current[(size_t) i] = target[(size_t) i] = v;
    }

    void setTarget (int i, float v) noexcept
    {
        auto& t = target[(size_t) i];
        if (std::memcmp (&t, &v, sizeof v) == 0)
            return;
        t = v;
        if (remaining[(size_t) i] == 0)
            ++numMoving;
        remaining[(size_t) i] = length;
        increment[(size_t) i] = (v - current[(size_t) i]) / (float) length;
    }

    bool isMoving() const noexcept { return numMoving > 0; }
    float operator[] (int i) const noexcept { return current[(size_t) i]; }
    float targetOf (int i) const noexcept { return target[(size_t) i]; }

    // One sample on for the values that move.
    void advance() noexcept
    {
        for (size_t i = 0; i < (size_t) N && numMoving > 0; ++i)
        {
            if (remaining[i] == 0)
                continue;
            if (--remaining[i] > 0)
            {
                current[i] += increment[i];
                continue;
            }
            current[i] = target[i];
            --numMoving;
        }
    }

private:
    std::array<float, (size_t) N> current {}, target {}, increment {};
    std::array<int, (size_t) N> remaining {};
    int numMoving = 0;
    int length = 1;
};

} // namespace velmora::dsp
