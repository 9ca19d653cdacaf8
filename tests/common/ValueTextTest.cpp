/*
 * These tests cover the value-text helpers: parseValueText, which turns typed text into a value
 * held to a range, and the low-level readers and number formatters beside it. Most parser cases
 * are rows of text, range and expected value, run through expectReadings. An empty expectation
 * means the text must be refused. Further tests pin readLeadingDecimal and readLeadingInteger at
 * their overflow edges, and pin the exact strings that formatPlain and formatFixed write.
 */
#include "common/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace
{
// The case texts hold UTF-8 bytes, and this helper makes the non-ASCII ones arrive as the
// characters they encode.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

struct ParseCase
{
    const char* text;
    double minimum;
    double maximum;
    // When this is empty, the parser must reject the text rather than return a value.
    std::optional<double> expected;
};

constexpr auto none = std::nullopt;

template <std::size_t N>
void expectReadings (const ParseCase (&cases)[N])
{
    for (const auto& c : cases)
    {
        // One test runs many rows, so each failure is tagged with its text and range.
        SCOPED_TRACE (std::string ("\"") + c.text + "\" in " + std::to_string (c.minimum) + ".."
                      + std::to_string (c.maximum));
        const auto result = velmora::parseValueText (utf8 (c.text), c.minimum, c.maximum);
        // If this assertion fails, it returns from expectReadings, so the rows after the failing
        // one go unchecked.
        ASSERT_EQ (result.has_value(), c.expected.has_value());
        if (result)
        {
            // The tolerance is relative to the expected value. An expected 0 therefore leaves no
            // tolerance, and zero must be read exactly.
            EXPECT_NEAR (*result, *c.expected, std::abs (*c.expected) * 1.0e-12);
        }
    }
}
} // namespace

TEST (ParseValueText, ReadsNumbersUnitsAndPercentagesIntoTheRange)
{
    // Percent reading depends on the range. In 0..1, "50" gives 0.5, "1" stays 1.0, and "150" is
    // above 100, so it is read as 150 and held to 1.0. In -1..1, a bare "50" is likewise held to
    // 1.0, because only a signed percentage counts.
    const ParseCase cases[] = {
        // A 0..1 range: a bare number above 1 and up to 100 means percent.
        { "50", 0, 1, 0.5 },
        { "50%", 0, 1, 0.5 },
        { " 50 % ", 0, 1, 0.5 },
        { "0.3", 0, 1, 0.3 },
        { ".25", 0, 1, 0.25 },
        { "2.5e-1", 0, 1, 0.25 },
        { "1", 0, 1, 1.0 },
        { "100", 0, 1, 1.0 },
        { "150", 0, 1, 1.0 },
        { "-0.5", 0, 1, 0.0 },
        { "0", 0, 1, 0.0 },
        { "0.5k", 0, 1, 1.0 }, // 500: a scaled number is never read as percent
        { "1e999", 0, 1, 1.0 },
        { "-1e999", 0, 1, 0.0 },
        { "0.4xyz", 0, 1, 0.4 },
        // Frequencies.
        { "2.5 kHz", 20, 20000, 2500.0 },
        { "2.5KHZ", 20, 20000, 2500.0 },
        { "2.5k", 20, 20000, 2500.0 },
        { "440hz", 20, 20000, 440.0 },
        { "\t880 Hz\n", 20, 20000, 880.0 },
        { "10 ms", 20, 20000, 20.0 }, // 0.01 clamped
        { "1e5", 20, 20000, 20000.0 },
        // Times in seconds.
        { "250ms", 0.001, 8, 0.25 },
        { "1.5 s", 0.001, 8, 1.5 },
        { "2 sec", 0.001, 8, 2.0 },
        { "2secs", 0.001, 8, 2.0 },
        // Bipolar ranges take percent only with the sign.
        { "-50%", -1, 1, -0.5 },
        { "\xe2\x88\x92" "50 %", -1, 1, -0.5 },
        { "+25%", -1, 1, 0.25 },
        { "50", -1, 1, 1.0 },
        // Other units and ranges.
        { "50%", 0, 100, 50.0 },
        { "-6 dB", -60, 6, -6.0 },
        { "\xe2\x88\x92" "6dB", -60, 6, -6.0 },
        { "12 cents", -50, 50, 12.0 },
        { "-7\xc2\xa2", -50, 50, -7.0 },
        // Nothing to read.
        { "", 0, 1, none },
        { "   ", 0, 1, none },
        { "-", 0, 1, none },
        { "+", 0, 1, none },
        { "%", 0, 1, none },
        { "k", 20, 20000, none },
        { "ms", 0.001, 8, none },
        { "-%", -1, 1, none },
        { "abc", 0, 1, none },
        { "nan", 0, 1, none },
        { "inf", 0, 1, none },
        { "-inf", -1, 1, none },
        { "infinity", 0, 1, none },
        { "e5", 0, 1, none },
        { ".", 0, 1, none },
    };

    expectReadings (cases);
}

