/*
 * Checks the play page's text helpers: turning typed note roots into MIDI note numbers, and
 * turning note numbers, pitch-bend amounts and 0 to 1 levels into short read-outs. Each test walks
 * a table of inputs and expected results, and streams the input into the failure message so that a
 * failing row names itself.
 */
#include "ui/pages/PlayValueText.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test
{
namespace
{
using ui::widgets::parseNoteName;

// The expected notes follow 12 × (octave + 1) plus the pitch class, so Bb3 is 12 × 4 + 10 = 58. An
// accidental that crosses C keeps the written octave: Cb4 is 12 × 5 + 11 = 71 and B#3 is 12 × 4 +
// 0 = 48. Number input is rounded half up, so 59.5 gives 60 and .9 gives 1, and the result is
// clamped to 0 to 127.
TEST (PatternRootEntry, ReadsNoteNamesAndNumbers)
{
    struct Case
    {
        const char* text;
        // nullopt marks text that must give no value at all, not note 0.
        std::optional<double> note;
    };
    const Case cases[] {
        // Note names, any case, with accidentals; the accidental stays in the written octave.
        { "c4", 60 }, { "C4", 60 }, { "Bb3", 58 }, { "bB3", 58 }, { "A#2", 46 }, { "C-1", 0 }, { "G9", 127 },
        { "Cb4", 71 }, { "B#3", 48 }, { " e 4 ", 64 }, { "C4x", 60 },
        { "C\xe2\x99\xaf" "4", 61 }, // C sharp sign 4
        { "E\xe2\x99\xad" "2", 39 }, // E flat sign 2
        // Octave 0 is a note, never the number 0.
        { "A0", 21 }, { "C0", 12 }, { "G#0", 20 }, { "Bb0", 22 }, { "C00", 12 },
        // Clamped to the MIDI range.
        { "A9", 127 }, { "C-2", 0 }, { "C99999999999999999999", 127 }, { "C-99999999999999999999", 0 },
        // Numbers, rounded and clamped.
        { "60", 60 }, { "60.4", 60 }, { "59.5", 60 }, { "0", 0 }, { "-5", 0 }, { "200", 127 }, { "+12", 12 },
        { ".9", 1 },
        // No value.
        { "", std::nullopt }, { "E", std::nullopt }, { "C#", std::nullopt }, { "Bb", std::nullopt },
        { "H4", std::nullopt }, { "C+", std::nullopt }, { "C-", std::nullopt }, { "Cx", std::nullopt },
        { "C-0", std::nullopt }, { "-", std::nullopt }, { "abc", std::nullopt }, { "ms", std::nullopt },
    };
    // Each C string is read as UTF-8, so the multi-byte accidental signs reach the parser as
    // single characters.
    for (const auto& c : cases)
        EXPECT_EQ (parseNoteName (juce::String (juce::CharPointer_UTF8 (c.text))), c.note) << c.text;
}

// Note names round to the nearest note and clamp to 0 to 127: 61.4 reads C#4, 70.5 reads B4 and
// 500 reads G9. The bend rows fit the value doubled and rounded to semitones, so 0.2 gives 0.4 and
// reads "0", while 0.25 gives 0.5 and reads "+1 st". Levels scale by 127, so 0.85 gives 107.95 and
// reads "108".
TEST (PatternReadOuts, NoteNamesSemitonesAndMidiValues)
{
    const std::pair<double, const char*> notes[] { { 60, "C4" }, { 0, "C-1" }, { 127, "G9" }, { 61.4, "C#4" },
                                                   { -3, "C-1" }, { 500, "G9" }, { 21, "A0" }, { 70.5, "B4" } };
    for (const auto& [value, text] : notes)
        EXPECT_EQ (ui::widgets::noteNameText (value), text) << value;

    const std::pair<float, const char*> bends[] { { 0.0f, "0" },  { 0.2f, "0" },     { 0.25f, "+1 st" },
                                                  { 1.0f, "+2 st" }, { -0.5f, "-1 st" }, { -1.0f, "-2 st" } };
    for (const auto& [value, text] : bends)
        EXPECT_EQ (ui::widgets::bendText (value), text) << value;

    const std::pair<float, const char*> levels[] { { 0.0f, "0" }, { 1.0f, "127" }, { 0.85f, "108" },
                                                   { 1.5f, "127" }, { -0.2f, "0" } };
    for (const auto& [value, text] : levels)
        EXPECT_EQ (ui::widgets::midiValueText (value), text) << value;
}

} // namespace
} // namespace velmora::test
