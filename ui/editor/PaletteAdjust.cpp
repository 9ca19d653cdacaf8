/*
 * Converts colours between sRGB, linear light and OKLab, measures WCAG contrast, and uses both to
 * apply the editor's brightness and contrast settings to the live palette. adjustPalette shifts
 * the OKLab lightness of surfaces and control bodies, then finds by bisection how far the text
 * colours may be pushed from the new surface while primary text keeps 4.5:1. Both kinds are
 * written back as base colours, and the derived ones are rebuilt once at the end. Only lightness
 * moves; the two opponent axes are kept.
 */
#include "ui/editor/PaletteAdjust.h"

#include "kit/ReadableColour.h"
#include "ui/editor/Palette.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{

namespace
{
double linearise (std::uint8_t channel)
{
    const auto v = channel / 255.0;
    // Undoes the sRGB transfer curve: channel 0 gives 0, 255 gives 1, and values at or below the
    // knee are scaled linearly instead of raised to a power.
    return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
}

std::uint8_t encode (double linear)
{
    const auto v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow (linear, 1.0 / 2.4) - 0.055;
    // Out-of-gamut results from fromOkLab fall outside 0..1 and are clamped before rounding, so
    // each channel stays within 0..255.
    return (std::uint8_t) std::lround (std::clamp (v, 0.0, 1.0) * 255.0);
}

double relativeLuminance (juce::Colour c)
{
    // The luminance weights apply to linear light, never to the encoded channels.
    return 0.2126 * linearise (c.getRed()) + 0.7152 * linearise (c.getGreen()) + 0.0722 * linearise (c.getBlue());
}

// Below this a lightness shift or factor counts as none, which avoids an OKLab round trip that
// could move channels through rounding.
constexpr double kNegligible = 0.00001;
} // namespace

OkLab toOkLab (juce::Colour colour)
{
    const auto r = linearise (colour.getRed());
    const auto g = linearise (colour.getGreen());
    const auto b = linearise (colour.getBlue());

    const auto l = std::cbrt (0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const auto m = std::cbrt (0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const auto s = std::cbrt (0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);

    return { 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
             1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
             0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s };
}

juce::Colour fromOkLab (const OkLab& lab)
{
    const auto l = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const auto m = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const auto s = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;

    const auto l3 = l * l * l;
    const auto m3 = m * m * m;
    const auto s3 = s * s * s;

    return juce::Colour (encode (4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3),
                         encode (-1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3),
                         encode (-0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3));
}

double contrastRatio (juce::Colour first, juce::Colour second)
{
    const auto y1 = relativeLuminance (first);
    const auto y2 = relativeLuminance (second);
    // The lighter luminance goes over the darker, each with 0.05 added: white on black gives 1.05
    // / 0.05 = 21, and equal colours give 1.
    return (std::max (y1, y2) + 0.05) / (std::min (y1, y2) + 0.05);
}

double paintedContrastRatio (juce::Colour foreground, juce::Colour background)
{
    const auto pairs = skelda::widgets::asPainted (foreground, background);
    // The lower of the two pairs from asPainted decides, so a translucent colour has to read in
    // both.
    return std::min (contrastRatio (pairs[0].foreground, pairs[0].background),
                     contrastRatio (pairs[1].foreground, pairs[1].background));
}

juce::Colour shiftLightness (juce::Colour colour, double amount)
{
    if (std::abs (amount) < kNegligible)
        return colour;

    auto lab = toOkLab (colour);
    // Clamped so brightening a colour already at lightness 1 leaves it at 1 instead of
    // overshooting.
    lab.L = std::clamp (lab.L + amount, 0.0, 1.0);
    return fromOkLab (lab);
}

juce::Colour mixLightness (juce::Colour colour, juce::Colour reference, double factor)
{
    if (std::abs (factor - 1.0) < kNegligible)
        return colour;

    auto lab = toOkLab (colour);
    // With reference L 0.3 and colour L 0.8, factor 1.2 gives 0.3 + 1.2 × 0.5 = 0.9, while 0.5
    // gives 0.55 and pulls the colour toward the reference.
    lab.L = std::clamp (toOkLab (reference).L + factor * (lab.L - toOkLab (reference).L), 0.0, 1.0);
    return fromOkLab (lab);
}

double textContrastFactor (juce::Colour textPrimary, juce::Colour surface, double contrast)
{
    // At or below 1 the setting is used as the factor directly, drawing texts toward the surface
    // without any contrast check.
    if (contrast <= 1.0)
        return contrast;

    // Eight rounds: the factor stays just below the request even when every probe reads well.
    double lo = 1.0, hi = contrast;
    for (int round = 0; round < 8; ++round)
    {
        const auto mid = (lo + hi) / 2.0;
        // A probe that keeps 4.5:1 raises the lower bound; lo starts at 1 and only takes factors
        // that passed, so if every probe fails the texts keep their current distance.
        if (contrastRatio (mixLightness (textPrimary, surface, mid), surface) >= 4.5)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

void adjustPalette (float brightness, float contrast)
{
    // Neutral settings return at once, so not even rounding through OKLab touches the palette.
    if (brightness > -0.0001f && brightness < 0.0001f && contrast > 0.9999f && contrast < 1.0001f)
        return;

    // Works from whatever the live palette holds, so each call moves colours from their current
    // values.
    auto& palette = Palette::live();
    const auto surface = shiftLightness (palette[PaletteToken::bgSurface], brightness);
    // The factor is measured against the already shifted surface, the one the texts will actually
    // sit on.
    const auto k = textContrastFactor (palette[PaletteToken::textPrimary], surface, contrast);

    for (auto token : { PaletteToken::bgGround, PaletteToken::bgSurface2, PaletteToken::bgSurface3,
                        PaletteToken::bgPanel, PaletteToken::controlFill, PaletteToken::controlFillActive,
                        PaletteToken::controlBorder, PaletteToken::controlBorderHover, PaletteToken::borderHair })
        palette.setBaseColour (token, shiftLightness (palette[token], brightness));

    // The surface was shifted once above; writing it here, outside the loop's list, keeps it from
    // being shifted twice.
    palette.setBaseColour (PaletteToken::bgSurface, surface);

    for (auto token : { PaletteToken::textPrimary, PaletteToken::textSecondary, PaletteToken::textTertiary,
                        PaletteToken::textDisabled })
        palette.setBaseColour (token, mixLightness (palette[token], surface, k));

    // setBaseColour leaves the derived colours as they were, so they are rebuilt once after all
    // the base writes.
    palette.recomputeDerived();
}

} // namespace velmora::ui
