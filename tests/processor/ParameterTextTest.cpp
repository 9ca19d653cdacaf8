/*
 * Checks the value-text helpers: truncating text, the fallback number reader behind
 * parseFloatText, choice and switch parsing, and formatting and parsing while the process locale
 * uses a decimal comma. Each test feeds literal inputs and compares the result with fixed strings
 * or numbers. The locale test changes both the C and the C++ global locale and puts them back at
 * its end.
 */
#include "common/ValueText.h"
#include "processor/Parameters.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <tuple>

TEST (NumberText, TruncationCountsCharactersAndIgnoresNonPositiveLimits)
{
    // Each tuple is input, limit, expected: a limit at or beyond the length, or one of 0 or below,
    // leaves the text whole, and limit 4 keeps "vel" plus the one multi-byte character, so the
    // limit counts characters, not bytes.
    const std::tuple<const char*, int, const char*> cases[] = {
        { "filter", 3, "fil" }, { "filter", 6, "filter" }, { "filter", 10, "filter" },
        { "filter", 0, "filter" }, { "filter", -1, "filter" }, { "vel\xe2\x86\x92" "amp", 4, "vel\xe2\x86\x92" },
    };
    for (const auto& [text, length, expected] : cases)
        EXPECT_EQ (velmora::truncateText (utf8 (text), length), utf8 (expected)) << text << " / " << length;
}

TEST (FloatParser, FallbackNeverYieldsNonFiniteValues)
{
    const juce::NormalisableRange<float> range (1.0f, 1500.0f);
    // The inputs cover NaN and infinity spellings, a 400-digit number behind a letter, a huge
    // number with a huge exponent, and texts made only of signs or a point.
    const juce::String texts[] = { "nan", "inf", "-inf", "NaN ms", "x" + juce::String::repeatedString ("9", 400),
                                   "-" + juce::String::repeatedString ("9", 400) + "e9999", "--", "." };
    for (const auto& text : texts)
        EXPECT_TRUE (std::isfinite (velmora::parseFloatText ("delayTimeMs", "delay time", range, 250.0f, text))) << text;

    // The fallback reads only digits, points and minus signs, and gives the
    // default when there is no number among them. Text that starts with a
    // number the parser refused gives the default too: "1/4" is neither 1 nor 14.
    const juce::NormalisableRange<float> tempo (40.0f, 240.0f);
    // "bpm=96" keeps only the digits, giving 96, which lies inside 40..240.
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("lfoSyncBpm", "sync bpm", tempo, 120.0f, "bpm=96"), 96.0f);
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("lfoSyncBpm", "sync bpm", tempo, 120.0f, "tempo"), 120.0f);
    // The default 250 comes back, not 1 or 14.
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("delayTimeMs", "delay time", range, 250.0f, "1/4"), 250.0f);
}

TEST (ChoiceAndSwitchText, OutOfRangeIndicesAndLargeIntegers)
{
    const juce::StringArray choices { "wide", "mono" };
    // Index -1 clamps to the first choice and 9 to the last.
    EXPECT_EQ (velmora::choiceValueText (choices, -1, 0), "wide");
    EXPECT_EQ (velmora::choiceValueText (choices, 9, 0), "mono");
    // A 20-digit number is beyond int range, yet it clamps to the last index instead of wrapping.
    EXPECT_EQ (velmora::parseChoiceText (choices, "99999999999999999999"), 1);
    EXPECT_EQ (velmora::parseChoiceText (choices, "-99999999999999999999"), 0);

    // 2^32 must not wrap to 0.
    EXPECT_TRUE (velmora::parseSwitchText ("4294967296"));
    EXPECT_FALSE (velmora::parseSwitchText (" on")); // "on" must be the whole text
}

TEST (NumberText, IsUnaffectedByADecimalCommaLocale)
{
    const char* candidates[] = { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8" };
    // The name is copied at once because the C library may overwrite the returned string on the
    // next setlocale call.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    const char* active = nullptr;
    // The first candidate that setlocale accepts wins, so the test runs wherever any one of them
    // is installed.
    for (const auto* name : candidates)
        if (std::setlocale (LC_ALL, name) != nullptr)
        {
            active = name;
            break;
        }
    if (active == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed on this machine";

    std::locale::global (std::locale (active));
    // This confirms that the environment really switched, so every expectation below tests
    // independence from the locale.
    ASSERT_EQ (std::string (std::localeconv()->decimal_point), ",");

    const juce::NormalisableRange<float> unit (0.0f, 1.0f);
    EXPECT_EQ (velmora::formatFixed (0.5, 2), "0.50");
    EXPECT_EQ (velmora::formatPlain (12.5), "12.5");
    EXPECT_EQ (velmora::floatValueText ("outputGain", "output", { -60.0f, 6.0f }, -6.0f, 0), "-6.0 dB");
    // 2200 Hz on the cutoff is shown in kilohertz with one decimal.
    EXPECT_EQ (velmora::floatValueText ("filterCutoff", "cutoff", { 20.0f, 20000.0f }, 2200.0f, 0), "2.2 kHz");
    EXPECT_EQ (velmora::floatValueText ("ampAttack", "amp attack", { 0.001f, 8.0f }, 1.5f, 0), "1.50 s");
    // A value typed in seconds is turned into the parameter's milliseconds: 1.25 s gives 1250.
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("delayTimeMs", "delay time", { 1.0f, 1500.0f }, 250.0f, "1.25 s"),
                     1250.0f);
    EXPECT_EQ (velmora::parseValueText ("0.25", 0.0, 1.0), 0.25);
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("character", "character", unit, 0.35f, "0.75"), 0.75f);

    // Typed texts read the same whatever the locale's decimal point.
    const juce::NormalisableRange<float> time (0.001f, 8.0f);
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("ampAttack", "amp attack", time, 0.005f, "1,5 s"), 1.5f);
    // A bare number on the attack is read as milliseconds: 12,5 gives 12.5 ms, which is 0.0125 s.
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("ampAttack", "amp attack", time, 0.005f, "12,5"), 0.0125f);
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("lfo1Rate", "lfo 1 rate", { 0.05f, 20.0f }, 1.0f, "0,5 Hz"), 0.5f);
    // Here a comma followed by three digits gives 2500, not 2.5.
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("filterCutoff", "cutoff", { 20.0f, 20000.0f }, 20000.0f, "2,500 Hz"),
                     2500.0f);
    // "OFF" maps to the range's minimum, -120.
    EXPECT_FLOAT_EQ (velmora::parseFloatText ("subLevel", "sub", { -120.0f, 0.0f }, -90.0f, "OFF"), -120.0f);

    // Both locales are restored, the C++ one to classic and the C one to the saved name.
    std::locale::global (std::locale::classic());
    std::setlocale (LC_ALL, previous.c_str());
}