// A comma is the decimal point as many people write it, except where it
// groups thousands (exactly three digits follow) or the text has a point.
TEST (ParseValueText, ReadsACommaAsTheDecimalPointUnlessItGroupsThousands)
{
    // The digit count after the comma decides its meaning. "2,500" has three digits, so it groups
    // thousands and reads as 2500. "12,50" has two digits and reads as 12.5. "1,2345" has four
    // digits and reads as 1.2345.
    const ParseCase cases[] = {
        { "0,5 Hz", 0.05, 20, 0.5 },
        { "2,5 kHz", 20, 20000, 2500.0 },
        { "2,5k", 20, 20000, 2500.0 },
        { "1,5 s", 0.001, 8, 1.5 },
        { "-6,5 dB", -60, 6, -6.5 },
        { "\xe2\x88\x92" "6,5dB", -60, 6, -6.5 },
        { "0,5", 0, 1, 0.5 },
        { ",25", 0, 1, 0.25 },
        { "-12,5 %", -1, 1, -0.125 },
        { "12,50", 0, 100, 12.5 },
        { "1,2345", 0, 2, 1.2345 },
        { "2,500 Hz", 20, 20000, 2500.0 },
        { "1,234.5", 0, 2000, 1234.5 },
        { "1,000,000", 0, 2e6, 1e6 },
        { "1.5,5", 0, 2, 1.5 }, // a point already: the comma ends the number
        { ",", 0, 1, none },
        { "-,", -1, 1, none },
    };
    expectReadings (cases);
}

// Read by its first number alone, "1/8" would be 1 and "2x3" 2: values the
// text does not say. Words, units and separators behind the number stay.
TEST (ParseValueText, ReadsAFractionOrASecondNumberAsNoNumber)
{
    // A slash or a second number makes the whole text unreadable. Words, units and a trailing
    // comma with no further digits still leave the first number in place.
    const ParseCase cases[] = {
        // A '/' anywhere behind the number, or a digit behind a non-digit.
        { "1/8", 0.05, 20, none },
        { "3/8", 0.05, 20, none },
        { "1/4", 1, 1500, none },
        { " 1 / 4 ", 1, 1500, none },
        { "2x3", 0, 10, none },
        { "1/8 Hz", 0.05, 20, none },
        { "1/2k", 20, 20000, none },
        { "-1/2", -1, 1, none },
        { "0,5/2", 0, 1, none },
        { "50%/2", 0, 1, none },
        { "5/", 0, 10, none },
        { "1.5.5", 0, 2, none },
        { "1-2", 0, 10, none },
        { "1.5,5,5", 0, 2, none },
        { "1.5x,5", 0, 2, none },
        // Kept: text behind the number without another number.
        { "0.4xyz", 0, 1, 0.4 },
        { "1.5,5", 0, 2, 1.5 },
        { "+24.0 st", -48, 48, 24.0 },
        { "-3.0 ct", -50, 50, -3.0 },
        { "45 deg", -180, 180, 45.0 },
        { "12 bits", 1, 16, 12.0 },
        { "2.5k", 20, 20000, 2500.0 },
        { "250ms", 0.001, 8, 0.25 },
        { "1e3", 0, 2000, 1000.0 },
        { "1e-3", 0, 1, 0.001 },
        { "50%", 0, 1, 0.5 },
        { "0,5 Hz", 0.05, 20, 0.5 },
        { "2,500 Hz", 20, 20000, 2500.0 },
        { "1,000,000", 0, 2e6, 1e6 },
    };
    expectReadings (cases);
}

