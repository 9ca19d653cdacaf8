#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::ui::widgets
{

// The tempo divisions of a synced LFO, shared by the engine's LFO and the
// editor's LFO card and preview. The normalised lfo1Rate times 9, rounded,
// picks a row (lfoSyncDivisionRow); the LFO then runs at tempo / 60 / beats
// cycles per second.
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

// The row a normalised lfo1Rate picks. One function for the engine and the
// editor, so the field and the preview name the division that plays: halves
// go away from zero (std::round), so the centre, row 4.5, is "1/8".
inline int lfoSyncDivisionRow (float normalisedRate) noexcept
{
    const float n = std::clamp (normalisedRate, 0.0f, 1.0f);
    return std::clamp ((int) std::round (n * 9.0f), 0, (int) kLfoSyncDivisions.size() - 1);
}

} // namespace velmora::ui::widgets
