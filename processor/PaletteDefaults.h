#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace velmora
{

// The product palette as the program starts, before any editor applies a
// theme: the colours the interface would paint with if nothing else were set.

// A base colour, opaque, as 0xRRGGBB.
struct PaletteBaseColour
{
    const char* token;
    std::uint32_t rgb;
};

// clang-format off
// In the order of the palette record: themes list their colours in this order too.
inline constexpr std::array<PaletteBaseColour, 42> kPaletteBaseColours { {
    { "bg.ground",            0x1E2B27 },
    { "bg.surface",           0x1A2F32 },
    { "bg.surface2",          0x223E44 },
    { "bg.surface3",          0x214149 },
    { "bg.panel",             0x0F1611 },
    { "border.hair",          0x598996 },
    { "border.focus",         0xD7FF38 },
    { "text.primary",         0xF7F5DD },
    { "text.secondary",       0xC6DDD7 },
    { "text.tertiary",        0xBBD7DB },
    { "text.disabled",        0xA8BBC1 },
    { "accent.primary",       0xC8F500 },
    { "accent.display",       0x9ABB29 },
    { "accent.primaryText",   0xECFF7A },
    { "accent.brand",         0xC8F500 },
    { "accent.hero",          0xD7FF38 },
    { "accent.selection",     0x1A2700 },
    { "accent.modRing",       0x55B9FF },
    { "indicator.modulation", 0xEBFCFC },
    { "accent.ember",         0xFF7A19 },
    { "accent.live",          0xFF3C76 },
    { "semantic.warn",        0xFFB23E },
    { "semantic.error",       0xFF5E6B },
    { "source.velocity",      0xF7F5DD },
    { "source.keyTrack",      0x98BBC5 },
    { "source.modWheel",      0x39D4FE },
    { "source.aftertouch",    0xFF6AC1 },
    { "source.lfo",           0x9ABB29 },
    { "source.dcwA",          0x7BB8FF },
    { "source.dcwB",          0xB98CFF },
    { "source.filterEnv",     0x62E0CD },
    { "source.ampEnv",        0xA7E2B6 },
    { "source.macro1",        0xEDA6F8 },
    { "source.macro2",        0xFFA0C2 },
    { "source.macro3",        0xFFB6A6 },
    { "source.macro4",        0xFFAF53 },
    { "control.fill",         0x0D2A2F },
    { "control.fillActive",   0x063C3F },
    { "control.border",       0x5B8F9E },
    { "control.borderHover",  0x79A3B2 },
    { "control.text",         0xF7F5DD },
    { "control.value",        0x9ABB29 },
} };

// Colours never given by a theme: each is a base colour with its alpha set
// (255 keeps it opaque). Recomputed by the same rule whenever the base changes.
struct PaletteDerivedColour
{
    const char* token;
    const char* base;
    std::uint8_t alpha;
};

inline constexpr std::array<PaletteDerivedColour, 16> kPaletteDerivedColours { {
    { "control.valueBg",          "control.fill",       184 }, // 0.72
    { "control.valueBgActive",    "control.fillActive", 255 },
    { "control.valueBorder",      "control.border",     255 },
    { "control.valueMark",        "control.value",      255 },
    { "control.toggleBg",         "control.fill",       194 }, // 0.76
    { "control.toggleBgActive",   "control.fillActive", 255 },
    { "control.toggleBorder",     "control.border",     255 },
    { "control.toggleMark",       "accent.primary",     255 },
    { "control.dropdownBg",       "control.fill",       199 }, // 0.78
    { "control.dropdownBgActive", "control.fillActive", 255 },
    { "control.dropdownBorder",   "control.border",     255 },
    { "control.dropdownMark",     "control.text",       255 },
    { "control.buttonBg",         "control.fill",       255 },
    { "control.buttonBgActive",   "control.fillActive", 255 },
    { "control.buttonBorder",     "control.border",     255 },
    { "control.buttonMark",       "accent.primary",     255 },
} };

// The layout debug grid, in drawing order, with the alpha the overlay paints it at.
struct GridColour
{
    std::uint32_t rgb;
    float alpha;
};

inline constexpr std::array<GridColour, 4> kDebugGridColours { {
    { 0x7CD8FF, 0.54f },
    { 0xF552B5, 0.36f },
    { 0xFFD5B1, 0.12f },
    { 0xF2F4E8, 0.72f },
} };
// clang-format on

// Labels' background and outline: black with every bit 0. No theme changes it.
inline const juce::Colour kPaletteTransparent { 0x00000000u };

// The index of a base colour's token, -1 when no base colour has it.
int paletteBaseIndex (const char* token) noexcept;

// The derived colours of a base palette, in the order of kPaletteDerivedColours.
std::array<juce::Colour, kPaletteDerivedColours.size()>
    derivePaletteColours (const std::array<juce::Colour, kPaletteBaseColours.size()>& base);

// The whole palette at start-up: the 42 base colours, then the 16 derived
// ones, each with its token. Set up before main runs.
struct PaletteColour
{
    const char* token;
    juce::Colour colour;
};

extern const std::array<PaletteColour, kPaletteBaseColours.size() + kPaletteDerivedColours.size()> kStartupPalette;

} // namespace velmora