TEST (ParseValueText, LeadingDecimalFollowsItsOwnGrammarAndStaysFinite)
{
    // An exponent too large gives the largest finite double instead of infinity, as in "1e400".
    // One too small gives 0, as in "1e-400".
    constexpr auto largest = std::numeric_limits<double>::max();
    // Unlike readLeadingInteger, this reader skips no leading space, so " 5" is refused while "
    // 42x" reads as 42 below.
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "12abc", 12.0 },  { "-1.5e3x", -1500.0 }, { "+.5", 0.5 },       { "5.", 5.0 },     { "00012", 12.0 },
        { "1.5.5", 1.5 },   { "1e", 1.0 },          { "1e+", 1.0 },       { "2E2", 200.0 },  { "1e400", largest },
        { "-1e400", -largest }, { "1e-400", 0.0 },  { ".", none },        { "-", none },     { "e5", none },
        { "nan", none },    { "inf", none },        { "-infinity", none }, { "", none },     { " 5", none },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (velmora::readLeadingDecimal (text), expected) << "\"" << text << "\"";

    // The overflow here comes from the digit count alone, with no exponent, and it still
    // saturates.
    EXPECT_EQ (velmora::readLeadingDecimal (std::string (400, '9')), largest);
}

TEST (ParseValueText, LeadingIntegerSaturates)
{
    constexpr auto largest = std::numeric_limits<long long>::max();
    // Text with no digits gives 0 rather than a failure. Overflow saturates to plus or minus the
    // largest long long.
    const std::pair<const char*, long long> cases[] = {
        { "  42x", 42 }, { "-3", -3 }, { "+7", 7 }, { "abc", 0 }, { "", 0 }, { "1.9", 1 },
        { "99999999999999999999999", largest }, { "-99999999999999999999999", -largest },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (velmora::readLeadingInteger (text), expected) << "\"" << text << "\"";
}

TEST (NumberText, PlainWritesLikePercentG)
{
    // The output has six significant digits in the style of %g. For example, 999999.5 rounds to
    // 1000000 and is written "1e+06". A float 600 widened to 600.0000238418579 is written "600".
    const std::pair<double, const char*> cases[] = {
        { 33.3333333, "33.3333" }, { 250.0, "250" },        { 12.5, "12.5" },         { -7.0, "-7" },
        { 0.001, "0.001" },        { 0.0001, "0.0001" },    { 0.00001, "1e-05" },     { 123456.0, "123456" },
        { 1234567.0, "1.23457e+06" }, { 1.0e6, "1e+06" },   { 999999.5, "1e+06" },    { 0.0, "0" },
        { 1.0 / 3.0, "0.333333" }, { 2.0 / 3.0, "0.666667" }, { 99.999999, "100" },   { 1.0e-300, "1e-300" },
        { -0.000123456789, "-0.000123457" }, { 600.0000238418579, "600" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (velmora::formatPlain (value), text) << value;
}

TEST (NumberText, FixedWritesExactlyTheGivenDecimals)
{
    // This rounds to the given decimals. The sign is kept only when the rounded text is not zero,
    // so -0.005001 gives "-0.01" while -0.004999 gives "0.00".
    const std::tuple<double, int, const char*> cases[] = {
        { 0.5, 2, "0.50" },       { 5.0, 1, "5.0" },    { -6.0, 2, "-6.00" }, { 22.05, 1, "22.1" },
        { 0.004999, 2, "0.00" }, { 1.0e6, 1, "1000000.0" }, { 99.96, 1, "100.0" }, { -12.0, 1, "-12.0" },
        // A negative value that shows as zero loses its sign.
        { -0.004999, 2, "0.00" }, { -0.04, 1, "0.0" }, { -0.0, 2, "0.00" }, { -0.4, 0, "0" }, { -0.005001, 2, "-0.01" },
    };
    for (const auto& [value, decimals, text] : cases)
        EXPECT_EQ (velmora::formatFixed (value, decimals), text) << value << " / " << decimals;
}

