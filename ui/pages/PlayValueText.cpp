/*
 * Converts between MIDI note numbers and the text the play page shows and accepts: note names,
 * bend semitones and 0..127 values. Typed roots are parsed as a note name when they start with a
 * letter, otherwise as a number.
 */
#include "ui/pages/PlayValueText.h"

#include "common/ValueText.h"

#include <array>
#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
constexpr std::array<const char*, 12> kPitchNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Semitones above C of each natural note letter; -1 for any other letter.
int pitchClassOfLetter (juce::juce_wchar letter) noexcept
{
    switch (letter)
    {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}

// A digit, either sign, a point or the typographic minus sends the text to number parsing.
bool startsAsNumber (juce::juce_wchar first) noexcept
{
    constexpr juce::juce_wchar minusSign = 0x2212;
    return (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.' || first == minusSign;
}

std::optional<double> parseWrittenNote (const juce::String& typed)
{
    // Upper-casing lets the flat "b" match as "B". Two accidental symbols become "#" and "B", and
    // all whitespace is removed.
    const auto text = typed.toUpperCase()
                          .trim()
                          .replace (juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaf")), "#")
                          .replace (juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xad")), "B")
                          .removeCharacters (" \t\r\n");
    // At least a letter and one octave character are needed.
    if (text.length() < 2)
        return std::nullopt;

    auto pitchClass = pitchClassOfLetter (text[0]);
    if (pitchClass < 0)
        return std::nullopt;

    int octaveStart = 1;
    // A second "B" or "#" counts as an accidental only when more text follows for the octave.
    if (text.length() >= 3 && (text[1] == '#' || text[1] == 'B'))
    {
        pitchClass += text[1] == '#' ? 1 : -1;
        octaveStart = 2;
    }

    const auto octaveText = text.substring (octaveStart);
    if (octaveText.isEmpty() || octaveText == "+" || octaveText == "-")
        return std::nullopt;

    const auto octave = readLeadingInteger (octaveText);
    // A zero octave is accepted only when the octave text is all zeros.
    if (octave == 0 && ! octaveText.containsOnly ("0"))
        return std::nullopt;

    // Any octave beyond these lands outside the MIDI range anyway; limiting
    // it first keeps the arithmetic from overflowing.
    const auto limitedOctave = (int) juce::jlimit (-20LL, 20LL, octave);
    // Wrapping the pitch class keeps the written octave. For "Cb4", -1 becomes 11, plus 12 * 5,
    // giving 71. For "A0", 9 + 12 gives 21.
    const auto note = ((pitchClass % 12) + 12) % 12 + 12 * (limitedOctave + 1);
    return (double) juce::jlimit (0, 127, note);
}
} // namespace

juce::String noteNameText (double value)
{
    // A non-finite value reads as note 0. 60 gives "C" and octave 60 / 12 - 1 = 4, so "C4".
    const auto note = std::isfinite (value) ? juce::jlimit (0, 127, (int) std::round (value)) : 0;
    return juce::String (kPitchNames[(size_t) (note % 12)]) + juce::String (note / 12 - 1);
}

std::optional<double> parseNoteName (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    if (! startsAsNumber (trimmed[0]))
        return parseWrittenNote (trimmed);

    // Numbers are checked against 0..127 and rounded to a whole note.
    if (const auto value = parseValueText (trimmed, 0.0, 127.0))
        return std::round (*value);
    return std::nullopt;
}

juce::String bendText (float value)
{
    // The value is doubled, so 1.0 reads "+2 st" and -0.5 reads "-1 st".
    const auto semitones = std::isfinite (value) ? (int) std::round (2.0f * value) : 0;
    if (semitones == 0)
        return "0";
    return (semitones > 0 ? "+" : "") + juce::String (semitones) + " st";
}

juce::String midiValueText (float value)
{
    const auto clamped = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    // 0.5 gives 63.5, which rounds to "64".
    return juce::String ((int) std::round (clamped * 127.0f));
}

} // namespace velmora::ui::widgets
