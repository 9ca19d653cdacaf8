/*
 * Gives names to the element indices of the voice's modulation snapshot, so tests read an element
 * by name rather than by a bare number.
 */
#pragma once

namespace velmora::test
{
// Elements of the voice's modulation snapshot that the tests read.
inline constexpr int velocitySource = 1;
// These must match the order in which the voice lays out its snapshot.
inline constexpr int keySource = 2;
inline constexpr int modWheelSource = 3;
inline constexpr int lfoSource = 5;
inline constexpr int dcwSource1 = 6;
inline constexpr int dcwSource2 = 7;
inline constexpr int filterEnvSource = 8;
inline constexpr int ampEnvSource = 9;
inline constexpr int noteRandomSource = 10;
inline constexpr int smoothRandomSource = 11;
inline constexpr int beatPhaseSource = 12;
inline constexpr int firstMacroSource = 13;
inline constexpr int firstSlotSum = 17;
inline constexpr int filterEnvLevel = 25;
} // namespace velmora::test
