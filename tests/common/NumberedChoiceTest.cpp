#include "common/NumberedChoice.h"

#include <gtest/gtest.h>

namespace
{
using velmora::NumberedChoice;

// Only a list whose every label is a whole number reads numbers as labels;
// a division list ("1/4t") or a list with one word keeps reading positions.
TEST (NumberedChoice, OnlyListsOfWholeNumbersAreNumbered)
{
    const juce::StringArray numbered[] = {
        { "-2", "-1", "0", "+1", "+2" },
        { " 3 ", "7" },
        { "0" },
    };
    for (const auto& labels : numbered)
        EXPECT_TRUE (NumberedChoice::of (labels).has_value()) << labels.joinIntoString (",");

    const juce::StringArray notNumbered[] = {
        { "1/4", "1/4t", "1/8" }, { "-2", "-1", "off" }, { "1.5", "2" }, { "+", "1" }, { "1 oct", "2 oct" },
        { "9999999999" },         {},
    };
    for (const auto& labels : notNumbered)
        EXPECT_FALSE (NumberedChoice::of (labels).has_value()) << labels.joinIntoString (",");
}

// A typed number names the label with that number, rounded and held to the
// ends; where the labels skip numbers, the nearest label.
TEST (NumberedChoice, ATypedNumberNamesTheNearestLabel)
{
    struct Case
    {
        juce::StringArray labels;
        const char* typed;
        std::optional<int> index;
    };
    const Case cases[] = {
        { { "-2", "-1", "0", "+1", "+2" }, "1", 3 },
        { { "-2", "-1", "0", "+1", "+2" }, "-0.4", 2 },
        { { "-2", "-1", "0", "+1", "+2" }, "1e9", 4 },
        { { "-2", "-1", "0", "+1", "+2" }, "oct", std::nullopt },
        { { "-2", "-1", "0", "+1", "+2" }, "1/2", std::nullopt },
        { { "-12", "0", "+12" }, "5", 1 },
        { { "-12", "0", "+12" }, "7", 2 },
        { { "-12", "0", "+12" }, "-100", 0 },
        // A range within 0..1 takes no bare number for a percentage here.
        { { "0", "1" }, "5", 1 },
        { { "0", "1" }, "50%", 1 },
    };
    for (const auto& c : cases)
    {
        const auto numbered = NumberedChoice::of (c.labels);
        ASSERT_TRUE (numbered.has_value());
        EXPECT_EQ (numbered->indexOf (juce::String (c.typed)), c.index)
            << c.labels.joinIntoString (",") << " <- \"" << c.typed << "\"";
    }
}
} // namespace
