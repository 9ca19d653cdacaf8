#pragma once

#include <array>
#include <cstdint>

namespace velmora
{

// One oscillator shape. `index` is the value of the wave choice parameters and
// the shape argument of the waveform function; `id` is the choice text.
struct WaveShape
{
    std::int32_t index;
    const char* id;
    const char* shortLabel; // compact wave selectors
    const char* displayName;
};

inline constexpr std::array<WaveShape, 10> kWaveShapes { {
    { 0, "saw",          "SAW",  "Sawtooth" },
    { 1, "square",       "SQR",  "Square" },
    { 2, "pulse",        "PLS",  "Pulse" },
    { 3, "sinepulse",    "SPLS", "Short pulse" },
    { 4, "halfsine",     "HALF", "Half sine" },
    { 5, "ressaw",       "RSAW", "Resonant saw" },
    { 6, "restriangle",  "RTRI", "Resonant triangle" },
    { 7, "restrapezoid", "RTRP", "Resonant trapezoid" },
    { 8, "pwm",          "PWM",  "Pulse-width modulation" },
    { 9, "respulse",     "RPLS", "Resonant pulse" },
} };

static_assert ([] {
    for (std::size_t i = 0; i < kWaveShapes.size(); ++i)
        if (kWaveShapes[i].index != static_cast<std::int32_t> (i))
            return false;
    return true;
}());

} // namespace velmora
