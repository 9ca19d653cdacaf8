/*
 * Checks kStartupPalette, the startup table of token and colour pairs. It holds 42 opaque base
 * colours in a fixed order, then 16 derived entries. The tests check chosen startup values, tokens
 * that must share a colour, and that derivePaletteColours rebuilds the derived entries from any
 * base set. paletteBaseIndex maps a base token to its index in that base array and gives -1 for a
 * derived token.
 */
#include "processor/PaletteDefaults.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using velmora::kStartupPalette;

namespace
{
// Linear search by exact token text. ADD_FAILURE does not stop the test, and the default colour
// returned then fails the comparison that follows.
juce::Colour startup (const char* token)
{
    for (const auto& entry : kStartupPalette)
        if (std::string (entry.token) == token)
            return entry.colour;
    ADD_FAILURE() << "no token " << token;
    return {};
}
} // namespace

TEST (PaletteDefaults, HoldsFortyTwoOpaqueBaseColoursAndSixteenDerivedOnes)
{
    // 58 = 42 base + 16 derived entries.
    ASSERT_EQ (kStartupPalette.size(), 58u);
    std::set<std::string> tokens;
    for (const auto& entry : kStartupPalette)
        EXPECT_TRUE (tokens.insert (entry.token).second) << "listed twice: " << entry.token;
    // Only the base entries must be opaque; derived ones such as control.valueBg carry alpha 184.
    for (size_t i = 0; i < 42; ++i)
        EXPECT_TRUE (kStartupPalette[i].colour.isOpaque()) << kStartupPalette[i].token;

    // The base colours run in the palette record's order, from "bg.ground" to
    // "control.value", with the modulation indicator after the mod ring.
    EXPECT_STREQ (kStartupPalette[0].token, "bg.ground");
    EXPECT_STREQ (kStartupPalette[18].token, "indicator.modulation");
    EXPECT_STREQ (kStartupPalette[41].token, "control.value");
    // Index 42 is the first derived entry, right after the last base colour.
    EXPECT_STREQ (kStartupPalette[42].token, "control.valueBg");
}

TEST (PaletteDefaults, StartUpValues)
{
    struct Case { const char* token; std::uint8_t r, g, b, a; };
    const Case cases[] = {
        { "bg.ground",            30, 43, 39, 255 },
        { "bg.panel",             15, 22, 17, 255 },
        { "text.disabled",        168, 187, 193, 255 },
        { "accent.modRing",       85, 185, 255, 255 },
        { "indicator.modulation", 0xEB, 0xFC, 0xFC, 255 },
        { "semantic.error",       255, 94, 107, 255 },
        { "source.macro4",        255, 175, 83, 255 },
        { "control.borderHover",  121, 163, 178, 255 },
        // Derived from control.fill (13, 42, 47) and the others.
        { "control.valueBg",      13, 42, 47, 184 },
        { "control.toggleBg",     13, 42, 47, 194 },
        { "control.dropdownBg",   13, 42, 47, 199 },
        { "control.buttonBg",     13, 42, 47, 255 },
        { "control.valueMark",    154, 187, 41, 255 },
        { "control.toggleMark",   200, 245, 0, 255 },
        { "control.dropdownMark", 247, 245, 221, 255 },
        { "control.buttonBorder", 91, 143, 158, 255 },
    };
    // Each case compares all four channels, so a derived background with the right colour but the
    // wrong alpha still fails.
    for (const auto& c : cases)
        EXPECT_EQ (startup (c.token), juce::Colour (c.r, c.g, c.b, c.a)) << c.token;

    // These pairs must stay equal: changing one startup colour without its partner breaks the
    // test.
    EXPECT_EQ (startup ("control.buttonBg"), startup ("control.fill"));
    EXPECT_EQ (startup ("accent.primary"), startup ("accent.brand"));
    EXPECT_EQ (startup ("border.focus"), startup ("accent.hero"));
    EXPECT_EQ (startup ("text.primary"), startup ("source.velocity"));
    EXPECT_EQ (startup ("text.primary"), startup ("control.text"));
    // Every ARGB bit must be zero, not just the alpha.
    EXPECT_EQ (velmora::kPaletteTransparent.getARGB(), 0u) << "every bit 0";
}

TEST (PaletteDefaults, DerivedColoursFollowTheirBaseColours)
{
    // Any base palette: here every base colour a different grey.
    std::array<juce::Colour, 42> base;
    // Greys at i/42 give 42 distinct levels from 0 to 41/42, so a derived entry read from the
    // wrong base index shows up as a different grey.
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = juce::Colour::greyLevel ((float) i / 42.0f);
    const auto derived = velmora::derivePaletteColours (base);
    const auto fill = base[(size_t) velmora::paletteBaseIndex ("control.fill")];

    // derived[0] matches kStartupPalette[42], control.valueBg, whose startup value is control.fill
    // at alpha 184.
    EXPECT_EQ (derived[0], fill.withAlpha ((juce::uint8) 184));
    EXPECT_EQ (derived[12], fill);
    EXPECT_EQ (derived[7], base[(size_t) velmora::paletteBaseIndex ("accent.primary")]);
    EXPECT_EQ (derived[11], base[(size_t) velmora::paletteBaseIndex ("control.text")]);
    // Only the 42 base tokens have an index; derived tokens give -1.
    EXPECT_EQ (velmora::paletteBaseIndex ("control.valueBg"), -1) << "derived tokens are no base colours";
}
