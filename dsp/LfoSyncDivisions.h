#pragma once

#include <array>

namespace velmora::ui::widgets
{

// The tempo divisions of a synced LFO, shared by the engine's LFO and the
// editor's LFO card and preview. The normalised lfo1Rate times 9, rounded,
// picks a row; the LFO then runs at tempo / 60 / beats cycles per second.
struct LfoSyncDivision
{
    const char* label;
    float beats;
};

inline constexpr std::array<LfoSyncDivision, 10> kLfoSyncDivisions { {
    { "1/1", 4.0f },
    { "1/2", 2.0f },
    { "1/3", 4.0f / 3.0f },
    { "1/4", 1.0f },
    { "1/6", 2.0f / 3.0f },
    { "1/8", 1.0f / 2.0f },
    { "1/12", 1.0f / 3.0f },
    { "1/16", 1.0f / 4.0f },
    { "1/24", 1.0f / 6.0f },
    { "1/32", 1.0f / 8.0f },
} };

} // namespace velmora::ui::widgets
