#pragma once

namespace velmora::test
{
// The host rate most tests play at, and the rate the voice runs its sources,
// shapers and filters at: twice the host's.
inline constexpr double hostRate = 48000.0;
inline constexpr double voiceRate = 96000.0;
} // namespace velmora::test
