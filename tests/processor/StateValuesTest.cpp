#include "processor/StateValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
// A damaged state's number text as every typed read of a state takes it. An
// exponent of more than four digits (leading zeros aside) is damage: it reads
// as not finite, so each read gives its fallback; shorter exponents read as
// the framework reads them.
TEST (StateValues, AnExponentOfMoreThanFourDigitsReadsAsNotFinite)
{
    struct Case
    {
        const char* text;
        std::optional<double> number; // none: not finite
    };
    const Case cases[] = {
        { "0.5e99999999999", std::nullopt },
        { "0.5e4294967297", std::nullopt }, // summed in an int, the digits came round to 1
        { "-2E+123456", std::nullopt },
        { "1e-99999", std::nullopt },
        { "7.e12345", std::nullopt },
        { "1e-05", 1.0e-5 },
        { "2.5E+02", 250.0 },
        { " -4.5e0000000000000002", -450.0 }, // leading zeros are not digits of the exponent
        { "1e1234", std::nullopt },             // four digits: past a double's range all the same
        { "3e0300", 3.0e300 },
        { "12e", 12.0 },
        { "0.5", 0.5 },
        { "not a number e99999", 0.0 }, // no number before the exponent: the text reads as 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::ValueTree tree ("STEP");
        tree.setProperty ("vel", c.text, nullptr);

        const auto number = velmora::readStateNumber (c.text);
        EXPECT_EQ (std::isfinite (number), c.number.has_value());
        if (c.number)
        {
            EXPECT_DOUBLE_EQ (number, *c.number);
            EXPECT_DOUBLE_EQ (velmora::readFiniteProperty (tree, "vel", -1.0), *c.number);
            EXPECT_EQ (velmora::readIntProperty (tree, "vel", -1), (int) std::trunc (std::clamp (*c.number, -1.0e9, 1.0e9)));
        }
        else
        {
            EXPECT_EQ (velmora::readFiniteProperty (tree, "vel", -1.0), -1.0);
            EXPECT_EQ (velmora::readIntProperty (tree, "vel", -1), -1);
        }
    }
}

// A value that is already a number is read as it is, however large.
TEST (StateValues, ValuesThatAreNumbersAreReadAsTheyAre)
{
    for (const auto& value : { juce::var (1.0e300), juce::var (-2.5e-300), juce::var (42), juce::var ((juce::int64) 1 << 40) })
        EXPECT_EQ (velmora::readStateNumber (value), (double) value) << value.toString();
}
} // namespace
