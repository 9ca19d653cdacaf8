#pragma once

#include "dsp/FloatLanes.h"
#include "dsp/NoiseGenerator.h"

#include <cstdint>

namespace velmora::dsp
{

// Speed path (P2: the noise): part of a P2 step of −21 % in instructions (11552 to 9162 a frame).
// The left and right noise generators side by side, each channel in a lane of
// one register, so one draw serves both channels: lane 0 plays what a
// NoiseGenerator with the left seed plays, lane 1 what one with the right seed
// plays. Lanes 2 and 3 run unseeded and stay silent.
class NoiseGeneratorPair
{
public:
    // Sets the brown-noise leak for the rate at which next() is called, clears
    // the colour filters and seeds the two generators.
    void prepare (double sampleRate, std::uint32_t leftSeed, std::uint32_t rightSeed) noexcept
    {
        lanes.prepare (sampleRate, WordLanes { leftSeed, rightSeed, 0, 0 });
    }

    // Clears the colour filters; the generators run on unseeded.
    void reset() noexcept { lanes.reset(); }

    void setColour (int newColour) noexcept { lanes.setColour (newColour); }
    int getColour() const noexcept { return lanes.getColour(); }

    // The next sample of the left (lane 0) and right (lane 1) generator.
    FloatLanes next() noexcept { return lanes.next(); }

private:
    NoiseGeneratorOf<FloatLanes> lanes { WordLanes { NoiseGenerator::initialSeed, NoiseGenerator::initialSeed, 0, 0 } };
};

} // namespace velmora::dsp
