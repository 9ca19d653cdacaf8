/*
 * These tests check the text each unit formatter writes and check that the text reads back. The
 * first test compares formatter output with exact strings at the values where a unit's form
 * changes: its decimals, its scale or its sign. The second test formats one value and hands the
 * text to parseValueText with the parameter's range. It then expects the same value back. Together
 * they fix the display format and keep it readable by the parser.
 */
#include "common/UnitText.h"
#include "common/ValueText.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The formatter is called when the table is built, so each row holds text that is already
// formatted.
struct UnitTextCase
{
    juce::String text;
    const char* expected;
};

// Each unit's text at the edges where its form changes, decided on the value
// as shown.
TEST (UnitText, EachUnitHasOneFormWithASpaceAndItsOwnCase)
{
    using namespace velmora;
    // The form is picked after rounding, not before. For example, 9.996 Hz at two decimals would
    // show as 10.00, which is already 10 or more, so it is written with one decimal as "10.0 Hz".
    // Likewise 999.6 Hz becomes "1.0 kHz". A value such as -0.001 that shows as zero loses its
    // sign, even with the explicit-sign flag set.
    const UnitTextCase cases[] = {
        { frequencyText (0.6), "0.60 Hz" },
        { frequencyText (9.996), "10.0 Hz" },
        { frequencyText (20.0), "20.0 Hz" },
        { frequencyText (99.96), "100 Hz" },
        { frequencyText (440.4), "440 Hz" },
        { frequencyText (999.6), "1.0 kHz" },
        { frequencyText (2200.0), "2.2 kHz" },
        { frequencyText (22050.0), "22.1 kHz" },
        { frequencyText (-5.0), "-5.00 Hz" },
        { frequencyText (-0.001), "0.00 Hz" },
        { frequencyText (5.0, true), "+5.00 Hz" },
        { frequencyText (0.001, true), "0.00 Hz" },
        { frequencyText (-1500.0, true), "-1.5 kHz" },
        { timeText (0.0), "0.0 ms" },
        { timeText (0.005), "5.0 ms" },
        { timeText (0.00996), "10 ms" },
        { timeText (0.25), "250 ms" },
        { timeText (0.9996), "1.00 s" },
        { timeText (1.2), "1.20 s" },
        { timeText (8.0), "8.00 s" },
        { decibelText (-6.0), "-6.0 dB" },
        { decibelText (-0.04), "0.0 dB" },
        { decibelText (9.96), "10 dB" },
        { decibelText (-12.4), "-12 dB" },
        { decibelText (24.0), "24 dB" },
        { percentText (0.35), "35%" },
        { percentText (0.125), "13%" },
        { percentText (-0.126), "-13%" },
        { percentText (1.0), "100%" },
        { semitoneText (24.0, 1), "+24.0 st" },
        { semitoneText (-6.54, 1), "-6.5 st" },
        { semitoneText (0.04, 1), "0.0 st" },
        { semitoneText (-7.0, 0), "-7 st" },
        { semitoneText (0.0, 0), "0 st" },
        { bitsText (12.0), "12 bits" },
        { bitsText (12.4), "12 bits" },
        { bitsText (4.6), "5 bits" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

// A text typed back as it stands gives the value it shows.
TEST (UnitText, EveryTextReadsBackThroughTheValueParser)
{
    using namespace velmora;
    struct ReadBack
    {
        // A std::function lets the rows share one type, since semitoneText takes a decimals
        // argument that the others lack.
        std::function<juce::String (double)> text;
        // The minimum and maximum are the range given to parseValueText. For example, "35%" in
        // 0..0.95 reads as 0.35.
        double value, minimum, maximum;
    };
    const ReadBack cases[] = {
        { [] (double v) { return frequencyText (v); }, 2200.0, 20.0, 20000.0 },
        { [] (double v) { return frequencyText (v); }, 0.6, 0.05, 8.0 },
        { [] (double v) { return timeText (v); }, 1.2, 0.001, 8.0 },
        { [] (double v) { return timeText (v); }, 0.005, 0.001, 8.0 },
        { [] (double v) { return decibelText (v); }, -6.0, -60.0, 6.0 },
        { [] (double v) { return percentText (v); }, 0.35, 0.0, 0.95 },
        { [] (double v) { return semitoneText (v, 1); }, 24.0, -48.0, 48.0 },
        { [] (double v) { return semitoneText (v, 1); }, -6.5, -48.0, 48.0 },
        { [] (double v) { return bitsText (v); }, 12.0, 4.0, 16.0 },
    };
    for (const auto& c : cases)
    {
        const auto text = c.text (c.value);
        const auto parsed = parseValueText (text, c.minimum, c.maximum);
        ASSERT_TRUE (parsed.has_value()) << text;
        // Each chosen value shows exactly in its text, so "1.20 s" must give back 1.2 within
        // rounding.
        EXPECT_NEAR (*parsed, c.value, 1.0e-9) << text;
    }
}
} // namespace
