#pragma once

#include "dsp/DriveShaper.h"
#include "dsp/VoiceFilter.h"

#include <array>

namespace velmora::dsp
{

// One channel's drive shaper and filter. The voice holds two chains per
// channel: the second plays only while the drive position cross-fades.
struct DriveFilterChain
{
    DriveShaper drive;
    VoiceFilter filter;

    void reset() noexcept
    {
        drive.reset();
        filter.reset();
    }
};

// Left and right.
using DriveFilterChains = std::array<DriveFilterChain, 2>;

} // namespace velmora::dsp
