#pragma once

#include <juce_core/juce_core.h>

namespace velmora
{

// One text per unit, shared by the host's parameter texts and every card,
// chip and field of the editor, so a value reads the same wherever it
// shows. A space stands before the unit and the unit keeps its case.
// Precision is decided on the value as shown: 9.96 ms reads "10 ms" and
// 999.6 Hz reads "1.0 kHz". Each text reads back through parseValueText.

// "0.60 Hz", "20.0 Hz", "440 Hz", "2.2 kHz": two decimals below 10 Hz, one
// below 100 Hz, whole hertz below 1 kHz, kilohertz with one decimal.
juce::String frequencyText (double hertz, bool plusForPositive = false);

// "5.0 ms", "250 ms", "1.20 s": milliseconds (one decimal below 10 ms)
// below a second, seconds with two decimals from there.
juce::String timeText (double seconds);

// "-6.0 dB", "-12 dB": one decimal below 10 dB, whole decibels from there.
juce::String decibelText (double decibels);

// "35%": a 0..1 fraction in whole per cent.
juce::String percentText (double fraction);

// "+24.0 st", "-7 st", "0 st": signed, with the given decimals.
juce::String semitoneText (double semitones, int decimals);

// "12 bits": whole bits.
juce::String bitsText (double bits);

} // namespace velmora
