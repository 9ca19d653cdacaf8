#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace velmora::ui::widgets
{

// The note name of a MIDI note number ("C4" for 60): the value rounded and
// clamped to 0..127.
juce::String noteNameText (double value);

// A typed pattern root: a note name with an optional accidental ("c4",
// "Bb3", "C♯4", "A0") or a number. Text that starts with a letter is a note
// name; only text that starts with a digit, a sign or a point is a number,
// so "A0" is the note 21 and never the number 0. The accidental stays in the
// written octave ("Cb4" is 71). Nothing for text that names no note.
std::optional<double> parseNoteName (const juce::String& text);

// The bend wheel's semitone text: "0", "+2 st", "-1 st".
juce::String bendText (float value);

// A 0..1 control as a MIDI value 0..127.
juce::String midiValueText (float value);

} // namespace velmora::ui::widgets
