/*
 * Maps the editor's numbered text roles to fonts and draws text in them. A constant table gives
 * each role an embedded typeface index, a system family and style, a height, letter spacing and an
 * upper-case flag. embeddedTypeface loads the eight embedded faces once, on first use.
 * fontForTextRole joins the two and falls back to the system font when a face did not load.
 * formatSignedNumber is a separate helper for signed numeric labels.
 */
#include "ui/editor/Typography.h"

#include "VelmoraAssets.h"

#include <array>

namespace velmora::ui
{

namespace
{
// These family names are used only when a role's embedded typeface is null and the system font
// stands in.
constexpr const char* kSans = "IBM Plex Sans";
constexpr const char* kMono = "IBM Plex Mono";

// clang-format off
constexpr std::array<TextRoleSpec, 17> kTextRoles { {
    { 2, kSans, "SemiBold", 18.0f, 0.45f, false }, //  0 wordmark
    { 2, kSans, "SemiBold", 18.0f, 0.0f,  false }, //  1 dialog titles
    { 2, kSans, "SemiBold", 11.0f, 0.88f, true  }, //  2 small caps headings
    { 4, kSans, "SemiBold", 13.0f, 0.0f,  false }, //  3
    { 0, kSans, "Regular",  14.0f, 0.0f,  false }, //  4 body text
    { 0, kSans, "Regular",  12.0f, 0.0f,  false }, //  5
    { 2, kSans, "SemiBold", 13.0f, 0.0f,  false }, //  6 combo boxes
    { 2, kSans, "SemiBold", 14.0f, 0.0f,  false }, //  7
    { 0, kSans, "Regular",  11.0f, 0.0f,  false }, //  8
    { 4, kSans, "SemiBold", 12.0f, 0.0f,  false }, //  9
    { 5, kMono, "Regular",  12.0f, 0.0f,  false }, // 10 numbers
    { 0, kSans, "Regular",  11.0f, 0.0f,  false }, // 11
    { 1, kSans, "Italic",   12.0f, 0.0f,  false }, // 12
    { 0, kSans, "Regular",  12.0f, 0.0f,  false }, // 13 buttons, grid labels
    { 0, kSans, "Regular",  11.0f, 0.0f,  false }, // 14
    { 4, kSans, "SemiBold", 11.0f, 0.0f,  false }, // 15
    { 0, kSans, "Regular",  30.0f, 0.0f,  false }, // 16
} };
// clang-format on

constexpr TextRole kFallbackRole = 4;

// Null for missing or empty data, so a face that cannot be loaded falls back to the system font in
// fontFromTextRoleSpec.
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    // FreeType returns a nameless typeface for data it cannot read.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;
    return typeface;
}

// Each case creates a new typeface, so indices that share font data (0 and 6, 2 and 4, 3 and 7)
// still get distinct objects.
juce::Typeface::Ptr createEmbeddedTypeface (int index)
{
    using namespace VelmoraAssets;
    switch (index)
    {
        case 0:
        case 6: return loadTypeface (IBMPlexSansRegular_ttf, IBMPlexSansRegular_ttfSize);
        case 1: return loadTypeface (IBMPlexSansItalic_ttf, IBMPlexSansItalic_ttfSize);
        case 2:
        case 4: return loadTypeface (IBMPlexSansSemiBold_ttf, IBMPlexSansSemiBold_ttfSize);
        case 3:
        case 7: return loadTypeface (IBMPlexSansBold_ttf, IBMPlexSansBold_ttfSize);
        case 5: return loadTypeface (IBMPlexMonoRegular_ttf, IBMPlexMonoRegular_ttfSize);
        default: return nullptr;
    }
}
} // namespace

juce::Typeface::Ptr embeddedTypeface (int index)
{
    // Out-of-range indices return here, before the eight-entry table is built or indexed.
    if (index < 0 || index > 7)
        return nullptr;

    // Built once, on first use, and kept for the life of the program.
    static const auto typefaces = []
    {
        std::array<juce::Typeface::Ptr, 8> all;
        for (int i = 0; i < (int) all.size(); ++i)
            all[(size_t) i] = createEmbeddedTypeface (i);
        return all;
    }();
    return typefaces[(size_t) index];
}

const TextRoleSpec& textRoleSpec (TextRole role)
{
    // Any role outside the table, negative ones included, reads as role 4, the body-text role.
    if (role < 0 || role >= (int) kTextRoles.size())
        role = kFallbackRole;
    return kTextRoles[(size_t) role];
}

juce::Font fontFromTextRoleSpec (const TextRoleSpec& spec, juce::Typeface::Ptr typeface)
{
    // An embedded face carries its own family and style, so the spec's family and styleName are
    // not used on this path.
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (spec.height);

    juce::Font font (spec.family, spec.height, juce::Font::plain);
    // Regular stays the plain style the constructor set; any other named style, such as SemiBold
    // or Italic, is applied by name.
    if (spec.styleName != nullptr && juce::String (spec.styleName) != "Regular")
        font.setTypefaceStyle (spec.styleName);
    return font;
}

juce::Font fontForTextRole (TextRole role)
{
    const auto& spec = textRoleSpec (role);
    auto font = fontFromTextRoleSpec (spec, embeddedTypeface (spec.typeface));
    // Tracking in pixels becomes a kerning factor relative to the height: role 0 gives 0.45 / 18 =
    // 0.025, and role 2 gives 0.88 / 11 = 0.08. A zero height skips it rather than dividing by
    // zero.
    if (spec.tracking != 0.0f && spec.height > 0.0f)
        font.setExtraKerningFactor (spec.tracking / spec.height);
    return font;
}

juce::Font fontForTextRoleInFace (TextRole role, int typeface, float height)
{
    // A copy of the spec, so the height override leaves the table unchanged; unlike
    // fontForTextRole, this font gets no tracking.
    auto spec = textRoleSpec (role);
    if (height > 0.0f)
        spec.height = height;
    return fontFromTextRoleSpec (spec, embeddedTypeface (typeface));
}

juce::Font fontForRole13() { return fontForTextRole (13); }

void drawRoleText (juce::Graphics& g, TextRole role, const juce::String& text, juce::Rectangle<float> area,
                   juce::Colour colour, juce::Justification justification)
{
    g.setFont (fontForTextRole (role));
    g.setColour (colour);
    // The last argument asks drawText for an ellipsis when the text does not fit the area.
    g.drawText (textRoleSpec (role).upperCase ? text.toUpperCase() : text, area, justification, true);
}

juce::String formatSignedNumber (double value, int decimals, bool plusForPositive, bool unicodeMinus,
                                 bool plusAtZero)
{
    // A negative value prints the sign and then its magnitude, so rounding cannot drop the sign:
    // -0.04 at one decimal gives the sign followed by "0.0".
    if (value < 0.0)
    {
        // The sign selected by unicodeMinus, otherwise an ASCII hyphen.
        const auto sign = unicodeMinus ? juce::String::fromUTF8 ("\xe2\x88\x92") : juce::String ("-");
        return sign + juce::String (-value, decimals);
    }

    // Negative zero is zero: the framework would print it with a hyphen.
    if (value == 0.0)
        value = 0.0;

    auto text = juce::String (value, decimals);
    // Zero gets a plus only with both flags: 0.0 at one decimal gives "+0.0" with plusForPositive
    // and plusAtZero, and "0.0" with plusForPositive alone.
    if (plusForPositive && (value > 0.0 || plusAtZero))
        return "+" + text;
    return text;
}

} // namespace velmora::ui
